/*
 * Turns the text of a panel resource file into Panel templates, one line at a time. Each line is
 * cut into words, and the first word picks the Parser method that handles it; the words after the
 * fixed ones are key=value attributes. Between lines the parser remembers the open panel, whether
 * a menu bar is open, and the stack of open menus. The first failure stores a message with its
 * line number in the result and ends parsing, so a caller has to check for an error before using
 * the panels.
 */
#include "rt/ResourceParser.h"

#include <charconv>
#include <optional>

namespace orv {

namespace {

// One word of a line, with quotes and escapes already resolved. quoted is set when some part of
// the word stood in quotes, which lets the grammar insist on a quoted title or label.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits one line into blank-separated words; a quoted part (also after "key=") is one word.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        // An unquoted word starting with '#' begins a comment that runs to the end of the line.
        if (line[i] == '#') break;
        // Quoted and bare parts that touch join into one word: key="a b"c gives key=a bc. A pair
        // of quotes with nothing between them still yields a token, with empty text.
        Token t;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                t.text.push_back(line[i++]);
                continue;
            }
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // The character after a backslash is taken whatever it is, so an escaped quote
                // does not close the string. n, t and e become newline, tab and the escape
                // character; others stand for themselves. A backslash that ends the line is kept
                // as it is, and the missing quote is then reported below.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'e' ? '\033' : e);
                } else {
                    t.text.push_back(c);
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Parses a whole number, decimal or hexadecimal after 0x, and accepts it only when the entire text
// is used up: 0x1F gives 31, while 12px, +5 and an empty text give nothing.
std::optional<long> toLong(std::string_view s) {
    long v = 0;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Follows the same whole-text rule as toLong. from_chars ignores the locale, so the decimal mark
// is a point everywhere: 1.5 parses and 1,5 is refused.
std::optional<double> toDouble(std::string_view s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Words match case-sensitively. A new ControlKind needs a row here before a resource file can name
// it.
std::optional<ControlKind> kindFromWord(std::string_view w) {
    static constexpr std::pair<std::string_view, ControlKind> kinds[] = {
        {"numeric", ControlKind::Numeric}, {"string", ControlKind::String},
        {"textbox", ControlKind::TextBox}, {"list", ControlKind::List},
        {"lamp", ControlKind::Lamp},       {"switch", ControlKind::Switch},
        {"button", ControlKind::Button},   {"ring", ControlKind::Ring},
        {"chart", ControlKind::Chart},     {"text", ControlKind::TextMessage},
        {"timer", ControlKind::Timer},
    };
    for (auto& [name, kind] : kinds)
        if (name == w) return kind;
    return std::nullopt;
}

// The caller raises m_lineNo before each line, feeds the lines in file order and calls finish once
// after the last; fail puts that number into its message.
class Parser {
  public:
    explicit Parser(ResourceFile& out) : m_out(out) {}

    // Returns false once an error is stored. Blank and comment-only lines give no tokens and
    // succeed. panel and end come before the open-panel check, because panel is legal only outside
    // a panel and end reports a missing one itself.
    bool line(std::string_view raw) {
        std::string err;
        if (!tokenize(raw, m_tokens, err)) return fail(err);
        if (m_tokens.empty()) return true;
        const std::string& w = m_tokens[0].text;
        if (w == "panel") return panel();
        if (w == "end") return end();
        if (!m_panel) return fail("'" + w + "' outside a panel");
        if (w == "menubar") return openMenuBar();
        if (w == "menu") return menu();
        if (w == "item") return item();
        if (auto kind = kindFromWord(w)) return control(*kind);
        return fail("unknown word '" + w + "'");
    }

    // Checking the panel is enough: menu bars and menus open only inside a panel, and end closes
    // them before it closes the panel.
    bool finish() {
        if (m_panel) return fail("panel " + m_panel->name + " has no 'end'");
        return true;
    }

    bool fail(const std::string& why) {
        m_out.error = "line " + std::to_string(m_lineNo) + ": " + why;
        return false;
    }

    int m_lineNo = 0;

  private:
    bool panel() {
        if (m_panel) return fail("panel inside panel " + m_panel->name);
        if (m_tokens.size() < 4 || !m_tokens[3].quoted)
            return fail("panel needs ID NAME \"Title\"");
        auto id = toLong(m_tokens[1].text);
        if (!id) return fail("bad panel id '" + m_tokens[1].text + "'");
        for (const Panel& p : m_out.panels) {
            if (p.resourceId == *id) return fail("panel id " + m_tokens[1].text + " twice");
            if (p.name == m_tokens[2].text) return fail("panel name " + p.name + " twice");
        }
        m_out.panels.emplace_back();
        // Growing the vector would move the panels, but this pointer stays good because no panel
        // can be added while one is open.
        m_panel = &m_out.panels.back();
        m_panel->file = m_out.name;
        m_panel->resourceId = static_cast<int>(*id);
        m_panel->name = m_tokens[2].text;
        m_panel->title = m_tokens[3].text;
        for (std::size_t i = 4; i < m_tokens.size(); ++i) {
            std::string_view key, value;
            if (!splitAttribute(m_tokens[i], key, value)) return false;
            if (!panelAttribute(key, value)) return false;
        }
        return true;
    }

    // callback and bg come first because their values are not plain numbers. Whatever is left must
    // parse as a number before its key is looked at, so an unknown key with a text value is
    // reported as a bad number.
    bool panelAttribute(std::string_view key, std::string_view value) {
        Panel& p = *m_panel;
        if (key == "callback") {
            p.callbackName = value;
            return true;
        }
        if (key == "bg") return color(value, p.backColor);
        auto n = toLong(value);
        if (!n) return fail("bad number in " + std::string(key));
        if (key == "top")
            p.top = int(*n);
        else if (key == "left")
            p.left = int(*n);
        else if (key == "width")
            p.width = int(*n);
        else if (key == "height")
            p.height = int(*n);
        else if (key == "visible")
            p.visible = *n != 0;
        else
            return fail("unknown panel attribute '" + std::string(key) + "'");
        return true;
    }

    // One word closes whatever is innermost: an open menu, then the menu bar, then the panel. With
    // a submenu open inside a menu, it takes four ends to close the panel.
    bool end() {
        if (!m_menuStack.empty()) {
            m_menuStack.pop_back();
            return true;
        }
        if (m_inMenuBar) {
            m_inMenuBar = false;
            return true;
        }
        if (!m_panel) return fail("'end' without panel");
        m_panel = nullptr;
        return true;
    }

    bool openMenuBar() {
        if (m_inMenuBar) return fail("menubar inside menubar");
        m_inMenuBar = true;
        return true;
    }

    // Where the next menu or item goes: the innermost open menu, or the bar itself when no menu is
    // open.
    std::vector<MenuItem>& currentMenuList() {
        return m_menuStack.empty() ? m_panel->menuBar : *m_menuStack.back();
    }

    bool menu() {
        if (!m_inMenuBar) return fail("menu outside menubar");
        if (m_tokens.size() < 2 || !m_tokens[1].quoted) return fail("menu needs \"Title\"");
        auto& list = currentMenuList();
        list.push_back(MenuItem{m_tokens[1].text, {}, -1, -1, {}, {}});
        // The address stays good while it is on the stack, because only the innermost open list
        // grows. The list that holds this menu cannot grow until the matching end has popped the
        // entry.
        m_menuStack.push_back(&list.back().children);
        return true;
    }

    bool item() {
        // An item placed directly on the bar, with no menu open, is refused here.
        if (m_menuStack.empty()) return fail("item outside menu");
        if (m_tokens.size() < 2 || !m_tokens[1].quoted) return fail("item needs \"Label\"");
        MenuItem mi;
        mi.label = m_tokens[1].text;
        for (std::size_t i = 2; i < m_tokens.size(); ++i) {
            std::string_view key, value;
            if (!splitAttribute(m_tokens[i], key, value)) return false;
            if (key == "callback")
                mi.callbackName = value;
            else if (key == "key")
                mi.shortcut = value;
            else if (key == "item") {
                auto n = toLong(value);
                if (!n) return fail("bad item number");
                mi.item = int(*n);
            } else
                return fail("unknown item attribute '" + std::string(key) + "'");
        }
        if (mi.callbackName.empty()) return fail("item \"" + mi.label + "\" has no callback");
        currentMenuList().push_back(std::move(mi));
        return true;
    }

    bool control(ControlKind kind) {
        if (m_inMenuBar) return fail("control inside menubar");
        if (m_tokens.size() < 3 || !m_tokens[2].quoted) return fail("control needs NAME \"Label\"");
        // A name must be unique within its panel only; another panel may use it again.
        for (const Control& c : m_panel->controls)
            if (c.name == m_tokens[1].text) return fail("control " + c.name + " twice");
        Control c;
        c.kind = kind;
        c.name = m_tokens[1].text;
        c.label = m_tokens[2].text;
        // The label is the text shown unless a value= attribute below replaces it.
        if (kind == ControlKind::TextMessage) c.text = c.label;
        // These kinds start from the panel's background instead of the white default. The panel's
        // own line, with its bg=, has been read by now, and a bg= on the control still wins in the
        // loop below.
        if (kind == ControlKind::Lamp || kind == ControlKind::Switch ||
            kind == ControlKind::Button || kind == ControlKind::TextMessage)
            c.backColor = m_panel->backColor;
        for (std::size_t i = 3; i < m_tokens.size(); ++i) {
            std::string_view key, value;
            if (!splitAttribute(m_tokens[i], key, value)) return false;
            if (!controlAttribute(c, key, value)) return false;
        }
        // The position in this vector is the control id, so a line inserted in the middle of a
        // panel shifts the ids of the controls after it. A control is added only when its
        // attributes have all parsed.
        m_panel->controls.push_back(std::move(c));
        return true;
    }

    // Applies one attribute. Keys are not checked against the kind of control: a precision= on a
    // lamp is simply stored.
    bool controlAttribute(Control& c, std::string_view key, std::string_view value) {
        if (key == "callback")
            c.callbackName = value;
        else if (key == "color")
            return color(value, c.textColor);
        else if (key == "bg")
            return color(value, c.backColor);
        else if (key == "on")
            return color(value, c.onColor);
        else if (key == "items") {
            // Cuts at each bar and numbers the pieces from 0 as their values: a|b|c gives a=0,
            // b=1, c=2. The loop runs while start <= size so that an empty last piece counts: a|
            // gives a and an empty item.
            std::size_t start = 0;
            int index = 0;
            while (start <= value.size()) {
                std::size_t bar = value.find('|', start);
                if (bar == std::string_view::npos) bar = value.size();
                c.items.push_back(ListItem{std::string(value.substr(start, bar - start)),
                                           double(index++), false});
                start = bar + 1;
            }
            // A ring starts on its first item. Attributes apply from left to right, so a value=
            // written after items= moves the choice.
            if (c.kind == ControlKind::Ring && !c.items.empty()) c.selectedIndex = 0;
        } else if (key == "value") {
            if (c.kind == ControlKind::String || c.kind == ControlKind::TextMessage ||
                c.kind == ControlKind::Button) {
                c.text = value;
            } else if (c.kind == ControlKind::TextBox) {
                // The breaks come from \n escapes in the quoted value, since a real line break
                // would end the resource line. The splitting works as for items, so empty lines
                // are kept.
                std::size_t start = 0;
                while (start <= value.size()) {
                    std::size_t nl = value.find('\n', start);
                    if (nl == std::string_view::npos) nl = value.size();
                    c.lines.emplace_back(value.substr(start, nl - start));
                    start = nl + 1;
                }
            } else {
                auto d = toDouble(value);
                if (!d) return fail("bad value for " + c.name);
                c.number = *d;
                // A ring's number doubles as the index of its chosen item, so both are set
                // together.
                if (c.kind == ControlKind::Ring) c.selectedIndex = int(*d);
            }
        } else {
            // The remaining keys take a whole number, and the on/off ones count anything but 0 as
            // on. period shares the number field with value, so the later of the two wins.
            auto n = toLong(value);
            if (!n) return fail("bad number in " + std::string(key) + " of " + c.name);
            int v = int(*n);
            if (key == "top")
                c.top = v;
            else if (key == "left")
                c.left = v;
            else if (key == "width")
                c.width = v;
            else if (key == "height")
                c.height = v;
            else if (key == "precision")
                c.precision = v;
            else if (key == "maxlen")
                c.maxLength = v;
            else if (key == "bold")
                c.bold = v != 0;
            else if (key == "visible")
                c.visible = v != 0;
            else if (key == "dimmed")
                c.dimmed = v != 0;
            else if (key == "indicator")
                c.indicator = v != 0;
            else if (key == "checkable")
                c.checkable = v != 0;
            else if (key == "period")
                c.number = v;
            else
                return fail("unknown attribute '" + std::string(key) + "' of " + c.name);
        }
        return true;
    }

    bool color(std::string_view value, Rgb& out) {
        if (!parseRgbHex(value, out)) return fail("bad colour '" + std::string(value) + "'");
        return true;
    }

    // Splits at the first '=', so the value may be empty or hold further ones. Both views point
    // into the token's text and are good only until the next line is tokenized.
    bool splitAttribute(const Token& t, std::string_view& key, std::string_view& value) {
        std::string_view s = t.text;
        auto eq = s.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return fail("expected key=value, got '" + t.text + "'");
        key = s.substr(0, eq);
        value = s.substr(eq + 1);
        return true;
    }

    ResourceFile& m_out;
    std::vector<Token> m_tokens;
    // Points into m_out.panels while a panel is open, null otherwise.
    Panel* m_panel = nullptr;
    bool m_inMenuBar = false;
    // The child lists of the open menus, outermost first.
    std::vector<std::vector<MenuItem>*> m_menuStack;
};

} // namespace

// An empty text gives no panels and no error. After a failure the panels read so far are still in
// the result, and the last of them may be incomplete.
ResourceFile parseResourceFile(std::string_view fileName, std::string_view text) {
    ResourceFile out;
    out.name = fileName;
    Parser parser(out);
    std::size_t start = 0;
    // A final newline adds no extra empty line, and a last line without one is still read.
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        ++parser.m_lineNo;
        if (!parser.line(text.substr(start, nl - start))) return out;
        start = nl + 1;
    }
    // The return value is not needed, as a failure leaves its message in out.error.
    parser.finish();
    return out;
}

} // namespace orv
