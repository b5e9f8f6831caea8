#pragma once
// Renderers observe the model through this interface. Calls come on the one thread, right after
// each change; a renderer only records what changed and repaints on its own schedule.

namespace orv {

class UiObserver {
  public:
    virtual ~UiObserver() = default;
    virtual void panelLoaded(int panel) {}
    virtual void panelChanged(int panel) {} // title, visibility, position, state, colours
    virtual void panelDiscarded(int panel) {}
    virtual void controlChanged(int panel, int control) {}
    virtual void activeControlChanged(int panel, int control) {}
    virtual void waitCursorChanged(bool busy) {}
    virtual void quitRequested() {}
};

} // namespace orv
