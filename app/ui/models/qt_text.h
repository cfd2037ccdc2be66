#pragma once
// Texts between the core (UTF-8 std::string) and Qt (QString).
#include <cstddef>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>

#include "app/model/design/design_rows.h"

namespace tolvane::ui {

inline QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string coreText(const QString& text) { return text.toStdString(); }

// The most characters any field of the window shows of one text: more than
// the widest field holds at any scale. A design may hold far longer texts
// (megabytes); the window shows and edits only this much of them, so that a
// long text costs no more than a field's worth, and the design keeps the
// whole text until the user changes it.
inline constexpr qsizetype kShownTextLimit = 256;
// A view reads no more of a design's texts than kShownTextChars.
static_assert(kShownTextLimit <= static_cast<qsizetype>(kShownTextChars));

// A design's text as a field shows it: at most kShownTextLimit characters.
inline QString shownText(std::string_view text) {
  // Four bytes a character at most: the cut falls after the last character shown.
  const std::size_t bytes = static_cast<std::size_t>(kShownTextLimit) * 4;
  QString shown = qtText(text.substr(0, bytes));
  if (shown.size() > kShownTextLimit) shown.truncate(kShownTextLimit);
  return shown;
}

// A message as a box shows it: each line at most kShownTextLimit characters,
// a cut line ending in "…".
inline QString shownMessage(const QString& message) {
  QStringList lines = message.split(QLatin1Char('\n'));
  bool cut = false;
  for (QString& line : lines) {
    if (line.size() <= kShownTextLimit) continue;
    line.truncate(kShownTextLimit);
    line += QChar(0x2026);
    cut = true;
  }
  return cut ? lines.join(QLatin1Char('\n')) : message;
}

inline QString shownMessage(std::string_view message) {
  // Only the start of a message of megabytes is read.
  constexpr std::size_t kLongestRead = 64 * 1024;
  return shownMessage(qtText(message.substr(0, kLongestRead)));
}

}  // namespace tolvane::ui
