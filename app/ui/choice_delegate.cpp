#include "app/ui/choice_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QSignalBlocker>

#include <utility>

#include "app/ui/models/choice_roles.h"

namespace tolvane::ui {

namespace {

// A combo that tells a choice made in its open list from one made by a key
// or the wheel on the closed combo: the list closes before the choice is
// made, and every other way starts with a key, the wheel or the list
// opening.
class ChoiceCombo final : public QComboBox {
 public:
  using QComboBox::QComboBox;

  [[nodiscard]] bool choosingFromList() const noexcept { return listClosing_; }

  void showPopup() override {
    listClosing_ = false;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    listClosing_ = true;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    listClosing_ = false;
    QComboBox::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    listClosing_ = false;
    QComboBox::wheelEvent(event);
  }

 private:
  bool listClosing_ = false;
};

// The editor widget: its combos are its only children of that type, first
// the numerator (or only) combo, then the denominator combo.
class ChoiceEditor : public QWidget {
 public:
  ChoiceEditor(QWidget* parent, const QString& firstName, const QString& secondName) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    first = new ChoiceCombo(this);
    first->setObjectName(firstName);
    layout->addWidget(first, 1);
    second = new ChoiceCombo(this);
    second->setObjectName(secondName);
    layout->addWidget(second, 1);
    setFocusProxy(first);
    setAutoFillBackground(true);
  }

  ChoiceCombo* first;
  ChoiceCombo* second;
  // Escape closes the editor: nothing it holds is stored any more.
  bool dropped = false;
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
  auto* self = const_cast<ChoiceDelegate*>(this);
  for (ChoiceCombo* combo : {editor->first, editor->second}) {
    // A choice made in the open list is stored at once, so that OK is
    // offered at once (the pointer's way); one made with the arrow keys
    // or by typing on the closed combo waits for the editor to close, and
    // Escape drops it.
    connect(combo, &QComboBox::activated, editor, [self, editor, combo](int) {
      if (combo->choosingFromList()) emit self->commitData(editor);
    });
    // The editor closes, storing its choice, once the focus leaves it.
    combo->installEventFilter(self);
  }
  return editor;
}

bool ChoiceDelegate::eventFilter(QObject* watched, QEvent* event) {
  auto* combo = dynamic_cast<ChoiceCombo*>(watched);
  if (combo == nullptr) return QStyledItemDelegate::eventFilter(watched, event);
  auto* editor = dynamic_cast<ChoiceEditor*>(combo->parentWidget());
  if (editor == nullptr) return false;
  // The grid: the editor sits on its viewport.
  QWidget* view = editor->parentWidget() != nullptr ? editor->parentWidget()->parentWidget() : nullptr;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool keep = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!keep && key != Qt::Key_Escape) return false;
    // Enter stores the choice held and Escape drops it; either closes the
    // editor, and neither goes on to the dialog. The grid takes the focus
    // back first, from whichever combo has it.
    editor->dropped = !keep;
    if (view != nullptr) view->setFocus(Qt::OtherFocusReason);
    if (keep) emit commitData(editor);
    emit closeEditor(editor, keep ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
    return true;
  }
  // The combos' other events reach the editor as they always do.
  if (event->type() != QEvent::FocusOut || editor->dropped) return false;
  // The view takes the focus back as it closes the editor itself, having
  // taken its value where it should.
  if (view != nullptr && QApplication::focusWidget() == view) return false;
  return QStyledItemDelegate::eventFilter(editor, event);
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
  if (choices->dropped || !choices->first->isEnabled() || first < 0) return;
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
