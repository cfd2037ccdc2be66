#include "app/outputs/validation_header.h"

#include <algorithm>
#include <filesystem>

namespace tolvane::manual {
namespace {

std::string Rule(std::string_view pattern) {
  std::string line = "// ";
  for (int i = 0; i < 38; ++i) line += pattern;
  return line;
}

std::string WithoutDots(std::string text) {
  std::erase(text, '.');
  return text;
}

// A comment line must not end in a backslash: the preprocessor would splice
// the next line ("#if ( \") into the comment and the group's check would
// turn into an unconditional error. Compilers also splice when blanks follow
// the backslash, so such a name is written in apostrophes; line breaks in a
// name become blanks for the same reason.
std::string CommentText(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  const auto last = text.find_last_not_of(" \t\f\v");
  if (last != std::string::npos && text[last] == '\\') text = "'" + text + "'";
  return text;
}

}  // namespace

std::string MapBaseName(const std::string& outputFile) {
  return std::filesystem::path(outputFile).stem().string();
}

void AppendValidationOpening(std::vector<std::string>& header, const ValidationJob& job) {
  const std::string tab = "\t";
  header.push_back(Rule("=-"));
  header.push_back("// " + MapBaseName(job.outputFile) + " Register Tag Validation");
  header.emplace_back();
  header.emplace_back();
  header.push_back(Rule("+-"));
  header.emplace_back("// Build Validation");
  header.emplace_back();
  header.emplace_back("// Firmware Version");
  header.push_back(tab + "#if (FirmwareVersion_Int != " + WithoutDots(job.firmware) + ")");
  header.push_back(tab + "#error \"Installed PMAP is constructed with the incorrect firmware version.\"");
  header.push_back(tab + "#endif");
  header.emplace_back();
  header.emplace_back("// Manual Inclusion");
  header.push_back(tab + (job.includeManual ? "// Manual is included."
                                            : "#error \"Internal map does not include manual.\""));
  header.emplace_back();
  header.emplace_back("// Custom Name Inclusion");
  header.push_back(tab + "// Custom names are not included.");
  header.emplace_back();
  header.emplace_back("// Asset XML Code");
  header.push_back(tab + "#if (AssetXmlCode != " + job.assetXmlCode + ")");
  header.push_back(tab + "#error \"Installed PMAP is constructed with the incorrect Asset XML.\"");
  header.push_back(tab + "#endif");
  header.emplace_back();
  header.emplace_back();
  header.push_back(Rule("+-"));
  header.emplace_back("// Register Validation");
  header.emplace_back();
}

void AppendValidationGroupOpening(std::vector<std::string>& header, const Group& group) {
  header.emplace_back();
  header.push_back("// Register Group: " + CommentText(group.name));
  header.emplace_back("    #if ( \\");
}

std::string ValidationRegisterLine(const RegisterRow& row) {
  // The tag is padded to 70 characters; a longer tag is written whole.
  std::string tag = row.tagId;
  if (tag.size() < 70) tag.append(70 - tag.size(), ' ');
  return "         (" + tag + " != " + row.registerText + ") || \\";
}

void AppendValidationGroupClosing(std::vector<std::string>& header) {
  header.emplace_back("        0)");
  header.emplace_back("    #error \"Register DLL error detected.\"");
  header.emplace_back("    #endif");
}

}  // namespace tolvane::manual
