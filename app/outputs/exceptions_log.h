#pragma once
// The exceptions log of a map generation ("<map>_Exceptions.log"): a header
// naming the program and the time, the finding lines of the run, and its
// summary. Lines are UTF-8 here and saved as 8-bit text with CR LF.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// What the log header says about the program.
struct ProductInfo {
  std::string name;
  std::string version;
  std::string legalNotice;
};
[[nodiscard]] const ProductInfo& thisProduct();

// A text of count blanks; empty for zero or a negative count.
[[nodiscard]] std::string BlankText(int count);
// One blank plus (46 - length) / 2 more in front of the text; a text of 46
// or more characters gets exactly one.
[[nodiscard]] std::string centredLogLine(std::string_view text);
// The date and time of the header, "yyyy-mm-dd hh:nn:ss".
[[nodiscard]] std::string logTimestamp(const std::tm& localTime);

// The log beside a map: its extension replaced by "_Exceptions.log".
[[nodiscard]] std::filesystem::path exceptionsLogPath(const std::filesystem::path& mapPath);

class ExceptionsLog {
 public:
  // Starts with the nine header lines.
  ExceptionsLog(const ProductInfo& product, const std::tm& createdOn);

  void add(std::string line) { lines_.push_back(std::move(line)); }
  [[nodiscard]] const std::vector<std::string>& lines() const noexcept { return lines_; }

  // Replaces the file. Throws std::runtime_error when it cannot be written.
  void save(const std::filesystem::path& file) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace tolvane
