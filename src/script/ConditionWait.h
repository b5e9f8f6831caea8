#pragma once
// Telemetry conditions and the waits of the script language: `wait until` holds the runner
// until a condition on a telemetry point holds, `if` runs up to ten lines when it holds now,
// `wait` pauses and `wait N` waits N ticks. One condition is held at a time.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Databases;
class ScriptRunner;
class ScriptVariables;

enum class Comparison { Equal, NotEqual, AtMost, AtLeast, Below, Above };

struct Condition {
    static constexpr int kActions = 10;
    static constexpr std::size_t kActionChars = 99;

    std::string mnemonic;
    char bitOperation = 0; // 0, '&' or '|'
    long mask = 0;
    Comparison comparison = Comparison::Equal;
    double threshold = 0;
    double current = 0;
    std::array<std::string, kActions> actions;
    int actionCount = 0;

    // The value after the bit operation, compared with the threshold.
    bool holds(double value);
};

// Reads a condition from the squeezed line, from just after its keyword ("until" or "if"):
// mnemonic, bit operation and comparison; false when no comparison is found. The threshold
// names a variable when it begins with a letter (`variableName` then holds it).
bool parseCondition(std::string_view afterKeyword, Condition& c, std::string& variableName);
// The actions of an `if`: the raw line's pieces after its first ")", separated by commas.
void parseActions(std::string_view raw, Condition& c);

class ConditionWait {
  public:
    ConditionWait(Databases& databases, ScriptRunner& runner, ScriptVariables& variables)
        : m_databases(databases), m_runner(runner), m_variables(variables) {}

    bool WaitUntil(std::string_view squeezed);
    bool If(std::string_view squeezed, std::string_view raw);
    // `wait` and `wait N`.
    bool Wait(std::string_view squeezed);

    // Evaluates the held condition with its current value and applies the result.
    void EvaluateCondition();
    // Every tick with a condition wait: reads the value again; resumes when it holds.
    void TickCondition();

    const Condition& condition() const { return m_condition; }

    // The count of a `wait` line: -1 for none (a manual pause), 0 for a count the line may not
    // have (0 or a multiple of 256, or no number), else 1-255 ticks.
    static int waitTicks(std::string_view squeezed);
    // The condition of a `wait until` or `if` line (`isIf`), read as those lines read it; false
    // when it has no comparison.
    static bool readCondition(std::string_view squeezed, bool isIf, Condition& c,
                              std::string& variableName);

  private:
    bool read(std::string_view squeezed, std::string_view keyword);

    Databases& m_databases;
    ScriptRunner& m_runner;
    ScriptVariables& m_variables;
    Condition m_condition;
    bool m_isIf = false;
    std::string m_variable;
    std::vector<std::string> m_inserting;
};

} // namespace orv
