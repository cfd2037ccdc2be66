#pragma once
// Captions and messages of the register-group editor that code picks. The
// question of Default All Units is kDefaultUnitsQuestion of window_texts.h.
#include <string_view>

namespace tolvane::texts {

inline constexpr std::string_view kEditGroupCaption = "Selected Group Registers";
inline constexpr std::string_view kEditGroupTitle = "Edit Registers";

inline constexpr std::string_view kDeleteRegisterQuestion = "Are you sure you wish to delete\nthis Register?";
inline constexpr std::string_view kDeleteRegistersQuestion =
    "Are you sure you wish to delete\nall selected Registers?";
inline constexpr std::string_view kRegisterNotFound =
    "Register is not found. Try searching\nfrom the top of the list.";

}  // namespace tolvane::texts
