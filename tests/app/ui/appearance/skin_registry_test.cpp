/*
 * Tests the registry of program skins and how a skin is applied to the running QApplication. Each
 * test gets an empty registry and fills it with RegisterSkinPainters. Applying a skin replaces the
 * application's palette and style sheet over the Fusion style. The fixture records the style sheet
 * and palette beforehand and restores both afterwards, since every later test shares the one
 * application. A skin that cannot be applied must leave plain Fusion with its standard palette and
 * no sheet.
 */
#include "app/ui/appearance/skin_registry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStyle>

#include "app/ui/appearance/skin_style.h"
#include "tests/app/ui/qstring_printer.h"

namespace tolvane::ui {
namespace {

class SkinRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { previousSheet = application->styleSheet(); }
  // The window tests' own look comes back.
  void TearDown() override {
    application->setStyleSheet(previousSheet);
    application->setPalette(previousPalette);
  }

  // The style under the style sheet, which wraps it while one is set, and
  // under the skin's focus frames.
  QString baseStyleName() {
    // The sheet is cleared first because, while one is set, QApplication::style() returns a
    // wrapping style rather than the style underneath. The sheet is put back before returning.
    const QString sheet = application->styleSheet();
    application->setStyleSheet(QString());
    const QStyle* style = QApplication::style();
    // Even with the sheet gone, the skin's own SkinStyle may wrap the base style, so it is
    // unwrapped once.
    if (const auto* frames = qobject_cast<const SkinStyle*>(style)) style = frames->baseStyle();
    const QString name = style->name().toLower();
    application->setStyleSheet(sheet);
    return name;
  }
  void expectPlainFusion() {
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::palette(), QApplication::style()->standardPalette());
  }

  QApplication* application = qApp;
  QString previousSheet;
  // The palette is captured when the fixture is built, before any test body applies a skin.
  QPalette previousPalette = QApplication::palette();
  SkinRegistry registry;
};

TEST_F(SkinRegistryTest, StartUpRegistersBothSkinsAndTheEndRemovesThem) {
  EXPECT_TRUE(registry.names().isEmpty());
  RegisterSkinPainters(registry);
  // Names come back in this order. Registering the same names a second time replaces the entries,
  // so the count stays at two.
  EXPECT_EQ(registry.names(), (QStringList{"DastrelPro", "DastrelProSub"}));
  EXPECT_EQ(registry.find("DastrelPro")->displayName, "Dastrel Pro");
  EXPECT_EQ(registry.find("DastrelProSub")->displayName, "Dastrel Pro Sub");
  // Registering again replaces rather than doubles.
  RegisterSkinPainters(registry);
  EXPECT_EQ(registry.names().size(), 2);

  UnregisterSkinPainters(registry);
  EXPECT_TRUE(registry.names().isEmpty());
  EXPECT_EQ(registry.find("DastrelPro"), nullptr);
  // unregisterSkin returns false for a name that is no longer registered.
  EXPECT_FALSE(registry.unregisterSkin("DastrelPro"));
}

TEST_F(SkinRegistryTest, EverySkinsStyleSheetNamesOnlyColoursTheSkinHas) {
  RegisterSkinPainters(registry);
  for (const QString& name : registry.names()) {
    const Skin* skin = registry.find(name);
    // styleSheet holds a path that QFile opens, here a resource path.
    QFile file(skin->styleSheet);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    // Expansion must replace every '@' placeholder with a colour the skin defines, and the result
    // must contain the accent colour's name.
    const QString expanded = expandSkinStyleSheet(QString::fromUtf8(file.readAll()), skin->colours);
    EXPECT_FALSE(expanded.contains('@')) << name.toStdString();
    EXPECT_TRUE(expanded.contains(skin->colours.accent.name())) << name.toStdString();
  }
}

TEST_F(SkinRegistryTest, TheProgramsSkinPaintsEveryWindowOverFusion) {
  RegisterSkinPainters(registry);
  // Palette roles come from the skin's colours, the sheet carries its title colour, and the style
  // underneath stays Fusion.
  ASSERT_TRUE(applySkin(*application, registry, "DastrelPro"));
  const SkinColours& colours = registry.find("DastrelPro")->colours;
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), colours.window);
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), colours.accent);
  EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text), colours.disabledText);
  EXPECT_TRUE(application->styleSheet().contains(colours.titleStart.name()));
  EXPECT_EQ(baseStyleName(), "fusion");

  // The other skin replaces it wholly.
  ASSERT_TRUE(applySkin(*application, registry, "DastrelProSub"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), registry.find("DastrelProSub")->colours.window);
}

TEST_F(SkinRegistryTest, AMissingAssetOrUnknownSkinLeavesPlainFusion) {
  RegisterSkinPainters(registry);
  // A copy of a working skin whose only fault is a sheet path that does not exist.
  Skin broken = *registry.find("DastrelPro");
  broken.name = "Broken";
  broken.styleSheet = ":/skins/no-such-skin.qss";
  registry.registerSkin(broken);

  for (const char* name : {"Broken", "NoSuchSkin"}) {
    // A working skin is applied before each failing one. This shows that a failed apply removes
    // the earlier skin instead of leaving its look in place.
    ASSERT_TRUE(applySkin(*application, registry, "DastrelPro"));
    EXPECT_FALSE(applySkin(*application, registry, name)) << name;
    expectPlainFusion();
  }
  UnregisterSkinPainters(registry);
  // Once unregistered, even the working skin is unknown, and applying it fails the same way.
  EXPECT_FALSE(applySkin(*application, registry, "DastrelPro"));
  expectPlainFusion();
}

}  // namespace
}  // namespace tolvane::ui
