#pragma once
// The skin's style under its style sheet: Fusion, with the keyboard focus
// drawn plainly on the controls the style sheet leaves to the style. Fusion
// marks a focused combo or check box only faintly, and only after the focus
// came by keyboard; here a focused edit or combo gets a ring of the
// highlight colour around its edge, and a focused check box or radio button
// a solid frame around its text, however the focus came. Buttons and item
// views show their focus through the style sheet's own frames, so the
// style draws no second mark on them.
#include <QProxyStyle>

namespace tolvane::ui {

class FocusFrameStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  // Takes the style it draws over (Fusion), and owns it.
  explicit FocusFrameStyle(QStyle* base);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

// Width of the focus ring and frame at 96 pixels per inch.
inline constexpr int kFocusFrameWidth = 2;

}  // namespace tolvane::ui
