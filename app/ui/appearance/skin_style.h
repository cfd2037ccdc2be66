#pragma once
// The skin's style under its style sheet: Fusion, with what the style sheet
// leaves to the style drawn for a user who must see it.
// - The keyboard focus, plainly. Fusion marks a focused combo or check box
//   only faintly, and only after the focus came by keyboard; here a focused
//   edit or combo gets a ring of the highlight colour around its edge, and
//   a focused check box or radio button a solid frame around its text,
//   however the focus came. Buttons and item views show their focus
//   through the style sheet's own frames, so the style draws no second
//   mark on them (but for a grid's current cell that is not selected).
// - A closed combo's text, cut with "…" where the combo is too narrow for
//   it, rather than mid-letter.
#include <QProxyStyle>

namespace tolvane::ui {

class SkinStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  // Takes the style it draws over (Fusion), and owns it.
  explicit SkinStyle(QStyle* base);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

}  // namespace tolvane::ui
