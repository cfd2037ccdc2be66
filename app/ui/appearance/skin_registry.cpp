/*
 * Keeps a list of named skins and turns one of them into the application's look. Each skin pairs a
 * style-sheet resource with a SkinColours set. applySkin reads the sheet and swaps every @field@
 * placeholder for its colour through the kColourNames table. It then sets SkinStyle over Fusion,
 * the palette from skinPalette, and the expanded sheet. RegisterSkinPainters must run first,
 * because it also adds the resources that hold the sheet.
 */
#include "app/ui/appearance/skin_registry.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <utility>

#include "app/ui/appearance/skin_style.h"

// The style sheet lives in a static library, so its resources are added by
// an explicit call (which cannot stand inside a namespace).
static void addSkinResources() { Q_INIT_RESOURCE(skins); }

namespace tolvane::ui {

namespace {

// Both built-in skins read this one sheet, so they differ only in their colours.
constexpr char kSkinStyleSheet[] = ":/skins/skin.qss";

// Deep teal on cool greys: the program's own look.
SkinColours mainSkinColours() {
  // Designated initializers must follow the order in which SkinColours declares its fields, so a
  // new field goes in the same place here, in subSkinColours and in kColourNames.
  return SkinColours{
      .window = QColor(0xE9, 0xEE, 0xF1),
      .panel = QColor(0xF4, 0xF7, 0xF8),
      .base = QColor(0xFF, 0xFF, 0xFF),
      .alternateBase = QColor(0xF0, 0xF6, 0xF7),
      .text = QColor(0x1B, 0x2A, 0x33),
      .disabledText = QColor(0x8C, 0x99, 0xA1),
      .buttonTop = QColor(0xFB, 0xFC, 0xFD),
      .buttonBottom = QColor(0xDD, 0xE5, 0xEA),
      .border = QColor(0x95, 0xA9, 0xB4),
      .grid = QColor(0xCB, 0xD6, 0xDC),
      .accent = QColor(0x1E, 0x7A, 0x8C),
      .accentDark = QColor(0x12, 0x52, 0x60),
      .accentLight = QColor(0xCF, 0xE8, 0xEC),
      .highlightedText = QColor(0xFF, 0xFF, 0xFF),
      .headerTop = QColor(0xF6, 0xF9, 0xFA),
      .headerBottom = QColor(0xDA, 0xE3, 0xE8),
      .titleStart = QColor(0x0F, 0x4C, 0x5C),
      .titleEnd = QColor(0x3B, 0xA3, 0xB5),
      .titleText = QColor(0xFF, 0xFF, 0xFF),
  };
}

// The same shapes in slate blue, for windows that stand apart.
SkinColours subSkinColours() {
  return SkinColours{
      .window = QColor(0xEC, 0xEE, 0xF3),
      .panel = QColor(0xF6, 0xF7, 0xFA),
      .base = QColor(0xFF, 0xFF, 0xFF),
      .alternateBase = QColor(0xF2, 0xF4, 0xF9),
      .text = QColor(0x1F, 0x25, 0x33),
      .disabledText = QColor(0x8E, 0x94, 0xA3),
      .buttonTop = QColor(0xFC, 0xFC, 0xFE),
      .buttonBottom = QColor(0xDF, 0xE3, 0xEC),
      .border = QColor(0x9A, 0xA3, 0xB8),
      .grid = QColor(0xCE, 0xD3, 0xDF),
      .accent = QColor(0x3F, 0x5E, 0x8C),
      .accentDark = QColor(0x2A, 0x40, 0x66),
      .accentLight = QColor(0xD8, 0xE1, 0xF0),
      .highlightedText = QColor(0xFF, 0xFF, 0xFF),
      .headerTop = QColor(0xF8, 0xF9, 0xFB),
      .headerBottom = QColor(0xDD, 0xE1, 0xEA),
      .titleStart = QColor(0x26, 0x3A, 0x5E),
      .titleEnd = QColor(0x6C, 0x8C, 0xBF),
      .titleText = QColor(0xFF, 0xFF, 0xFF),
  };
}

// The names the style sheet uses for the colours.
constexpr std::pair<const char*, QColor SkinColours::*> kColourNames[] = {
    {"window", &SkinColours::window},
    {"panel", &SkinColours::panel},
    {"base", &SkinColours::base},
    {"alternateBase", &SkinColours::alternateBase},
    {"text", &SkinColours::text},
    {"disabledText", &SkinColours::disabledText},
    {"buttonTop", &SkinColours::buttonTop},
    {"buttonBottom", &SkinColours::buttonBottom},
    {"border", &SkinColours::border},
    {"grid", &SkinColours::grid},
    {"accent", &SkinColours::accent},
    {"accentDark", &SkinColours::accentDark},
    {"accentLight", &SkinColours::accentLight},
    {"highlightedText", &SkinColours::highlightedText},
    {"headerTop", &SkinColours::headerTop},
    {"headerBottom", &SkinColours::headerBottom},
    {"titleStart", &SkinColours::titleStart},
    {"titleEnd", &SkinColours::titleEnd},
    {"titleText", &SkinColours::titleText},
};

// Clears the style sheet first, so that no earlier skin's rules are left over Fusion. Fusion's
// standard palette then replaces any skin palette.
void applyPlainFusion(QApplication& application) {
  application.setStyleSheet(QString());
  QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  application.setStyle(fusion);
  application.setPalette(fusion->standardPalette());
}

}  // namespace

// Replacing in place keeps the skin's position, so names() keeps its order when a skin is
// registered again. Names therefore stay unique in skins_.
void SkinRegistry::registerSkin(Skin skin) {
  const auto existing =
      std::find_if(skins_.begin(), skins_.end(), [&](const Skin& known) { return known.name == skin.name; });
  if (existing != skins_.end()) {
    *existing = std::move(skin);
  } else {
    skins_.push_back(std::move(skin));
  }
}

// erase_if removes every match; because registerSkin keeps names unique, that is at most one skin.
bool SkinRegistry::unregisterSkin(const QString& name) {
  return std::erase_if(skins_, [&](const Skin& known) { return known.name == name; }) > 0;
}

// The pointer points into skins_. A later registerSkin or unregisterSkin may move or remove that
// element and leave the pointer dangling.
const Skin* SkinRegistry::find(const QString& name) const {
  const auto found = std::find_if(skins_.begin(), skins_.end(), [&](const Skin& known) { return known.name == name; });
  return found == skins_.end() ? nullptr : &*found;
}

QStringList SkinRegistry::names() const {
  QStringList result;
  for (const auto& skin : skins_) result.push_back(skin.name);
  return result;
}

// Calling this again replaces both skins with fresh copies rather than adding duplicates.
void RegisterSkinPainters(SkinRegistry& registry) {
  addSkinResources();
  registry.registerSkin(
      Skin{QString::fromLatin1(kMainSkinName), QStringLiteral("Dastrel Pro"), kSkinStyleSheet, mainSkinColours()});
  registry.registerSkin(
      Skin{QString::fromLatin1(kSubSkinName), QStringLiteral("Dastrel Pro Sub"), kSkinStyleSheet, subSkinColours()});
}

// An absent skin is ignored, so this can run even when registration did not.
void UnregisterSkinPainters(SkinRegistry& registry) {
  registry.unregisterSkin(QString::fromLatin1(kMainSkinName));
  registry.unregisterSkin(QString::fromLatin1(kSubSkinName));
}

// Calls without a colour group set all groups. The Disabled overrides must therefore come after
// them, or the plain calls would undo them; for example, Disabled Text ends as disabledText while
// Active Text stays text.
QPalette skinPalette(const SkinColours& colours) {
  QPalette palette;
  palette.setColor(QPalette::Window, colours.window);
  palette.setColor(QPalette::WindowText, colours.text);
  palette.setColor(QPalette::Base, colours.base);
  palette.setColor(QPalette::AlternateBase, colours.alternateBase);
  palette.setColor(QPalette::Text, colours.text);
  palette.setColor(QPalette::Button, colours.buttonBottom);
  palette.setColor(QPalette::ButtonText, colours.text);
  palette.setColor(QPalette::BrightText, colours.highlightedText);
  palette.setColor(QPalette::Highlight, colours.accent);
  palette.setColor(QPalette::HighlightedText, colours.highlightedText);
  palette.setColor(QPalette::ToolTipBase, colours.base);
  palette.setColor(QPalette::ToolTipText, colours.text);
  palette.setColor(QPalette::PlaceholderText, colours.disabledText);
  palette.setColor(QPalette::Link, colours.accentDark);
  palette.setColor(QPalette::Light, colours.buttonTop);
  palette.setColor(QPalette::Midlight, colours.headerTop);
  palette.setColor(QPalette::Mid, colours.grid);
  palette.setColor(QPalette::Dark, colours.border);
  palette.setColor(QPalette::Shadow, colours.accentDark);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, colours.disabledText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Base, colours.window);
  return palette;
}

// The @ on both sides keeps a short name from matching inside a longer one: "@accent@" does not
// touch "@accentDark@". Each occurrence becomes a "#rrggbb" name; for example, the main skin's
// accent turns into "#1e7a8c". Placeholders missing from kColourNames stay as they are.
QString expandSkinStyleSheet(QString styleSheet, const SkinColours& colours) {
  for (const auto& [name, member] : kColourNames) {
    styleSheet.replace(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'), (colours.*member).name());
  }
  return styleSheet;
}

// The sheet is read in full before the style, palette or sheet changes. An unknown name or an
// unreadable file therefore goes straight to plain Fusion.
bool applySkin(QApplication& application, const SkinRegistry& registry, const QString& name) {
  const Skin* skin = registry.find(name);
  // When skin is null the file name is empty, but the check below stops on the null skin first, so
  // open() is not reached.
  QFile file(skin != nullptr ? skin->styleSheet : QString());
  if (skin == nullptr || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    applyPlainFusion(application);
    return false;
  }
  const QString styleSheet = expandSkinStyleSheet(QString::fromUtf8(file.readAll()), skin->colours);
  // SkinStyle takes the Fusion style it draws over, as its header says.
  application.setStyle(new SkinStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  application.setPalette(skinPalette(skin->colours));
  application.setStyleSheet(styleSheet);
  return true;
}

}  // namespace tolvane::ui
