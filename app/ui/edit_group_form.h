#pragma once
// Edit Registers: the register-group editor. The user picks registers out
// of the catalogue tree, adds them to the group after the focused one,
// puts them in order, deletes them and sets their name, unit category and
// units. The editor keeps every change itself, and the design is not held
// while it is open: OK stores them all in one step, Cancel none.
#include <cstdint>
#include <optional>

#include "app/model/rules/group_editor.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/prompts.h"
#include "ui_edit_group_form.h"

namespace tolvane {
class DesignSession;
}

namespace tolvane::ui {

class CatalogueSelectionOrder;
class CatalogueTreeModel;
class RegistersModel;

class TdlgEditGroup final : public TDlgEditorBaseForm {
  Q_OBJECT

 public:
  explicit TdlgEditGroup(DesignSession& session, QWidget* parent = nullptr);
  ~TdlgEditGroup() override;

  [[nodiscard]] DesignSession& session() noexcept { return session_; }
  // Where questions and messages go (message boxes unless replaced; the
  // dialog does not own a replacement).
  void setPrompts(Prompts* prompts);

  // Shows the editor for a group of the open design, modally. Returns 1
  // when the user accepted and every change is stored, 2 otherwise (no
  // change is stored then). OK that cannot store the changes says why; the
  // editor stays open with them unless another window changed or deleted
  // the group. Throws when no design is open or the group cannot be read.
  int editGroup(std::int64_t blockId);

  // The widgets and actions of the form, by their object names.
  [[nodiscard]] Ui::TdlgEditGroup& form() noexcept { return content_; }
  [[nodiscard]] CatalogueTreeModel& treeModel() noexcept { return *treeModel_; }
  [[nodiscard]] RegistersModel& registersModel() noexcept { return *registersModel_; }

 protected:
  void actOKExecute() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setUpViews();
  void formShow();

  // Commands.
  void actAddRegisterExecute();
  void actDeleteRegisterExecute();
  void moveRegister(MoveDirection direction);
  void actDefaultUnitsExecute();
  void btnFindClick();

  // The register panel.
  void grdTVRegistersFocusedRecordChanged();
  void showRegisterTexts();
  void updateUnitsEditors(std::uint16_t attributes, std::uint32_t category);
  void unitChosen(UnitField field, int index);
  void cbxCategoryChange(int index);
  void chbxIncludeRateClick(bool checked);
  // Writes a name typed for the register the panel shows; true when written.
  bool storeTypedName();
  // The same, then shows it.
  void storeUserDefinedName();

  // The focused register and its rowid; none when the group is empty.
  [[nodiscard]] std::optional<int> focusedRow() const;
  [[nodiscard]] std::optional<std::int64_t> focusedRowId() const;
  [[nodiscard]] const RegisterRow* focusedRegister() const;
  // Reads the group's registers again and focuses (and selects only) the
  // row with this rowid, or the row at fallbackRow when it is gone. The
  // panel is refreshed when another row gets the focus.
  void reloadRegisters(std::optional<std::int64_t> focus, int fallbackRow = 0);
  void refreshActionStates();

  DesignSession& session_;
  Ui::TdlgEditGroup content_;
  CatalogueTreeModel* treeModel_ = nullptr;
  CatalogueSelectionOrder* selectionOrder_ = nullptr;
  RegistersModel* registersModel_ = nullptr;
  ReplaceablePrompts prompts_;
  std::optional<GroupEditor> editor_;
  std::optional<std::int64_t> panelRowId_;  // the register the panel shows
  bool bUpdatingPanel = false;
  bool restoringFocus_ = false;
};

}  // namespace tolvane::ui
