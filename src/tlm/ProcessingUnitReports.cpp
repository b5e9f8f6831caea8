// The error report and the command counters of the processing-unit housekeeping packet, and the
// stale marking of its pages.

#include "app/Services.h"
#include "cmd/CommandVerification.h"
#include "tlm/FixedText.h"
#include "tlm/HousekeepingPacket.h"
#include "tlm/LimitChecker.h"
#include "tlm/ProcessingUnitFieldSteps.h"
#include "tlm/ProcessingUnitPages.h"

namespace orv {

using P = ui::PanelId;
using F = ProcessingUnitPages::Field;

void ProcessingUnitPages::errorReport(const Packet& p) {
    namespace S = ui::IDPU_SUMMARY;
    const int page = m_services.panel(P::IDPU_SUMMARY);
    const F codeField{page, S::IERRORCODE}, dataField{page, S::IERRORDATA},
        countField{page, S::IERRORCOUNT};
    Databases& db = m_services.databases();
    const int persistence = m_limits.persistence();

    const RowMemo* codeRow = lookup("IErrorCode");
    const bool codeFound = codeRow != nullptr;
    unsigned code = 0, count = 0;
    FixedText<40> unknown;
    std::string_view errorText;
    bool countReported = false;
    if (codeFound) {
        const int o = codeRow->byteOffset;
        code = p.B(o);
        const unsigned data = p.B(o + 1);
        count = p.B(o + 2);
        if (const std::string* text = db.ErrorTextForCode(code)) {
            errorText = *text;
        } else {
            char digits[16];
            formatUnsigned(digits, sizeof digits, code);
            unknown << "Unrecognized error " << digits;
            errorText = unknown.view();
        }

        if (count == 0) {
            m_lastErrorCount = 0;
            show(codeField, 0, "");
            show(countField, 0, "0");
            setBack(codeField, colors::White);
            setBack(countField, colors::White);
        } else if (code != 0 && int(count) != m_lastErrorCount) {
            // New errors: reported once the error persistence reaches P within one report.
            show(codeField, code, errorText);
            const bool grace = m_limits.graceReached();
            auto report = [&](std::string_view text) {
                if (!grace || m_errorPersistence != persistence) return;
                m_services.LogEvent(text, colors::Red);
                m_limits.QueueAlertText(text);
            };
            if (grace && m_errorPersistence < persistence) ++m_errorPersistence;
            report(errorText);
            char text[64];
            formatUnsigned(text, sizeof text, data);
            show(dataField, data, text);
            FixedText<64> message;
            message << "IErrorData = " << text;
            report(message.view());
            store("IErrorData", text);
            // Read only in some packets: looked up by name, outside the packet's fixed order.
            if (lookupByName("IErrorCount")) {
                const unsigned reported = p.B(view().byteOffset());
                formatUnsigned(text, sizeof text, reported);
                show(countField, reported, text);
                if (int(reported) != m_lastErrorCount) {
                    store("IErrorCount", text);
                    char added[24];
                    formatSigned(added, sizeof added, int(reported) - m_lastErrorCount);
                    message.clear();
                    message << "IErrorCount = " << text << " New Errors = " << added;
                    report(message.view());
                    m_lastErrorCount = int(reported);
                    m_errorPersistence = 0;
                }
            } else {
                countReported = true;
            }
        }
    }

    // Every packet: the count is checked (the error text takes its colour) and the data shown.
    if (const RowMemo* row = lookup("IErrorCount", !countReported)) {
        const unsigned reported = p.B(row->byteOffset);
        char text[16];
        formatUnsigned(text, sizeof text, reported);
        show(countField, reported, text);
        if (page > 0) m_limits.CheckLimitsInteger(page, countField.control, reported, row->limits);
        setBack(codeField, backOf(countField));
    }
    if (const RowMemo* row = lookup("IErrorData")) {
        const unsigned data = p.B(row->byteOffset);
        char text[16];
        formatUnsigned(text, sizeof text, data);
        store("IErrorData", text);
        show(dataField, data, text);
        if (page > 0) m_limits.CheckLimitsInteger(page, dataField.control, data, row->limits);
    }
    if (codeFound) {
        // A count of 0 leaves the error text cleared.
        if (count != 0) show(codeField, code, errorText);
        char text[16];
        formatUnsigned(text, sizeof text, code);
        store("IErrorCode", text);
    }
}

void ProcessingUnitPages::commandCounters(const Packet& p) {
    namespace S = ui::IDPU_SUMMARY;
    namespace V = ui::VERIFY;
    const int page = m_services.panel(P::IDPU_SUMMARY);
    const int verify = m_services.panel(P::VERIFY);
    Databases& db = m_services.databases();
    struct Unit {
        const char *count, *lastId, *lastSeq;
        int countField, idField, seqField;
    };
    static constexpr Unit kUnits[2] = {
        {"ICommandCount", "ICommandLastID", "ICommandLastSeq", S::ICOMMANDCOUNT, S::ICOMMANDLASTID,
         S::ICOMMANDLASTSEQ},
        {"PCommandCount", "PCommandLastID", "PCommandLastSeq", S::PCOMMANDCOUNT, S::PCOMMANDLASTID,
         S::PCOMMANDLASTSEQ},
    };
    // Configuration line 12 chooses whose counters feed command verification.
    const int chosen = m_services.config().showCommandCount != 0 ? 0 : 1;
    char text[32];
    for (int u = 0; u < 2; ++u) {
        const Unit& unit = kUnits[u];
        const bool feeds = u == chosen;
        if (const RowMemo* row = lookup(unit.count)) {
            const unsigned count = p.W(row->byteOffset);
            formatUnsigned(text, sizeof text, count);
            store(unit.count, text);
            show(F{page, unit.countField}, count, text);
            setBack(F{page, unit.countField}, colors::White);
            if (feeds) {
                m_report.commandCount = count;
                show(F{verify, V::HK_CMD_COUNT}, count, text);
            }
        }
        if (const RowMemo* row = lookup(unit.lastId)) {
            const unsigned id = p.B(row->byteOffset);
            formatUnsigned(text, sizeof text, id);
            store(unit.lastId, text);
            // Identifiers 0-127 stand for APIDs 200-27F, 128-255 for 300-37F.
            const long long number = id < 128 ? id + 512 : id + 640;
            const std::string& name = db.CommandNameForCode(number);
            show(F{page, unit.idField}, id, name);
            setBack(F{page, unit.idField}, colors::White);
            if (feeds) {
                m_report.lastId = int(id);
                m_report.lastName = name;
                show(F{verify, V::LAST_CMD_NAME}, id, name);
            }
        }
        if (const RowMemo* row = lookup(unit.lastSeq)) {
            const unsigned s = p.B(row->byteOffset);
            formatUnsigned(text, sizeof text, s);
            store(unit.lastSeq, text);
            if (feeds) {
                m_report.extendedSequence =
                    m_verification.extendSequence(int(s), m_report.commandCount);
                formatSigned(text, sizeof text, m_report.extendedSequence);
                show(F{verify, V::EXT_SEQ_COUNT}, m_report.extendedSequence, text);
            }
            const int shown = int(s) + m_verification.currentWrapOffset();
            formatSigned(text, sizeof text, shown);
            show(F{page, unit.seqField}, shown, text);
            setBack(F{page, unit.seqField}, colors::White);
        }
    }
    runCommandVerification();
}

void ProcessingUnitPages::markStale() {
    static constexpr P kPages[] = {
        P::IDPU_SUMMARY, P::IF_ENABLE,   P::IF_ACTIVE, P::TLM_ENABLE,  P::PTLM_ENABLE,
        P::SC_STATUS,    P::CODE_PAGE,   P::SEQ_MASK,  P::BURST,       P::DOOR,
        P::STEU,         P::STEU_STATUS, P::SWEA,      P::SWEA_STATUS, P::LUT,
        P::MAG,          P::PARTNER_HK,
    };
    // Every row colours itself again with the next packet, whatever its reading.
    forgetInputs();
    UserInterface& ui = m_services.ui();
    for (P id : kPages) {
        const int handle = m_services.panel(id);
        if (handle <= 0) continue;
        const int n = int(ui.panel(handle).controls.size());
        for (int c = 0; c < n; ++c) {
            const ControlKind kind = ui.control(handle, c).kind;
            if (kind == ControlKind::Numeric || kind == ControlKind::String)
                ui.SetCtrlAttribute(handle, c, CtrlAttr::BackColor, int(colors::Stale));
        }
    }
    // The temperature overview also shows SEP points; only this packet's copies are marked here.
    namespace T = ui::TEMPERATURES;
    static constexpr int kTemperatures[] = {
        T::IMAGTEMP,     T::ISTEUTEMP,  T::ISTEUDACTEMP, T::ISWEAMCPTEMP, T::ISTEDTEMP,
        T::ISWEADACTEMP, T::PTAC0_TSP,  T::PTAC2_TSP,    T::PTOF_HV0_TSP, T::PTOF_HV1_TSP,
        T::PS_C_0_TSP,   T::PS_C_1_TSP, T::PLVC0_TSP,    T::PLVC1_TSP,    T::PSSD_TC0,
        T::PSSD_TC1,     T::PSSD_TC2,
    };
    const int temps = m_services.panel(P::TEMPERATURES);
    if (temps > 0)
        for (int c : kTemperatures)
            ui.SetCtrlAttribute(temps, c, CtrlAttr::BackColor, int(colors::Stale));
}

} // namespace orv
