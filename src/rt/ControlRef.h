#pragma once
// How code names panels and controls. The generated panel headers give every panel of the
// resources an id (its place in the catalogue of PanelResource rows) and every control a
// ControlRef that carries that id, so the model can tell which panel a control belongs to and
// find the handle of that panel itself.

namespace orv {

// One row of the panel catalogue: where LoadPanel finds the panel of an id.
struct PanelResource {
    const char* file;
    int resourceId;
    const char* name;
};

// A control of one panel of the catalogue. It still converts to its bare index, for tables,
// loops and callbacks that compare event.control.
struct ControlRef {
    int panelId; // the panel's place in the catalogue
    int index;   // the control's place in that panel
    constexpr operator int() const { return index; }
};

// What the (panel, control) operations of the model take: a bare index, whose panel is whatever
// handle comes with it, or a ControlRef, whose panel the model checks against that handle.
struct ControlIndex {
    int panelId = -1; // -1: not known
    int index = -1;
    constexpr ControlIndex(int control) : index(control) {}
    constexpr ControlIndex(ControlRef control) : panelId(control.panelId), index(control.index) {}
};

} // namespace orv
