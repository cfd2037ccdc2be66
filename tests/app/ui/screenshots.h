#pragma once
// Pictures of windows as a user would see them, saved by the window tests
// as PNG files under build/screenshots/ for a person to look at. Each run
// keeps its pictures in a folder of its own, named after the platform and
// the density it ran at: "offscreen-96dpi", "offscreen-120dpi" (Qt's own
// scaling off), "offscreen-125pct", "xcb-96dpi" (under a virtual X server),
// "xcb-openbox-150pct" (under a virtual X server with the window manager
// the run names in TOLVANE_WINDOW_MANAGER).
#include <QString>

class QWidget;

namespace tolvane::testing {

// Shows the widget (when it is not shown yet), lets it lay itself out and
// paint, and saves it as <name>.png in the run's folder; returns the file's
// path, or an empty text when it could not be saved.
QString saveScreenshot(QWidget& widget, const QString& name);

// Saves the whole primary screen as the user sees it, every window on it
// in its place, as <name>.png in the run's folder; returns the file's path,
// or an empty text when it could not be saved.
QString saveScreenPicture(const QString& name);

// The run's folder name: the platform, the window manager if the run names
// one, then the density, as dots per inch
// when Qt does not scale ("96dpi", "120dpi") or as Qt's scale in per cent
// ("125pct", "150pct").
QString screenshotRunName();

// Lets pending events (layouts, repaints, deferred deletes) run.
void settle();

}  // namespace tolvane::testing
