#pragma once
// Pictures of windows as a user would see them, saved by the window tests
// as PNG files under build/screenshots/ for a person to look at.
#include <QString>

class QWidget;

namespace tolvane::testing {

// Shows the widget (when it is not shown yet), lets it lay itself out and
// paint, and saves it as <name>.png; returns the file's path, or an empty
// text when it could not be saved.
QString saveScreenshot(QWidget& widget, const QString& name);

// What the names of pictures taken at another density than 96 dots per
// inch end in: "-120dpi", and "-unscaled" when Qt's own scaling is off.
// Empty at 96 dots per inch.
QString densitySuffix();

// Lets pending events (layouts, repaints, deferred deletes) run.
void settle();

}  // namespace tolvane::testing
