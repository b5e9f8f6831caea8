/*
 * Judges displayed values against the limits of their database row and turns the result into a
 * field colour, a log line and an alert text. Both forms of limit check end in check(), which
 * picks at most one band and moves one persistence byte, found in the database by the field's
 * label. That byte holds band and count together, so an excursion is reported once and then only
 * recoloured until the value returns or changes band. Status codes arrive already judged and need
 * no limits.
 */
#include "tlm/LimitChecker.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "app/TelemetryGrace.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace orv {

namespace {

// The state byte is split into four ranges of 64 values, and the persistence count is added to the
// band's base: with a persistence of 3, 66 means yellow low counted twice.
struct Band {
    int base;          // 0, 64, 128 or 192 in the state byte
    Limit limit;       // which limit it passed
    const char* label; // as the message writes it
    Rgb colour;
};

constexpr Band kRedLow{0, Limit::RedLow, " RL = ", colors::Red};
constexpr Band kYellowLow{64, Limit::YellowLow, " YL = ", colors::Yellow};
constexpr Band kYellowHigh{128, Limit::YellowHigh, " YH = ", colors::Yellow};
constexpr Band kRedHigh{192, Limit::RedHigh, " RH = ", colors::Red};

template <typename T> int formatNumber(char* out, std::size_t size, T value) {
    if constexpr (std::is_floating_point_v<T>)
        return std::snprintf(out, size, "%.2f", double(value));
    else
        return std::snprintf(out, size, "%lld", static_cast<long long>(value));
}

} // namespace

bool LimitChecker::graceReached() const {
    return m_grace.reached();
}

// With the cap of 60 the highest value check() writes is 192 + 60 + 1 = 253, which still fits the
// byte.
int LimitChecker::persistence() const {
    return std::min<int>(m_services.config().persistence, kMaxPersistence);
}

Spacecraft LimitChecker::spacecraft() const {
    return m_recording.spacecraft();
}

void LimitChecker::setBack(int panel, int control, Rgb colour) {
    m_services.ui().SetCtrlAttribute(panel, control, CtrlAttr::BackColor, int(colour));
}

// kOrder follows the indices of RowLimits, not the order in which check() tries the bands. A limit
// that does not apply keeps its zeros, so applies must be tested before either number is used.
RowLimits LimitChecker::readLimits(const TlmFieldView& view) {
    RowLimits r;
    static constexpr Limit kOrder[4] = {Limit::RedLow, Limit::YellowLow, Limit::YellowHigh,
                                        Limit::RedHigh};
    for (int i = 0; i < 4; ++i) {
        r.applies[i] = view.limitApplies(kOrder[i]);
        if (!r.applies[i]) continue;
        // Narrowed to single precision so that equality works against a float value: 5.1 as a
        // float is slightly below 5.1 as a double, and would miss a high limit of 5.1.
        r.real[i] = float(m_numbers.atof(view.limitText(kOrder[i])));
        r.integer[i] = *view.limitInteger(kOrder[i]);
    }
    return r;
}

template <typename T>
int LimitChecker::check(int panel, int control, T value, const RowLimits& limits) {
    RowLimits::StateCache& cache = limits.cache;
    // Before the grace count nothing moves, whatever the value.
    cache.atRest = true;
    if (!graceReached()) return -1;
    auto limitAt = [&](int i) {
        if constexpr (std::is_floating_point_v<T>)
            return limits.real[i];
        else
            return limits.integer[i];
    };

    // The first band that applies, in this order; comparisons include equality.
    const Band* band = nullptr;
    T limit{};
    // On each side red comes before yellow, because a value past red is past yellow too: with red
    // low 5 and yellow low 10, a 4 meets both and must come out red.
    if (limits.applies[0] && value <= limitAt(0))
        band = &kRedLow, limit = limitAt(0);
    else if (limits.applies[1] && value <= limitAt(1))
        band = &kYellowLow, limit = limitAt(1);
    else if (limits.applies[3] && value >= limitAt(3))
        band = &kRedHigh, limit = limitAt(3);
    else if (limits.applies[2] && value >= limitAt(2))
        band = &kYellowHigh, limit = limitAt(2);

    const UserInterface& ui = m_services.ui();
    Databases& db = m_services.databases();
    // The label search is repeated only when the database generation or the field differs from the
    // cached one; a null result is cached as well.
    if (cache.generation != db.generation() || cache.panel != panel || cache.control != control) {
        cache.generation = db.generation();
        cache.panel = panel;
        cache.control = control;
        cache.state = db.FindLimitState(ui.control(panel, control).label);
    }
    std::uint8_t* state = cache.state;
    // Back within limits the count is dropped, so the next excursion starts from zero again.
    if (!band) {
        setBack(panel, control, colors::White);
        if (state) *state = 0;
        return 0;
    }
    if (!state) {
        // A field whose label names no row has no persistence state: it shows the band's
        // colour at once and reports nothing.
        setBack(panel, control, band->colour);
        return 0;
    }

    // With persistence 3 and yellow low, a byte of 0 lies outside 64 to 127 and becomes 64. Three
    // checks raise it to 67 silently, the fourth finds 67, reports and leaves 68, and later ones
    // find 68 and only colour. Moving to another band restarts the count there.
    const int b = band->base;
    const int p = persistence();
    if (*state < b || *state > b + 63) *state = std::uint8_t(b);
    if (*state < b + p) {
        ++*state;
        cache.atRest = false;
        return -1;
    }
    if (*state > b + p) {
        setBack(panel, control, band->colour);
        return 0;
    }

    // The byte moves past the count before the partner test, so a suppressed message is not tried
    // again on the next check.
    ++*state;
    setBack(panel, control, band->colour);
    const std::string& label = ui.control(panel, control).label;
    if (m_services.config().silencePartnerLimits != 0 && !label.empty() && label[0] == 'P')
        return -1;

    // The integer form writes its yellow-high message with no blank after the equals sign;
    // operators' tools parse the log as it is.
    const bool tight = !std::is_floating_point_v<T> && band == &kYellowHigh;
    char valueText[48], limitText[48], message[kMessageChars];
    formatNumber(valueText, sizeof valueText, value);
    formatNumber(limitText, sizeof limitText, limit);
    std::snprintf(message, sizeof message, "%.*s%s%s%s%s", int(label.size()), label.data(),
                  tight ? " =" : " = ", valueText, band->label, limitText);
    m_services.LogEvent(message, band->colour);
    QueueAlertText(message);
    return 0;
}

// The pages call the checks through the header.
template int LimitChecker::check<float>(int, int, float, const RowLimits&);
template int LimitChecker::check<long long>(int, int, long long, const RowLimits&);

// The limits are read into a temporary, so its state cache starts empty and the label is searched
// on each call; the count itself lives in the database's byte and carries over.
int LimitChecker::CheckLimitsReal(int panel, int control, float value) {
    if (!graceReached()) return -1;
    return check<float>(panel, control, value, readLimits(m_services.databases().fieldView()));
}

int LimitChecker::CheckLimitsInteger(int panel, int control, long long value) {
    if (!graceReached()) return -1;
    return check<long long>(panel, control, value, readLimits(m_services.databases().fieldView()));
}

void LimitChecker::ReportMissingPoint(std::string_view mnemonic) {
    if (!graceReached()) return;
    char message[kMessageChars];
    std::snprintf(message, sizeof message, "%.*s NOT IN DATABASE", int(mnemonic.size()),
                  mnemonic.data());
    m_services.LogEvent(message, colors::Red);
}

void LimitChecker::ReportPointOutsidePacket(std::string_view mnemonic) {
    if (!graceReached()) return;
    char message[kMessageChars];
    std::snprintf(message, sizeof message, "%.*s LIES OUTSIDE THE PACKET", int(mnemonic.size()),
                  mnemonic.data());
    m_services.LogEvent(message, colors::Red);
}

// The grace count is not tested here: PageEngine::judge does that before it calls.
void LimitChecker::ReportStatusAlarm(std::string_view label, char code, int panel, int control,
                                     std::string_view valueText) {
    if (code != 'R' && code != 'Y') return;
    setBack(panel, control, code == 'R' ? colors::Red : colors::Yellow);
    char message[kMessageChars];
    std::snprintf(message, sizeof message, "%.*s %.*s %s", int(label.size()), label.data(),
                  int(valueText.size()), valueText.data(), code == 'R' ? "RED" : "YEL");
    m_services.LogEvent(message, code == 'R' ? colors::Red : colors::Yellow);
    QueueAlertText(message);
}

void LimitChecker::ColourStatusField(char code, int panel, int control) {
    if (code == 'R')
        setBack(panel, control, colors::Red);
    else if (code == 'Y')
        setBack(panel, control, colors::Yellow);
}

void LimitChecker::QueueAlertText(std::string_view text) {
    m_alerts.QueueAlertText(text, spacecraft());
}

} // namespace orv
