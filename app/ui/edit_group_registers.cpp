/*
 * Finds or makes the group editor, hands it the caller's prompts and shows it; a group that cannot
 * be read becomes an error message and Cancel.
 */
#include "app/ui/edit_group_registers.h"

#include <exception>
#include <memory>

#include "app/model/design/design_failure.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/prompts.h"

namespace tolvane::ui {

int editGroupRegisters(QWidget* parent, DesignSession& session, std::int64_t blockId, Prompts* prompts) {
  TdlgEditGroup* dialog = nullptr;
  std::unique_ptr<TdlgEditGroup> ownDialog;
  if (parent != nullptr) {
    for (TdlgEditGroup* made : parent->findChildren<TdlgEditGroup*>(Qt::FindDirectChildrenOnly)) {
      // Reuses a dialog an earlier call made for this parent and session, with its catalogue tree.
      if (&made->session() == &session) dialog = made;
    }
    // The parent owns it, so later calls find it.
    if (dialog == nullptr) dialog = new TdlgEditGroup(session, parent);
  } else {
    // Without a parent, the dialog lives only for this call.
    ownDialog = std::make_unique<TdlgEditGroup>(session);
    dialog = ownDialog.get();
  }
  dialog->setPrompts(prompts);
  try {
    return dialog->editGroup(blockId);
  } catch (const std::exception& error) {
    // The group's registers could not be read: no editor opened.
    MessageBoxPrompts boxes(parent);
    (prompts != nullptr ? *prompts : static_cast<Prompts&>(boxes))
        .showError(qtText(failureMessage(error, kGroupEditFailureTexts)));
    return TDlgEditorBaseForm::Cancel;
  }
}

}  // namespace tolvane::ui
