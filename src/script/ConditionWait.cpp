/*
 * Parses the script's "until", "if" and "wait" lines and carries them out through the script
 * runner. The first two become one shared condition: a value from the databases, an optional bit
 * mask, a comparison and a threshold. WaitUntil and If parse it and evaluate it once straight
 * away; an "until" that does not hold yet is tested again by TickCondition, which resumes the
 * script, while an "if" that holds inserts its actions as the next lines. Since the condition is
 * shared, each new line overwrites the previous one.
 */
#include "script/ConditionWait.h"

#include "db/Databases.h"
#include "script/ScriptRunner.h"
#include "script/ScriptVariables.h"

#include <algorithm>
#include <cstdlib>

namespace orv {

namespace {

struct ComparisonText {
    std::string_view text;
    Comparison comparison;
};
// Tried in this order: the first that occurs in the line is the comparison.
constexpr ComparisonText kComparisons[] = {
    {"==", Comparison::Equal},   {"!=", Comparison::NotEqual}, {"<=", Comparison::AtMost},
    {">=", Comparison::AtLeast}, {"<", Comparison::Below},     {">", Comparison::Above},
    {"=", Comparison::Equal},
};

// strtol and atof read from a text that must end somewhere: the squeezed line is cut there.
long cLong(std::string_view text) {
    // Base 0 lets a mask be decimal, hexadecimal (0x1F) or octal (017), and reading stops at the
    // first character that does not fit, such as the comparison sign.
    char buffer[64];
    std::size_t n = std::min(text.size(), sizeof buffer - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return std::strtol(buffer, nullptr, 0);
}

double cDouble(std::string_view text) {
    char buffer[64];
    std::size_t n = std::min(text.size(), sizeof buffer - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    // A text without a leading number gives 0.
    return std::atof(buffer);
}

} // namespace

// Masks the value, stores the result in current and compares that. With "&4" a value of 6 becomes
// 4, so "=4" holds. Masking twice changes nothing, so current can be passed in again.
bool Condition::holds(double value) {
    if (bitOperation == '&')
        value = double(long(value) & mask);
    else if (bitOperation == '|')
        value = double(long(value) | mask);
    current = value;
    switch (comparison) {
    case Comparison::Equal:
        return current == threshold;
    case Comparison::NotEqual:
        return current != threshold;
    // Written as a negation, so a NaN value passes <= and >= but fails < and >.
    case Comparison::AtMost:
        return !(current > threshold);
    case Comparison::AtLeast:
        return !(current < threshold);
    case Comparison::Below:
        return current < threshold;
    case Comparison::Above:
        return current > threshold;
    }
    return false;
}

// On failure the mnemonic and mask are already overwritten, but variableName is left as it was.
bool parseCondition(std::string_view text, Condition& c, std::string& variableName) {
    c.mnemonic.assign(text.substr(0, text.find_first_of("=><!&| ")));
    c.bitOperation = 0;
    c.mask = 0;
    for (char op : {'&', '|'}) {
        auto at = text.find(op);
        if (at == std::string_view::npos) continue;
        c.bitOperation = op;
        c.mask = cLong(text.substr(at + 1));
        break;
    }
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
    // Two-character signs must come first: in "X<=5", finding "<" first would leave "=5" as the
    // threshold, which reads as 0.
    for (const ComparisonText& ct : kComparisons) {
        at = text.find(ct.text);
        if (at == std::string_view::npos) continue;
        c.comparison = ct.comparison;
        length = ct.text.size();
        break;
    }
    if (at == std::string_view::npos) return false;
    std::string_view threshold = text.substr(at + length);
    variableName.clear();
    // A letter here means a script variable. Its name goes back to the caller, which fills in the
    // threshold.
    if (!threshold.empty() && static_cast<unsigned char>(threshold[0]) >= 'A') {
        variableName.assign(threshold.substr(0, threshold.find(')')));
        c.threshold = 0;
    } else {
        c.threshold = cDouble(threshold);
    }
    return true;
}

// Takes the comma-separated actions after the first ")", without their leading blanks: ") a, b"
// gives "a" and "b". Empty pieces count as actions too, and those beyond kActions are dropped.
void parseActions(std::string_view raw, Condition& c) {
    c.actionCount = 0;
    auto close = raw.find(')');
    if (close == std::string_view::npos) return;
    std::string_view rest = raw.substr(close + 1);
    while (c.actionCount < Condition::kActions) {
        auto comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        auto first = piece.find_first_not_of(' ');
        piece = first == std::string_view::npos ? std::string_view() : piece.substr(first);
        c.actions[std::size_t(c.actionCount++)].assign(piece.substr(0, Condition::kActionChars));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
}

// Works on its arguments alone, so parsing into another Condition leaves the current one
// untouched.
bool ConditionWait::readCondition(std::string_view squeezed, bool isIf, Condition& c,
                                  std::string& variableName) {
    std::string_view keyword = isIf ? "if" : "until";
    auto at = squeezed.find(keyword);
    if (at == std::string_view::npos) return false;
    std::string_view text = squeezed.substr(at + keyword.size());
    // An if's condition ends at its ")": what follows are the lines it runs, whose own
    // operators must not be taken for the condition's.
    if (isIf) text = text.substr(0, text.find(')'));
    return parseCondition(text, c, variableName);
}

bool ConditionWait::read(std::string_view squeezed, std::string_view keyword) {
    if (!readCondition(squeezed, keyword == "if", m_condition, m_variable)) return false;
    // The variable is looked up once, here; later ticks compare with this same threshold. An
    // unknown variable counts as 0.
    if (!m_variable.empty()) m_condition.threshold = m_variables.value(m_variable).value_or(0.0);
    m_condition.current = m_databases.GetCurrentValue(m_condition.mnemonic);
    return true;
}

bool ConditionWait::WaitUntil(std::string_view squeezed) {
    m_isIf = false;
    if (!read(squeezed, "until")) return false;
    m_condition.actionCount = 0;
    // Both are set before evaluating, because EvaluateCondition clears them again when the
    // condition already holds.
    m_runner.setConditionWait(true);
    m_runner.setWaitLamp(true);
    EvaluateCondition();
    return true;
}

// True means the line was understood, not that the condition held.
bool ConditionWait::If(std::string_view squeezed, std::string_view raw) {
    m_isIf = true;
    if (!read(squeezed, "if")) return false;
    parseActions(raw, m_condition);
    EvaluateCondition();
    return true;
}

// Returns -1 when nothing follows "wait", otherwise 0 to 255; a count of -1 becomes 255, and text
// that is no number gives 0.
int ConditionWait::waitTicks(std::string_view squeezed) {
    auto at = squeezed.find("wait");
    std::string_view rest =
        at == std::string_view::npos ? std::string_view() : squeezed.substr(at + 4);
    if (rest.empty()) return -1;
    // atoi's count, kept as a byte: 300 waits 44 ticks and 256 is no wait at all.
    char buffer[32];
    std::size_t n = std::min(rest.size(), sizeof buffer - 1);
    rest.copy(buffer, n);
    buffer[n] = '\0';
    int ticks = std::atoi(buffer) % 256;
    return ticks < 0 ? ticks + 256 : ticks;
}

// Returns true when the runner was told to pause, false for a wait of zero ticks.
bool ConditionWait::Wait(std::string_view squeezed) {
    int ticks = waitTicks(squeezed);
    if (ticks < 0) {
        m_runner.manualPause();
        return true;
    }
    if (ticks == 0) return false;
    m_runner.timedWait(ticks);
    return true;
}

void ConditionWait::EvaluateCondition() {
    if (!m_condition.holds(m_condition.current)) return;
    m_runner.setWaitLamp(false);
    if (!m_isIf) {
        m_runner.setConditionWait(false);
        return;
    }
    m_inserting.clear();
    for (int i = 0; i < m_condition.actionCount; ++i)
        m_inserting.push_back(m_condition.actions[std::size_t(i)]);
    // Emptied so that evaluating again cannot insert the same actions twice.
    m_condition.actionCount = 0;
    m_runner.insertNext(m_inserting);
}

void ConditionWait::TickCondition() {
    if (!m_runner.conditionWaiting()) return;
    if (!m_condition.holds(m_databases.GetCurrentValue(m_condition.mnemonic))) return;
    // Cleared before resuming, so a condition wait begun during the resume would keep its flag.
    m_runner.setConditionWait(false);
    m_runner.ResumeScript();
}

} // namespace orv
