#pragma once
// What a design session tells the views that show it. Every handler has
// an empty default, so an observer overrides only what it shows.
namespace tolvane {

class SessionObserver {
 public:
  virtual ~SessionObserver() = default;

  // A design was opened (or created); every row may differ.
  virtual void designOpened() {}
  // No design is open any more (closed, or an open failed).
  virtual void designClosed() {}
  // Group rows changed: added, deleted, moved, renamed, resized, or their
  // overlap marks.
  virtual void groupsChanged() {}
  // Register rows changed, in any group.
  virtual void registersChanged() {}
  // The catalogue object was replaced: every row or text taken from the
  // previous one is gone and must be dropped before anything is shown.
  virtual void catalogueReplaced() {}
  // The design's firmware, target or map name changed (captions).
  virtual void designSettingsChanged() {}
};

}  // namespace tolvane
