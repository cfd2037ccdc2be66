#pragma once
// General Options: the program-wide options of the settings file (default
// units of every unit category, the device inputs, the default folders and
// the map's manual), shown and edited over a GeneralOptions. Every showing
// reads the settings file afresh; OK stays disabled until the user changes
// something and then writes every option in one go, with "Apply to All
// Registers" together with the new units of every register of the design
// (DesignSession::saveGeneralOptions); Cancel writes nothing.
#include <functional>

#include <QString>

#include "app/model/settings/general_options.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/prompts.h"
#include "ui_options_form.h"

namespace tolvane {
class DesignSession;
}  // namespace tolvane

namespace tolvane::ui {

class OptionsInputsModel;
class OptionsUnitsModel;

class TdlgOptionsForm final : public TDlgEditorBaseForm {
  Q_OBJECT

 public:
  explicit TdlgOptionsForm(DesignSession& session, QWidget* parent = nullptr);
  ~TdlgOptionsForm() override;

  // The "Unit Changes" choice shows only while a design is open.
  void setUnitChangesVisible(bool visible);
  [[nodiscard]] UnitChanges unitChanges() const noexcept { return options_.unitChanges(); }
  [[nodiscard]] const GeneralOptions& options() const noexcept { return options_; }
  // The widgets, by their object names.
  [[nodiscard]] Ui::TdlgOptionsForm& form() noexcept { return content_; }

  // Where a failed save is reported (message boxes unless replaced).
  void setPrompts(Prompts* prompts);
  // Picks a folder starting at the given one; an empty result is a cancel.
  // The classic folder dialog unless replaced.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
  void setFolderChooser(FolderChooser chooser);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void actOKExecute() override;

 private:
  void setUpGrids();
  void FormShow();
  // Puts every value of the options into the widgets, quietly.
  void showOptions();
  // After an edit: OK becomes available and the default button.
  void FlagOptionsChanged();
  void FillDefaultUnits(UnitSystem system);
  void chooseFolder(QLineEdit& edit);

  DesignSession& session_;
  GeneralOptions options_;
  Ui::TdlgOptionsForm content_;
  OptionsUnitsModel* unitsModel_ = nullptr;
  OptionsInputsModel* inputsModel_ = nullptr;
  ReplaceablePrompts prompts_;
  FolderChooser chooseFolder_;
  bool bTrackChanges = false;
};

// The General Options command: shows the dialog over the session's settings
// file, with the "Unit Changes" choice while a design is open. Returns the
// dialog's result, 1 for OK and 2 for Cancel.
int runGeneralOptions(TdlgOptionsForm& dialog, DesignSession& session);
// The same with a dialog made for this showing, over the given window.
int showGeneralOptions(DesignSession& session, QWidget* parent);

}  // namespace tolvane::ui
