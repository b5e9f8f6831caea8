#pragma once
// The shared rules of every housekeeping page: a displayed value checked against the four limits
// of its database row with a persistence count and one report per excursion, the report of a
// point missing from the database, the colouring and reporting of status-bit codes, and the
// e-mail filter of the alert texts.

#include "app/Spacecraft.h"
#include "rt/Color.h"
#include "tlm/AlertQueue.h"
#include "tlm/NumberCache.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orv {

class RecordingFiles;
class Services;
class TelemetryGrace;
class TlmFieldView;

// The four limits of a row as the checks compare them: in single precision for the real form,
// read as integers for the integer form; a limit whose text is empty or begins with "N" does
// not apply. Index 0 red low, 1 yellow low, 2 yellow high, 3 red high.
struct RowLimits {
    std::array<bool, 4> applies{};
    std::array<float, 4> real{};
    std::array<long long, 4> integer{};
    // The limit-state byte found for the field these limits were last checked for, so that a
    // page that keeps its limits between packets searches for it once.
    struct StateCache {
        std::uint64_t generation = ~std::uint64_t(0);
        int panel = -1, control = -1;
        std::uint8_t* state = nullptr;
        // The last check left no persistence count running: the same value checked again
        // would change nothing.
        bool atRest = false;
    };
    mutable StateCache cache;
};

class LimitChecker {
  public:
    // A persistence count above this is taken as this, so that P + 1 fits in a band's 64 values.
    static constexpr int kMaxPersistence = 60;
    // Messages are built in a fixed area; longer ones are cut.
    static constexpr std::size_t kMessageChars = 160;

    LimitChecker(Services& services, const TelemetryGrace& grace, const RecordingFiles& recording)
        : m_services(services), m_grace(grace), m_recording(recording) {}

    // Check one displayed value against the limits of the row looked up last (the caller looks
    // the point up right before). 0: coloured or within limits; -1: silent (grace period, still
    // counting, or a suppressed partner message).
    int CheckLimitsReal(int panel, int control, float value);
    int CheckLimitsInteger(int panel, int control, long long value);
    // The same with the limits of the row looked up last, read before (the pages keep them per
    // row, as the rows never change while the console runs).
    int CheckLimitsReal(int panel, int control, float value, const RowLimits& limits) {
        return check<float>(panel, control, value, limits);
    }
    int CheckLimitsInteger(int panel, int control, long long value, const RowLimits& limits) {
        return check<long long>(panel, control, value, limits);
    }
    RowLimits readLimits(const TlmFieldView& view);
    // Once the grace count is reached: "<mnemonic> NOT IN DATABASE" in red, on every call.
    void ReportMissingPoint(std::string_view mnemonic);
    // Once the grace count is reached: "<mnemonic> LIES OUTSIDE THE PACKET" in red, for a point
    // whose database row places it beyond the packet's end; it is not read.
    void ReportPointOutsidePacket(std::string_view mnemonic);
    // Code 'R' or 'Y': colours the field, logs "<label> <value text> RED|YEL" in that colour and
    // offers it to the e-mail body. Other codes do nothing.
    void ReportStatusAlarm(std::string_view label, char code, int panel, int control,
                           std::string_view valueText);
    void ColourStatusField(char code, int panel, int control);
    void QueueAlertText(std::string_view text);

    // The numbers of database columns, converted once per distinct text.
    NumberCache& numbers() { return m_numbers; }

    AlertQueue& alerts() { return m_alerts; }
    const AlertQueue& alerts() const { return m_alerts; }

    // Limit checks, missing-point reports and status alarms stay silent until the start-up
    // grace counter has reached the configured grace count.
    bool graceReached() const;
    int persistence() const;
    Spacecraft spacecraft() const;

  private:
    template <typename T> int check(int panel, int control, T value, const RowLimits& limits);
    void setBack(int panel, int control, Rgb colour);

    Services& m_services;
    const TelemetryGrace& m_grace;
    const RecordingFiles& m_recording;
    AlertQueue m_alerts;
    NumberCache m_numbers;
};

} // namespace orv
