#pragma once
// The program's look for as long as the application object lives: the
// screen density captured, the skins registered and "DastrelPro" selected
// for every window. Made right after the application object, in the
// program and in the window tests alike.
#include "app/ui/appearance/skin_registry.h"

class QApplication;

namespace tolvane::ui {

class ProgramLook {
 public:
  explicit ProgramLook(QApplication& application);
  ~ProgramLook();
  ProgramLook(const ProgramLook&) = delete;
  ProgramLook& operator=(const ProgramLook&) = delete;

  [[nodiscard]] const SkinRegistry& skins() const noexcept { return skins_; }
  // False when the skin could not be applied and plain Fusion shows.
  [[nodiscard]] bool skinned() const noexcept { return skinned_; }

 private:
  SkinRegistry skins_;
  bool skinned_ = false;
};

}  // namespace tolvane::ui
