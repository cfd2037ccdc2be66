/*
 * Captures the density, registers the skin painters and applies the main skin at construction;
 * unregisters the painters at destruction.
 */
#include "app/ui/appearance/program_look.h"

#include <QApplication>

#include "app/ui/appearance/grid_scaling.h"

namespace tolvane::ui {

ProgramLook::ProgramLook(QApplication& application) {
  captureScreenDensity();
  RegisterSkinPainters(skins_);
  skinned_ = applySkin(application, skins_, QString::fromLatin1(kMainSkinName));
}

ProgramLook::~ProgramLook() { UnregisterSkinPainters(skins_); }

}  // namespace tolvane::ui
