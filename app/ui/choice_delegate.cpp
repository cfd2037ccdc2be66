#include "app/ui/choice_delegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <utility>

#include "app/ui/models/choice_roles.h"

namespace tolvane::ui {

namespace {

// The editor widget: its combos are its only children of that type, first
// the numerator (or only) combo, then the denominator combo.
class ChoiceEditor : public QWidget {
 public:
  ChoiceEditor(QWidget* parent, const QString& firstName, const QString& secondName) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    first = new QComboBox(this);
    first->setObjectName(firstName);
    layout->addWidget(first, 1);
    second = new QComboBox(this);
    second->setObjectName(secondName);
    layout->addWidget(second, 1);
    setFocusProxy(first);
    setAutoFillBackground(true);
  }

  QComboBox* first;
  QComboBox* second;
};

bool hasChoices(const QModelIndex& index) { return index.data(ChoiceItemsRole).isValid(); }

void fill(QComboBox& combo, const QStringList& items, int current) {
  const QSignalBlocker quiet(combo);
  combo.clear();
  combo.addItems(items);
  combo.setCurrentIndex(current >= 0 && current < items.size() ? current : -1);
}

}  // namespace

ChoiceDelegate::ChoiceDelegate(QString comboName, QString secondComboName, QObject* parent)
    : QStyledItemDelegate(parent), comboName_(std::move(comboName)), secondComboName_(std::move(secondComboName)) {}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  if (!hasChoices(index)) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* editor = new ChoiceEditor(parent, comboName_, secondComboName_);
  // Store each choice as it is made, so that OK is offered at once.
  auto commit = [this, editor](int) { emit const_cast<ChoiceDelegate*>(this)->commitData(editor); };
  connect(editor->first, &QComboBox::activated, editor, commit);
  connect(editor->second, &QComboBox::activated, editor, commit);
  return editor;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* choices = dynamic_cast<ChoiceEditor*>(editor);
  if (choices == nullptr) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  fill(*choices->first, index.data(ChoiceItemsRole).toStringList(), index.data(ChoiceIndexRole).toInt());
  const QStringList secondItems = index.data(SecondChoiceItemsRole).toStringList();
  fill(*choices->second, secondItems, index.data(SecondChoiceIndexRole).toInt());
  // Without a denominator the one combo covers the whole cell.
  choices->second->setVisible(!secondItems.isEmpty());
  choices->first->setEnabled(index.data(ChoiceEnabledRole).toBool());
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* choices = dynamic_cast<ChoiceEditor*>(editor);
  if (choices == nullptr) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  const int first = choices->first->currentIndex();
  if (!choices->first->isEnabled() || first < 0) return;
  const bool pair = !secondComboName_.isEmpty();
  const bool secondShown = pair && !choices->second->isHidden();
  const int second = secondShown ? choices->second->currentIndex() : -1;
  if (first == index.data(ChoiceIndexRole).toInt() &&
      (!secondShown || second == index.data(SecondChoiceIndexRole).toInt())) {
    return;
  }
  // A cell of the two-combo kind always takes the pair, also where this
  // row has no denominator (-1).
  model->setData(index, pair ? QVariant(QVariantList{first, second}) : QVariant(first), Qt::EditRole);
}

void ChoiceDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

}  // namespace tolvane::ui
