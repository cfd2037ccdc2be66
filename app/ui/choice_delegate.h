#pragma once
// Cell editor of the options grids: one combo over the cell, or two side by
// side (numerator and denominator units), filled from the model's choice
// roles (see models/choice_roles.h). A choice made in a combo's open list
// is stored at once; one made with the keys on a closed combo is stored
// when the editor closes (Enter, Tab, another cell, the focus elsewhere),
// and Escape closes the editor without it. A cell whose choice is fixed
// shows a disabled combo. A
// delegate made with a second combo name stores {first, second} as a
// QVariantList in every row (second -1 where the row shows one combo);
// one without stores the item index.
// Cells without choice items get the ordinary text editor.
#include <QStyledItemDelegate>

namespace tolvane::ui {

class ChoiceDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The combos are named as the dialog's layout names them.
  ChoiceDelegate(QString comboName, QString secondComboName, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString comboName_;
  QString secondComboName_;
};

}  // namespace tolvane::ui
