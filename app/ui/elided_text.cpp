#include "app/ui/elided_text.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace tolvane::ui {

namespace {

// Keeps the whole text of a label and cuts it to the label's width.
class ElidedLabel final : public QObject {
 public:
  explicit ElidedLabel(QLabel& label) : QObject(&label), label_(label) {
    setObjectName(QStringLiteral("elidedText"));
    // The text starts at the label's edge, so that all its room is known,
    // and the label takes the width its layout gives it, never more.
    label.setIndent(0);
    label.setWordWrap(false);
    QSizePolicy policy = label.sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label.setSizePolicy(policy);
    label.installEventFilter(this);
  }

  void show(const QString& text, Qt::TextElideMode mode) {
    whole_ = text;
    mode_ = mode;
    label_.setToolTip(text);
    fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &label_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() {
    const int room = label_.contentsRect().width() - 2 * label_.margin();
    label_.setText(label_.fontMetrics().elidedText(whole_, mode_, room));
  }

  QLabel& label_;
  QString whole_;
  Qt::TextElideMode mode_ = Qt::ElideMiddle;
};

// Answers the combo's hint with the text it shows at that moment, however
// the text came (a refill with its signals blocked too).
class CurrentTextHint final : public QObject {
 public:
  explicit CurrentTextHint(QComboBox& combo) : QObject(&combo), combo_(combo) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &combo_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), combo_.currentText(), &combo_);
    return true;
  }

 private:
  QComboBox& combo_;
};

}  // namespace

void setElidedText(QLabel& label, const QString& text, Qt::TextElideMode mode) {
  auto* elided = label.findChild<ElidedLabel*>(QStringLiteral("elidedText"), Qt::FindDirectChildrenOnly);
  if (elided == nullptr) elided = new ElidedLabel(label);
  elided->show(text, mode);
}

void hintCurrentText(QComboBox& combo) { combo.installEventFilter(new CurrentTextHint(combo)); }

}  // namespace tolvane::ui
