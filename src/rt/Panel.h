#pragma once
// The toolkit-free panel model: what a renderer shows and what the console reads back.

#include "rt/Color.h"
#include "rt/StripChart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

enum class ControlKind {
    Numeric,     // a number shown in a field; precision < 0 shows it as an integer
    String,      // one line of text
    TextBox,     // many lines of text, each may carry a colour escape
    List,        // a list of items (label, value, checked), each label may carry a colour escape
    Lamp,        // an on/off indicator
    Switch,      // an on/off switch the operator flips
    Button,      // a command button
    Ring,        // a choice among labelled items; the value is the index
    Chart,       // a strip chart
    TextMessage, // a fixed text
    Timer,       // invisible periodic timer; value is the period in milliseconds
};

enum class WindowState { Normal, Minimized, Maximized };

struct ListItem {
    std::string label;
    double value = 0;
    bool checked = false;
};

struct Control {
    std::string name; // the constant name from the resource file
    ControlKind kind = ControlKind::Numeric;
    std::string label;
    std::string callbackName;
    int callbackId = -1; // resolved at load; -1: none
    int top = 0, left = 0, width = 0, height = 0;

    double number = 0; // value of Numeric, Lamp, Switch, Ring, Timer
    std::string text;  // value of String, TextMessage, Button label text
    int precision = -1;
    int maxLength = 0; // String: 0 = unlimited

    Rgb textColor = colors::Black;
    Rgb backColor = colors::White;
    Rgb onColor = colors::Green; // Lamp
    bool bold = false;
    bool dimmed = false;
    bool visible = true;
    bool indicator = false; // shows a value; the operator does not type into it
    bool checkable = false; // List: the operator can tick its rows

    std::vector<ListItem> items;    // List, Ring
    std::vector<std::string> lines; // TextBox
    // Lines deleted from a text box, kept with their storage for the next lines appended, so
    // a box that is appended to and trimmed on every packet allocates nothing once warm.
    std::vector<std::string> spareLines;
    // Chart: what it shows. Made when its panel is loaded (panels are not copied afterwards).
    std::shared_ptr<StripChart> chart;
    int selectedIndex = -1;   // List, Ring
    int firstVisibleLine = 0; // List, TextBox: the scroll position asked for

    // Renderers compare these with what they last showed. structureRevision moves only on
    // changes other than appending items or lines, so a long list can grow row by row.
    std::uint64_t revision = 0;
    std::uint64_t structureRevision = 0;
};

struct MenuItem {
    std::string label;
    std::string callbackName;
    int callbackId = -1;
    int item = -1; // identifier handed to the callback
    std::string shortcut;
    std::vector<MenuItem> children; // a submenu when not empty
};

struct Panel {
    int handle = -1;
    std::string name; // constant name from the resource file
    std::string file; // resource file, e.g. "orval.uir"
    int resourceId = 0;
    int id = -1;    // place in the model's panel catalogue; -1 when the catalogue lacks it
    int parent = 0; // 0: top-level
    std::string title;
    bool visible = false;
    int top = 0, left = 0, width = 400, height = 300;
    WindowState state = WindowState::Normal;
    Rgb backColor = colors::PanelGray;
    std::string callbackName;
    int callbackId = -1;
    std::vector<Control> controls; // index = control id
    std::vector<MenuItem> menuBar;
    int activeControl = -1;
    std::uint64_t revision = 0;
};

} // namespace orv
