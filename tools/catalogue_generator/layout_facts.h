#pragma once
// The facts of a set that its default image and block layouts need and that
// its tables do not carry, as the text written beside the tables
// (sets/<set>/layout.txt; format in catalogue/data/README.md).
#include <filesystem>
#include <string>

namespace tavrox::gen {

std::string layoutFacts(const std::string& set, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
