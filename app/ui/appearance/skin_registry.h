#pragma once
// The program's skins: a style sheet and a palette over the Fusion style,
// applied to the whole application. The registry is filled by explicit calls
// at start-up (RegisterSkinPainters) and emptied at the end
// (UnregisterSkinPainters); nothing registers itself.
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <vector>

class QApplication;

namespace tolvane::ui {

inline constexpr char kMainSkinName[] = "DastrelPro";
inline constexpr char kSubSkinName[] = "DastrelProSub";

// The colours a skin paints with; the style sheet names them as @field@.
struct SkinColours {
  QColor window;          // window and dialog backgrounds
  QColor panel;           // group boxes, bars
  QColor base;            // edits, grids
  QColor alternateBase;   // every other grid row
  QColor text;
  QColor disabledText;
  QColor buttonTop;       // button gradient
  QColor buttonBottom;
  QColor border;
  QColor grid;            // grid lines
  QColor accent;          // selection, focus frames, progress
  QColor accentDark;      // group titles, default button frame
  QColor accentLight;     // hot-tracked items
  QColor highlightedText;
  QColor headerTop;       // grid headers and bars
  QColor headerBottom;
  QColor titleStart;      // the title band of the editing dialogs
  QColor titleEnd;
  QColor titleText;
};

struct Skin {
  QString name;         // the name the program selects it by
  QString displayName;
  QString styleSheet;   // file or resource holding the style sheet
  SkinColours colours;
};

class SkinRegistry {
 public:
  // A skin of the same name is replaced.
  void registerSkin(Skin skin);
  // False when no skin of that name was registered.
  bool unregisterSkin(const QString& name);
  [[nodiscard]] const Skin* find(const QString& name) const;
  [[nodiscard]] QStringList names() const;

 private:
  std::vector<Skin> skins_;
};

// Registers "DastrelPro" and "DastrelProSub", whose style sheets are
// resources of the program.
void RegisterSkinPainters(SkinRegistry& registry);
void UnregisterSkinPainters(SkinRegistry& registry);

[[nodiscard]] QPalette skinPalette(const SkinColours& colours);
// The style sheet with every @field@ replaced by its colour.
[[nodiscard]] QString expandSkinStyleSheet(QString styleSheet, const SkinColours& colours);

// Sets the Fusion style, with what the skin draws over it (SkinStyle: plain
// focus frames, cut combo texts), and the skin's palette and style sheet for
// every window of the application. An unknown skin, or one whose style sheet
// cannot be read, leaves plain Fusion with its standard palette and no
// style sheet; the result then is false.
bool applySkin(QApplication& application, const SkinRegistry& registry, const QString& name);

}  // namespace tolvane::ui
