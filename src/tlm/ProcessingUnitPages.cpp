#include "tlm/ProcessingUnitPages.h"

#include "app/Services.h"
#include "cmd/CommandVerification.h"
#include "db/Conversions.h"
#include "tlm/CountDecompression.h"
#include "tlm/FixedText.h"
#include "tlm/HousekeepingPacket.h"
#include "tlm/LimitChecker.h"
#include "tlm/ProcessingUnitFieldSteps.h"

#include <ctime>

namespace orv {

using P = ui::PanelId;
using F = ProcessingUnitPages::Field;

enum class ProcessingUnitPages::Kind {
    SupplyVoltage, // W, linear, "%.2f V"
    Ysi,           // W, YsiTemperature, "%.2f C"
    Rtd,           // W, RtdTemperature, "%.2f C"
    SteuCurrent,   // W, SteuCurrent of the linear value, "%.2f MA"
    SweaCurrent,   // W, SweaStedCurrent of the linear value, "%.2f MA"
    MagHeater,     // W, linear, "%.2f" and the units
    MagTemp,       // W, MagTemperature, "%.2f" and the units
    Counter,       // B, decimal, integer check
    Percentage,    // B, "%d %", integer check
    BitRate,       // B, linear, "%.2f bps"
    DoorTime,      // B, linear in single precision
    PollTime,      // W, gain only
    TimeJitter,    // B through the count-decompression table
    Version,       // B, decimal, no check
    ModeId,        // B, decimal, no check; white or stale by the new-software gate
    PartnerW,      // partner analog of W, B or W10 with the spacecraft's coefficients
    PartnerB,
    PartnerW10,
    PartnerZero,  // partner analog of B whose offset alone reads 0.00
    PartnerCount, // B, linear with columns 5 and 6, no decimals
};

namespace {

F at(const Services& c, P panel, int control) {
    return F{c.panel(panel), control};
}

} // namespace

// The bits of the packet a row's value is made of.
inline unsigned ProcessingUnitPages::reading(const Packet& p, Kind kind, int o) {
    switch (kind) {
    case Kind::SupplyVoltage:
    case Kind::Ysi:
    case Kind::Rtd:
    case Kind::SteuCurrent:
    case Kind::SweaCurrent:
    case Kind::MagHeater:
    case Kind::MagTemp:
    case Kind::PollTime:
    case Kind::PartnerW:
        return p.W(o);
    case Kind::PartnerW10:
        return p.W10(o);
    default:
        return p.B(o);
    }
}

namespace {} // namespace

ProcessingUnitPages::ProcessingUnitPages(Services& services, LimitChecker& limits,
                                         CommandVerification& verification)
    : m_services(services), m_limits(limits), m_verification(verification) {}

// ---- shared steps -------------------------------------------------------------------------

bool ProcessingUnitPages::lookupByName(std::string_view mnemonic, bool reportMissing) {
    m_lastRow = nullptr;
    if (m_services.databases().LookupTlmPoint(mnemonic) >= 0) {
        m_lastLookup = mnemonic;
        return true;
    }
    m_lastLookup = {};
    if (reportMissing) m_limits.ReportMissingPoint(mnemonic);
    return false;
}

ProcessingUnitPages::RowMemo* ProcessingUnitPages::lookupAfresh(std::string_view mnemonic,
                                                                bool reportMissing) {
    if (m_rowIndex == m_rows.size()) m_rows.emplace_back();
    RowMemo& r = m_rows[m_rowIndex++];
    r = RowMemo{};
    if (!lookupByName(mnemonic, reportMissing)) return nullptr;
    const TlmFieldView& v = view();
    NumberCache& numbers = m_limits.numbers();
    Databases& db = m_services.databases();
    r.generation = db.generation();
    r.name = mnemonic.data();
    r.nameSize = mnemonic.size();
    r.row = db.lastLookupRow();
    r.byteOffset = v.byteOffset();
    r.gain = numbers.atof(v.column(5));
    r.offset = numbers.atof(v.column(6));
    r.gainB = numbers.atof(v.column(14));
    r.offsetB = numbers.atof(v.column(15));
    r.limits = m_limits.readLimits(v);
    m_lastRow = &r;
    return &r;
}

void ProcessingUnitPages::beginPacket() {
    m_rowIndex = 0;
    const std::uint64_t generation = m_services.databases().generation();
    const bool grace = m_limits.graceReached();
    const Spacecraft sc = m_limits.spacecraft();
    const int persistence = m_limits.persistence();
    if (generation != m_seenGeneration || grace != m_seenGrace || sc != m_seenSpacecraft ||
        persistence != m_seenPersistence) {
        ++m_context;
        m_seenGeneration = generation;
        m_seenGrace = grace;
        m_seenSpacecraft = sc;
        m_seenPersistence = persistence;
    }
}

const TlmFieldView& ProcessingUnitPages::view() const {
    return m_services.databases().fieldView();
}

const TlmFieldView& ProcessingUnitPages::view(const RowMemo& r) const {
    return m_services.databases().telemetryRows().view(r.row);
}

void ProcessingUnitPages::store(std::string_view mnemonic, std::string_view text) {
    Databases& db = m_services.databases();
    // A value that did not change is not searched for again: the row just looked up holds it.
    if (m_lastRow && m_lastRow->nameSize == mnemonic.size() &&
        (m_lastRow->name == mnemonic.data() ||
         std::string_view(m_lastRow->name, m_lastRow->nameSize) == mnemonic)) {
        db.StoreCurrentValueAtRow(m_lastRow->row, text);
        return;
    }
    if (!m_lastRow && mnemonic == m_lastLookup && db.lastLookupRow() >= 0) {
        const std::string_view held = db.telemetryRows().entry(db.lastLookupRow()).value();
        if (held != text.substr(0, TlmDbEntry::kValueChars))
            db.StoreCurrentValueAtRow(db.lastLookupRow(), text);
        return;
    }
    db.StoreCurrentValue(mnemonic, text);
}

// A point shown in several fields is checked once per packet, so that its persistence counts
// packets; the other fields take the colour of the first.
bool ProcessingUnitPages::checkOrStale(Fields fields, bool gateOpen, bool integer, double value,
                                       const RowLimits& limits) {
    if (fields.n == 0) return true;
    if (!gateOpen) {
        for (int i = 0; i < fields.n; ++i)
            setBack(fields.f[i], colors::Stale);
        return true;
    }
    const Field first = fields.f[0];
    bool atRest = true;
    if (first.panel > 0 && first.control >= 0) {
        if (integer)
            m_limits.CheckLimitsInteger(first.panel, first.control, (long long)value, limits);
        else
            m_limits.CheckLimitsReal(first.panel, first.control, float(value), limits);
        atRest = limits.cache.atRest;
    }
    const Rgb colour = backOf(first);
    for (int i = 1; i < fields.n; ++i)
        setBack(fields.f[i], colour);
    return atRest;
}

void ProcessingUnitPages::valueRow(const Packet& p, std::string_view mnemonic, Kind kind,
                                   Fields fields, bool gateOpen, bool reportMissing) {
    RowMemo* found = lookup(mnemonic, reportMissing);
    if (!found) return;
    RowMemo& row = *found;
    const int o = row.byteOffset;
    // The currents are computed from other points' current values, not from their reading alone.
    const bool ownReading = kind != Kind::SteuCurrent && kind != Kind::SweaCurrent;
    const unsigned raw = reading(p, kind, o);
    const std::uint64_t inputs = raw | (std::uint64_t(gateOpen) << 32);
    if (ownReading && unchanged(row, inputs)) return;
    const TlmFieldView& v = view(row);
    Databases& db = m_services.databases();
    const double gain = row.gain;
    const double offset = row.offset;
    double value = 0;
    bool integer = false;
    bool check = true;
    enum class Style { Fixed2, Unsigned, General, Whole } style = Style::Fixed2;
    std::string_view suffix;    // after the number: units
    std::string_view separator; // between the number and column 7
    std::string_view units;
    switch (kind) {
    case Kind::SupplyVoltage:
        value = LinearValue(raw, gain, offset);
        suffix = " V";
        break;
    case Kind::Ysi:
        value = db.YsiTemperature(long(raw));
        suffix = " C";
        break;
    case Kind::Rtd:
        value = db.RtdTemperature(long(raw));
        suffix = " C";
        break;
    case Kind::SteuCurrent:
        value = db.SteuCurrent(float(LinearValue(raw, gain, offset)));
        suffix = " MA";
        break;
    case Kind::SweaCurrent:
        value = db.SweaStedCurrent(float(LinearValue(raw, gain, offset)));
        suffix = " MA";
        break;
    case Kind::MagHeater:
        value = LinearValue(raw, gain, offset);
        units = v.units();
        break;
    case Kind::MagTemp:
        value = db.MagTemperature(long(raw));
        units = v.units();
        break;
    case Kind::Counter:
    case Kind::Version:
    case Kind::ModeId:
        value = raw;
        integer = true;
        style = Style::Unsigned;
        check = kind == Kind::Counter;
        break;
    case Kind::Percentage:
        value = raw;
        integer = true;
        style = Style::Unsigned;
        suffix = " %";
        break;
    case Kind::BitRate:
        value = LinearValue(raw, gain, offset);
        suffix = " bps";
        break;
    case Kind::DoorTime:
        value = float(float(gain) * float(raw) + float(offset));
        break;
    case Kind::PollTime:
        value = gain * raw;
        style = Style::General;
        break;
    case Kind::TimeJitter:
        value = kCountDecompression[raw] * 0.0000152587;
        style = Style::General;
        break;
    case Kind::PartnerW:
    case Kind::PartnerB:
    case Kind::PartnerW10:
    case Kind::PartnerZero: {
        const Spacecraft sc = m_limits.spacecraft();
        if (sc == Spacecraft::None) {
            // No coefficients are chosen before a frame has named the spacecraft.
            for (int i = 0; i < fields.n; ++i)
                show(fields.f[i], 0, "----");
            remember(row, inputs, true);
            return;
        }
        const bool b = sc == Spacecraft::B;
        const double offsetB = row.offsetB;
        value = b ? LinearValue(raw, row.gainB, offsetB) : LinearValue(raw, gain, offset);
        // The zero rule: a reading of the offset alone, of either spacecraft, shows 0.00.
        if (kind == Kind::PartnerZero && (value == offset || value == offsetB)) value = 0;
        separator = " ";
        units = v.units();
        break;
    }
    case Kind::PartnerCount:
        value = LinearValue(raw, gain, offset);
        style = Style::Whole;
        separator = " ";
        units = v.units();
        break;
    }
    // The stored text is the shown text without its units.
    FixedText<80> text;
    switch (style) {
    case Style::Fixed2:
        text.append([&](char* out, std::size_t room) { return formatFixed2(out, room, value); });
        break;
    case Style::Unsigned:
        text.append([&](char* out, std::size_t room) {
            return formatUnsigned(out, room, (unsigned long long)value);
        });
        break;
    case Style::General:
        text.append([&](char* out, std::size_t room) { return formatGeneral(out, room, value); });
        break;
    case Style::Whole:
        text.append([&](char* out, std::size_t room) {
            // Whole numbers, the common case, without the general conversion.
            if (value == std::floor(value) && std::fabs(value) < 1e15 && room > 1) {
                const std::size_t sign = std::signbit(value) ? 1 : 0;
                if (sign) out[0] = '-';
                return sign + formatUnsigned(out + sign, room - sign,
                                             (unsigned long long)std::fabs(value));
            }
            return formatFixed(out, room, value, 0);
        });
        break;
    }
    const std::string_view storedText = text.view();
    text << suffix << separator << units;
    store(mnemonic, storedText);
    for (int i = 0; i < fields.n; ++i)
        show(fields.f[i], value, text.view());
    if (kind == Kind::ModeId) {
        for (int i = 0; i < fields.n; ++i)
            setBack(fields.f[i], gateOpen ? colors::White : colors::Stale);
        remember(row, inputs, true);
        return;
    }
    if (!check) {
        for (int i = 0; i < fields.n; ++i)
            setBack(fields.f[i], colors::White);
        remember(row, inputs, true);
        return;
    }
    remember(row, inputs, checkOrStale(fields, gateOpen, integer, value, row.limits));
}

// ---- the packet ---------------------------------------------------------------------------

void ProcessingUnitPages::ProcessUnitHousekeeping(const std::uint8_t* packet) {
    if (!packet) return;
    const Packet p(packet, kPacketBytes);
    beginPacket();
    const Services& c = m_services;
    auto one = [&](P panel, int control) { return Fields{{at(c, panel, control)}, 1}; };
    auto two = [&](P p1, int c1, P p2, int c2) {
        return Fields{{at(c, p1, c1), at(c, p2, c2)}, 2};
    };
    auto three = [&](P p1, int c1, P p2, int c2, P p3, int c3) {
        return Fields{{at(c, p1, c1), at(c, p2, c2), at(c, p3, c3)}, 3};
    };
    namespace S = ui::IDPU_SUMMARY;
    namespace STEU = ui::STEU;
    namespace SWEA = ui::SWEA;
    namespace T = ui::TEMPERATURES;

    interfaceEnables(p);     // 1
    interfaceActive(p);      // 2
    digitalStatus(p, true);  // 3
    digitalStatus(p, false); // 4
    packetTime(p);           // 5
    sampleTime(p);           // 6
    softwareVersion(p);      // 7
    valueRow(p, "IHardwareVersion", Kind::Version, one(P::IDPU_SUMMARY, S::IHARDWAREVERSION), true);
    valueRow(p, "IPollTimeMax", Kind::PollTime, one(P::IDPU_SUMMARY, S::IPOLLTIMEMAX), true);
    valueRow(p, "IPollTimeAvg", Kind::PollTime, one(P::IDPU_SUMMARY, S::IPOLLTIMEAVG), true);
    valueRow(p, "ITimeJitter", Kind::TimeJitter, one(P::IDPU_SUMMARY, S::ITIMEJITTER), true);
    errorReport(p);     // 11
    commandCounters(p); // 12
    valueRow(p, "IVANTOR_SSR", Kind::Percentage, one(P::IDPU_SUMMARY, S::IVANTOR_SSR), true);
    valueRow(p, "IQUELDAR_SSR", Kind::Percentage, one(P::IDPU_SUMMARY, S::IQUELDAR_SSR), true);
    spacecraftStatus(p); // 14
    valueRow(p, "IBootSelect", Kind::Counter, one(P::IDPU_SUMMARY, S::IBOOTSELECT), true);
    valueRow(p, "ICodePage", Kind::Counter, one(P::IDPU_SUMMARY, S::ICODEPAGE), true);
    codePageStatus(p);          // 16
    sequenceRunning(p);         // 17
    sequenceMask(p);            // 18
    telemetryEnables(p);        // 19
    partnerTelemetryEnables(p); // 20
    valueRow(p, "IMaxVANTORQ", Kind::Counter, one(P::IDPU_SUMMARY, S::IMAXVANTORQ), true);
    valueRow(p, "IMaxQUELDARQ", Kind::Counter, one(P::IDPU_SUMMARY, S::IMAXQUELDARQ), true);
    valueRow(p, "IVANTORBitrate", Kind::BitRate, one(P::IDPU_SUMMARY, S::IVANTORBITRATE), true);
    valueRow(p, "IQUELDARBitrate", Kind::BitRate, one(P::IDPU_SUMMARY, S::IQUELDARBITRATE), true);

    const bool sw = m_newSoftware;
    namespace B = ui::BURST;
    namespace D = ui::DOOR;
    valueRow(p, "IBurstModeID", Kind::Counter, one(P::BURST, B::IBURSTMODEID), sw);
    valueRow(p, "IBurstCurCriteria", Kind::Counter, one(P::BURST, B::IBURSTCURCRITERIA), sw);
    valueRow(p, "ISTEUDoorCount", Kind::Counter, one(P::DOOR, D::ISTEUDOORCOUNT), sw);
    valueRow(p, "ISTEUDoorStart", Kind::DoorTime, one(P::DOOR, D::ISTEUDOORSTART), sw);
    valueRow(p, "ISTEUDoorDone", Kind::DoorTime, one(P::DOOR, D::ISTEUDOORDONE), sw);
    valueRow(p, "ISTEDDoorCount", Kind::Counter, one(P::DOOR, D::ISTEDDOORCOUNT), sw);
    valueRow(p, "ISTEDDoorStart", Kind::DoorTime, one(P::DOOR, D::ISTEDDOORSTART), sw);
    valueRow(p, "ISTEDDoorDone", Kind::DoorTime, one(P::DOOR, D::ISTEDDOORDONE), sw);
    autoLut(p); // 28
    valueRow(p, "ISTEModeID", Kind::ModeId, one(P::SWEA, SWEA::ISTEMODEID), sw, false);
    valueRow(p, "ISWEAModeID", Kind::ModeId, one(P::SWEA, SWEA::ISWEAMODEID), sw, false);
    valueRow(p, "IBurstSavePage", Kind::Counter, one(P::BURST, B::IBURSTSAVEPAGE), sw);
    valueRow(p, "IBurstSendPage", Kind::Counter, one(P::BURST, B::IBURSTSENDPAGE), sw);
    valueRow(p, "IBurstBestCriteria", Kind::Counter, one(P::BURST, B::IBURSTBESTCRITERIA), sw);
    magHousekeeping(p); // 31

    const bool steu = steuGate();
    const bool swea = sweaGate();
    valueRow(p, "IMAGHeater", Kind::MagHeater,
             two(P::STEU, STEU::IMAGHEATER, P::MAG, ui::MAG::IMAGHEATER), steu);
    valueRow(
        p, "IMAGTemp", Kind::MagTemp,
        three(P::STEU, STEU::IMAGTEMP, P::MAG, ui::MAG::IMAGTEMP, P::TEMPERATURES, T::IMAGTEMP),
        steu);
    valueRow(p, "ISTEUTemp", Kind::Rtd,
             two(P::STEU, STEU::ISTEUTEMP, P::TEMPERATURES, T::ISTEUTEMP), steu);
    valueRow(p, "ISTEUDACTemp", Kind::Ysi,
             two(P::STEU, STEU::ISTEUDACTEMP, P::TEMPERATURES, T::ISTEUDACTEMP), steu);
    valueRow(p, "ISTEUVCCA", Kind::SupplyVoltage, one(P::STEU, STEU::ISTEUVCCA), steu);
    valueRow(p, "ISTEU5VD", Kind::SupplyVoltage, one(P::STEU, STEU::ISTEU5VD), steu);
    valueRow(p, "ISTEUVCC1", Kind::SupplyVoltage, one(P::STEU, STEU::ISTEUVCC1), steu);
    valueRow(p, "ISTEU5VA", Kind::SupplyVoltage, one(P::STEU, STEU::ISTEU5VA), steu);
    valueRow(p, "ISTEU12V", Kind::SupplyVoltage, one(P::STEU, STEU::ISTEU12V), steu);

    // The plate and analyzer high voltages are judged only while their enable bits are set.
    auto indicator = [&](int control) {
        const int panel = c.panel(P::SWEA_STATUS);
        return panel > 0 && m_services.ui().GetCtrlNumber(panel, control) == 1.0;
    };
    valueRow(p, "ISWEAMCP", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEAMCP),
             swea && indicator(ui::SWEA_STATUS::MCPHVENB));
    valueRow(p, "ISWEANR5V", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEANR5V),
             swea && indicator(ui::SWEA_STATUS::NRHVENB));
    valueRow(p, "ISWEAAnal", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEAANAL), swea);
    valueRow(p, "ISWEADefl1", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEADEFL1), swea);
    valueRow(p, "ISWEADefl2", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEADEFL2), swea);
    valueRow(p, "ISWEAV0", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEAV0), swea);
    valueRow(p, "ISWEAGND", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEAGND), swea);
    valueRow(p, "ISWEAMCPTemp", Kind::Ysi,
             two(P::SWEA, SWEA::ISWEAMCPTEMP, P::TEMPERATURES, T::ISWEAMCPTEMP), swea);
    valueRow(p, "ISTEDTemp", Kind::Rtd,
             two(P::SWEA, SWEA::ISTEDTEMP, P::TEMPERATURES, T::ISTEDTEMP), swea);
    valueRow(p, "ISWEADACTemp", Kind::Ysi,
             two(P::SWEA, SWEA::ISWEADACTEMP, P::TEMPERATURES, T::ISWEADACTEMP), swea);
    valueRow(p, "ISWEASTEDVCCA", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEASTEDVCCA), swea);
    valueRow(p, "ISWEASTED5VD", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEASTED5VD), swea);
    valueRow(p, "ISWEASTEDVCC1", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEASTEDVCC1), swea);
    valueRow(p, "ISWEASTE5VA", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEASTE5VA), swea);
    valueRow(p, "ISWEASTE12V", Kind::SupplyVoltage, one(P::SWEA, SWEA::ISWEASTE12V), swea);
    valueRow(p, "ISTEUCur", Kind::SteuCurrent, one(P::STEU, STEU::ISTEUCUR), steu);
    valueRow(p, "ISWEASTEDCur", Kind::SweaCurrent, one(P::SWEA, SWEA::ISWEASTEDCUR), swea);

    partnerRows(p); // 45-56
}

// ---- the partner unit ---------------------------------------------------------------------

void ProcessingUnitPages::partnerRows(const Packet& p) {
    namespace H = ui::PARTNER_HK;
    namespace T = ui::TEMPERATURES;
    const Services& c = m_services;
    const bool gate = partnerInterfaceGate();
    auto hk = [&](int control) { return Fields{{at(c, P::PARTNER_HK, control)}, 1}; };
    auto hkT = [&](int control, int temp) {
        return Fields{{at(c, P::PARTNER_HK, control), at(c, P::TEMPERATURES, temp)}, 2};
    };
    struct Point {
        const char* mnemonic;
        int control;
    };
    static constexpr Point kAnalogW[] = {
        {"PLVC_-12V", H::PLVC_M12V},
        {"PLVC_-5V", H::PLVC_M5V},
        {"PESA_VM_POS", H::PESA_VM_POS},
        {"PDFL_1_VM", H::PDFL_1_VM},
        {"PDFL_1_TAP", H::PDFL_1_TAP},
        {"PDFL_2_VM", H::PDFL_2_VM},
        {"PDFL_2_TAP", H::PDFL_2_TAP},
        {"PLVC_+2.5VB", H::PLVC_P2_5VB},
        {"PPAC_CM_DC", H::PPAC_CM_DC},
        {"PLVC_+12V", H::PLVC_P12V},
        {"PLVC_+2.5VA", H::PLVC_P2_5VA},
        {"PLVC_+5V", H::PLVC_P5V},
        {"PADC_AVDD", H::PADC_AVDD},
        {"PADC_DVDD", H::PADC_DVDD},
        {"PPAC_VM", H::PPAC_VM},
        {"PCAL_VREF", H::PCAL_VREF},
        {"PPAC_CM_AC", H::PPAC_CM_AC},
        {"PMCP_VM", H::PMCP_VM},
        {"PMCP_CM_DC", H::PMCP_CM_DC},
        {"PMCP_CM_AC", H::PMCP_CM_AC},
        {"PSSD_CM_DC", H::PSSD_CM_DC},
        {"PS_CH_VM", H::PS_CH_VM},
        {"PS_CH_VM_TAP", H::PS_CH_VM_TAP},
        {"PS_CH_CM_DC", H::PS_CH_CM_DC},
        {"PESA_VM_NEG", H::PESA_VM_NEG},
        {"PESA_CM_DC", H::PESA_CM_DC},
        {"PDFL_1_CM_DC", H::PDFL_1_CM_DC},
        {"PDFL_2_CM_DC", H::PDFL_2_CM_DC},
        {"PLVC_+2.5VB_IMON", H::PLVC_P2_5VB_IMON},
        {"PLVC_+12V_IMON", H::PLVC_P12V_IMON},
        {"PLVC_-12V_IMON", H::PLVC_M12V_IMON},
        {"PLVC_+5V_IMON", H::PLVC_P5V_IMON},
        {"PLVC_-5V_IMON", H::PLVC_M5V_IMON},
        {"PLVC_+2.5VA_IMON", H::PLVC_P2_5VA_IMON},
        {"PSSD_VM", H::PSSD_VM},
    };
    for (const Point& pt : kAnalogW)
        valueRow(p, pt.mnemonic, Kind::PartnerW, hk(pt.control), gate);

    static constexpr Point kCounts[] = {{"PPLUG_ID", H::PPLUG_ID},
                                        {"PADC_LU_FLAG", H::PADC_LU_FLAG},
                                        {"PDAC_STATUS", H::PDAC_STATUS},
                                        {"PADC_LU_CTR", H::PADC_LU_CTR}};
    for (const Point& pt : kCounts)
        valueRow(p, pt.mnemonic, Kind::PartnerCount, hk(pt.control), gate);

    valueRow(p, "PRA_E0", Kind::PartnerB, hk(H::PRA_E0), gate);
    valueRow(p, "PRA_E1", Kind::PartnerB, hk(H::PRA_E1), gate);
    valueRow(p, "PTAC0_TSP", Kind::PartnerB, hkT(H::PTAC0_TSP, T::PTAC0_TSP), gate);
    valueRow(p, "PTAC2_TSP", Kind::PartnerB, hkT(H::PTAC2_TSP, T::PTAC2_TSP), gate);
    valueRow(p, "PSB0_TSP", Kind::PartnerZero, hk(H::PSB0_TSP), gate);
    valueRow(p, "PSB1_TSP", Kind::PartnerZero, hk(H::PSB1_TSP), gate);
    static constexpr Point kTemps[] = {
        {"PTOF_HV0_TSP", H::PTOF_HV0_TSP}, {"PTOF_HV1_TSP", H::PTOF_HV1_TSP},
        {"PS_C_0_TSP", H::PS_C_0_TSP},     {"PS_C_1_TSP", H::PS_C_1_TSP},
        {"PLVC0_TSP", H::PLVC0_TSP},       {"PLVC1_TSP", H::PLVC1_TSP}};
    static constexpr int kTempFields[] = {T::PTOF_HV0_TSP, T::PTOF_HV1_TSP, T::PS_C_0_TSP,
                                          T::PS_C_1_TSP,   T::PLVC0_TSP,    T::PLVC1_TSP};
    for (int i = 0; i < 6; ++i)
        valueRow(p, kTemps[i].mnemonic, Kind::PartnerB, hkT(kTemps[i].control, kTempFields[i]),
                 gate);

    ssdStatus(p); // 51
    valueRow(p, "PSSD_V_POS_ANALOG", Kind::PartnerW10, hk(H::PSSD_V_POS_ANALOG), gate);
    valueRow(p, "PSSD_V_NEG_ANALOG", Kind::PartnerW10, hk(H::PSSD_V_NEG_ANALOG), gate);
    valueRow(p, "PSSD_HV_BIAS", Kind::PartnerW10, hk(H::PSSD_HV_BIAS), gate);
    const bool ssd = gate && m_ssdGate;
    valueRow(p, "PSSD_TC0", Kind::PartnerW10, hkT(H::PSSD_TC0, T::PSSD_TC0), ssd);
    valueRow(p, "PSSD_TC1", Kind::PartnerW10, hkT(H::PSSD_TC1, T::PSSD_TC1), ssd);
    valueRow(p, "PSSD_TC2", Kind::PartnerW10, hkT(H::PSSD_TC2, T::PSSD_TC2), ssd);
    valueRow(p, "PSSD_V_POS_DIG", Kind::PartnerW10, hk(H::PSSD_V_POS_DIG), gate);
    valueRow(p, "BLK_ID", Kind::PartnerCount,
             Fields{{at(c, P::PARTNER_HK, H::BLK_ID), at(c, P::PARTNER_HK, H::BLK_ID_2)}, 2}, gate);
    valueRow(p, "PADC0_AGND", Kind::PartnerB, hk(H::PADC0_AGND), gate);
    valueRow(p, "PADC1_AGND", Kind::PartnerB, hk(H::PADC1_AGND), gate);
    valueRow(p, "PADC0_VREF", Kind::PartnerB, hk(H::PADC0_VREF), gate);
    valueRow(p, "PADC1_VREF", Kind::PartnerB, hk(H::PADC1_VREF), gate);
}

void ProcessingUnitPages::ssdStatus(const Packet& p) {
    m_ssdGate = false;
    RowMemo* row = lookup("PSSD_STATUS");
    if (!row) return;
    const unsigned raw = p.W(row->byteOffset);
    const long value = long(LinearValue(raw, row->gain, row->offset));
    m_ssdGate = value == 0x8A10;
    const bool gate = partnerInterfaceGate();
    const std::uint64_t inputs = raw | (std::uint64_t(gate) << 16);
    if (unchanged(*row, inputs)) return;
    FixedText<64> text;
    char hex[24], stored[24];
    formatHex(hex, sizeof hex, (unsigned long)value & 0xFFFFFFFFul, 4);
    text << hex << " " << view(*row).units();
    formatSigned(stored, sizeof stored, value);
    store("PSSD_STATUS", stored);
    const F f = at(m_services, P::PARTNER_HK, ui::PARTNER_HK::PSSD_STATUS);
    show(f, double(value), text.view());
    remember(*row, inputs, checkOrStale(Fields{{f}, 1}, gate, false, double(value), row->limits));
}

// ---- special rows ---------------------------------------------------------------------------

void ProcessingUnitPages::packetTime(const Packet& p) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const RowMemo* seconds = lookup("UTCs");
    if (!seconds) return;
    const long long t = (long long)p.T(seconds->byteOffset) + m_services.config().timeOffset;
    // "YYYY MON DD HH:MM:SS", the day padded with a blank, then the fraction's point and digits.
    FixedText<96> text;
    const std::time_t tt = std::time_t(t);
    std::tm tm{};
    if (gmtime_r(&tt, &tm)) {
        char year[24], clock[12];
        formatSigned(year, sizeof year, (long long)tm.tm_year + 1900);
        char day[3] = {tm.tm_mday < 10 ? ' ' : char('0' + tm.tm_mday / 10),
                       char('0' + tm.tm_mday % 10), '\0'};
        char* c = putTwoDigits(clock, tm.tm_hour);
        *c++ = ':';
        c = putTwoDigits(c, tm.tm_min);
        *c++ = ':';
        c = putTwoDigits(c, tm.tm_sec);
        *c = '\0';
        text << year << " " << kMonths[tm.tm_mon % 12] << " " << day << " " << clock;
    }
    char stored[32];
    formatUnsigned(stored, sizeof stored, (unsigned long long)t);
    store("UTCs", stored);
    if (const RowMemo* fraction = lookup("UTCf")) {
        char digits[40];
        const std::size_t n =
            formatFixed2(digits, sizeof digits, fraction->gain * p.W(fraction->byteOffset));
        store("UTCf", digits);
        // The point and the digits after it, at most seven characters.
        text << std::string_view(digits + 1, n > 8 ? 7 : n - 1);
    }
    const F f = at(m_services, P::IDPU_SUMMARY, ui::IDPU_SUMMARY::UTCS);
    show(f, 0, text.view());
    setBack(f, colors::White);
}

void ProcessingUnitPages::sampleTime(const Packet& p) {
    const RowMemo* row = lookup("ISampleTime");
    if (!row) return;
    const unsigned v = p.W(row->byteOffset);
    const int hh = int(v >> 12), mm = int((v >> 6) & 63), ss = int(v & 63);
    char text[16], stored[16];
    char* t = putTwoDigits(text, hh);
    *t++ = ':';
    t = putTwoDigits(t, mm);
    *t++ = ':';
    t = putTwoDigits(t, ss);
    *t = '\0';
    formatUnsigned(stored, sizeof stored, v);
    store("ISampleTime", stored);
    const F f = at(m_services, P::IDPU_SUMMARY, ui::IDPU_SUMMARY::ISAMPLETIME);
    show(f, v, text);
    setBack(f, colors::White);
    // Seconds going back mean a new minute began; the next packet's activity latches use it.
    m_minuteFlag = ss < m_previousSeconds;
    m_previousSeconds = ss;
}

void ProcessingUnitPages::softwareVersion(const Packet& p) {
    const F f = at(m_services, P::IDPU_SUMMARY, ui::IDPU_SUMMARY::ISOFTWAREVERSION);
    RowMemo* row = lookup("ISoftwareVersion");
    if (!row) return;
    const unsigned version = p.B(row->byteOffset);
    m_newSoftware = version > 19;
    if (unchanged(*row, version)) return;
    char text[16];
    formatUnsigned(text, sizeof text, version);
    store("ISoftwareVersion", text);
    show(f, version, text);
    remember(*row, version, checkOrStale(Fields{{f}, 1}, true, true, version, row->limits));
}

void ProcessingUnitPages::sequenceRunning(const Packet& p) {
    RowMemo* row = lookup("ICmdSeqRunning");
    if (!row) return;
    const unsigned n = p.B(row->byteOffset);
    const std::uint64_t inputs = n | (std::uint64_t(m_newSoftware) << 8);
    if (unchanged(*row, inputs)) return;
    char stored[16];
    formatUnsigned(stored, sizeof stored, n);
    store("ICmdSeqRunning", stored);
    const F f = at(m_services, P::IDPU_SUMMARY, ui::IDPU_SUMMARY::ICMDSEQRUNNING);
    if (n == 32)
        show(f, n, "No Command Sequence Running");
    else if (n < 32)
        show(f, n, m_services.databases().sequences().SequenceName(int(n)));
    else
        show(f, n, stored);
    remember(*row, inputs, checkOrStale(Fields{{f}, 1}, m_newSoftware, true, n, row->limits));
}

void ProcessingUnitPages::sequenceMask(const Packet& p) {
    RowMemo* row = lookup("ICmdSeqMask");
    if (!row) return;
    const std::uint32_t m = p.L(row->byteOffset);
    const std::uint64_t inputs = m | (std::uint64_t(m_newSoftware) << 32);
    if (unchanged(*row, inputs)) return;
    char text[16];
    formatHex(text, sizeof text, m, 8);
    store("ICmdSeqMask", text);
    const Rgb colour = m_newSoftware ? colors::White : colors::Stale;
    const F summary = at(m_services, P::IDPU_SUMMARY, ui::IDPU_SUMMARY::ICMDSEQMASK);
    show(summary, m, text);
    setBack(summary, colour);
    static constexpr int kBits[32] = {
        ui::SEQ_MASK::MASK_BIT_31, ui::SEQ_MASK::MASK_BIT_30, ui::SEQ_MASK::MASK_BIT_29,
        ui::SEQ_MASK::MASK_BIT_28, ui::SEQ_MASK::MASK_BIT_27, ui::SEQ_MASK::MASK_BIT_26,
        ui::SEQ_MASK::MASK_BIT_25, ui::SEQ_MASK::MASK_BIT_24, ui::SEQ_MASK::MASK_BIT_23,
        ui::SEQ_MASK::MASK_BIT_22, ui::SEQ_MASK::MASK_BIT_21, ui::SEQ_MASK::MASK_BIT_20,
        ui::SEQ_MASK::MASK_BIT_19, ui::SEQ_MASK::MASK_BIT_18, ui::SEQ_MASK::MASK_BIT_17,
        ui::SEQ_MASK::MASK_BIT_16, ui::SEQ_MASK::MASK_BIT_15, ui::SEQ_MASK::MASK_BIT_14,
        ui::SEQ_MASK::MASK_BIT_13, ui::SEQ_MASK::MASK_BIT_12, ui::SEQ_MASK::MASK_BIT_11,
        ui::SEQ_MASK::MASK_BIT_10, ui::SEQ_MASK::MASK_BIT_9,  ui::SEQ_MASK::MASK_BIT_8,
        ui::SEQ_MASK::MASK_BIT_7,  ui::SEQ_MASK::MASK_BIT_6,  ui::SEQ_MASK::MASK_BIT_5,
        ui::SEQ_MASK::MASK_BIT_4,  ui::SEQ_MASK::MASK_BIT_3,  ui::SEQ_MASK::MASK_BIT_2,
        ui::SEQ_MASK::MASK_BIT_1,  ui::SEQ_MASK::MASK_BIT_0};
    const int page = m_services.panel(P::SEQ_MASK);
    const std::uint64_t changed = changedBits(*row, inputs, 0xFFFFFFFFu);
    for (int i = 0; i < 32; ++i) {
        if (!((changed >> (31 - i)) & 1u)) continue;
        const unsigned bit = (m >> (31 - i)) & 1u;
        show(F{page, kBits[i]}, bit, bit ? "1" : "0");
        setBack(F{page, kBits[i]}, colour);
    }
    remember(*row, inputs, true);
}

void ProcessingUnitPages::autoLut(const Packet& p) {
    RowMemo* row = lookup("IAutoLUT");
    if (!row) return;
    const unsigned v = p.B(row->byteOffset);
    const std::uint64_t inputs = v | (std::uint64_t(m_newSoftware) << 8);
    if (unchanged(*row, inputs)) return;
    char text[16], stored[16];
    formatHex(text, sizeof text, v, 4);
    formatUnsigned(stored, sizeof stored, v);
    store("IAutoLUT", stored);
    const Rgb colour = m_newSoftware ? colors::White : colors::Stale;
    const F f = at(m_services, P::SWEA, ui::SWEA::IAUTOLUT);
    show(f, v, text);
    setBack(f, colour);
    static constexpr int kBits[] = {ui::LUT::BIT_7, ui::LUT::BIT_6, ui::LUT::BIT_5, ui::LUT::BIT_4,
                                    ui::LUT::BIT_3, ui::LUT::BIT_2, ui::LUT::BIT_1, ui::LUT::BIT_0};
    const int page = m_services.panel(P::LUT);
    const std::uint64_t changed = changedBits(*row, inputs, 0xFFu);
    for (int i = 0; i < 8; ++i) {
        if (!((changed >> (7 - i)) & 1u)) continue;
        const unsigned bit = (v >> (7 - i)) & 1u;
        show(F{page, kBits[i]}, bit, bit ? "1" : "0");
        // The fourth indicator keeps its background.
        if (i != 3) setBack(F{page, kBits[i]}, colour);
    }
    remember(*row, inputs, true);
}

void ProcessingUnitPages::runCommandVerification() {
    // Once per packet, after the partner command rows: the report against the packets sent.
    m_verification.VerifyCommandCount(m_report);
}

} // namespace orv
