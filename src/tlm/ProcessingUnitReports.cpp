// The error report and the command counters of the processing-unit housekeeping packet.

#include "app/Services.h"
#include "cmd/CommandVerification.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageFieldSteps.h"
#include "tlm/ProcessingUnitPages.h"
#include "ui/panels/Cmdbox.h"

namespace orv {

using P = ui::PanelId;

// Rows: the code (its byte followed by the data and the count), then the data and the count.
void ProcessingUnitPages::errorReport(const PacketView& p, std::size_t at) {
    // The three rows are found by position, so the table must keep code, data and count together
    // in this order.
    const std::size_t dataAt = at + 1, countAt = at + 2;
    const std::string_view dataName = m_engine.row(dataAt).mnemonic;
    const std::string_view countName = m_engine.row(countAt).mnemonic;
    const Field codeField = m_engine.field(m_engine.row(at).fields.f[0]);
    const Field dataField = m_engine.field(m_engine.row(dataAt).fields.f[0]);
    const Field countField = m_engine.field(m_engine.row(countAt).fields.f[0]);
    Databases& db = m_services.databases();
    const int persistence = m_limits.persistence();

    const RowMemo* codeRow = m_engine.lookup(at);
    const bool codeFound = codeRow != nullptr;
    unsigned code = 0, count = 0;
    // Declared out here because errorText may point into it until the end of the function; inside
    // the branch that fills it, the view would dangle.
    FixedText<40> unknown;
    std::string_view errorText;
    bool countReported = false;
    if (codeFound) {
        // Data and count are taken here relative to the code's offset, whereas the blocks further
        // down use the offsets of their own rows.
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

        // A zero count also resets the remembered count, so the next error is measured from 0 even
        // if it brings the count back to its earlier value.
        if (count == 0) {
            m_lastErrorCount = 0;
            m_engine.show(codeField, 0, "");
            m_engine.show(countField, 0, "0");
            m_engine.setBack(codeField, colors::White);
            m_engine.setBack(countField, colors::White);
        } else if (code != 0 && int(count) != m_lastErrorCount) {
            // New errors: reported once the error persistence reaches P within one report.
            m_engine.show(codeField, code, errorText);
            const bool grace = m_limits.graceReached();
            // Logs and queues an alert only when the grace has been reached and the persistence
            // counter equals the configured one. The fields are shown either way.
            auto report = [&](std::string_view text) {
                if (!grace || m_errorPersistence != persistence) return;
                m_services.LogEvent(text, colors::Red);
                m_limits.QueueAlertText(text);
            };
            // Counted before the first report, so with a persistence of 1 the counter goes from 0
            // to 1 and the error text, data and count messages all go out in this packet.
            if (grace && m_errorPersistence < persistence) ++m_errorPersistence;
            report(errorText);
            char text[64];
            formatUnsigned(text, sizeof text, data);
            m_engine.show(dataField, data, text);
            FixedText<64> message;
            message << dataName << " = " << text;
            report(message.view());
            m_engine.storeByName(dataName, text);
            // Read only in some packets: looked up by name, outside the packet's fixed order.
            if (m_engine.lookupByName(countName)) {
                const unsigned reported = p.B(m_engine.view().byteOffset());
                formatUnsigned(text, sizeof text, reported);
                m_engine.show(countField, reported, text);
                if (int(reported) != m_lastErrorCount) {
                    m_engine.storeByName(countName, text);
                    char added[24];
                    // The count is made signed before the subtraction, so the difference can be
                    // negative. Going from 4 to 6 gives "New Errors = 2".
                    formatSigned(added, sizeof added, int(reported) - m_lastErrorCount);
                    message.clear();
                    message << countName << " = " << text << " New Errors = " << added;
                    report(message.view());
                    // Taking over the count keeps a following packet with the same count out of
                    // this branch, and the persistence starts again for the next change.
                    m_lastErrorCount = int(reported);
                    m_errorPersistence = 0;
                }
            } else {
                // Records that the lookup by name failed; the count row's lookup below is told so
                // through its second argument.
                countReported = true;
            }
        }
    }

    // Every packet: the count is checked (the error text takes its colour) and the data shown.
    if (const RowMemo* row = m_engine.lookup(countAt, !countReported)) {
        const unsigned reported = p.B(row->byteOffset);
        char text[16];
        formatUnsigned(text, sizeof text, reported);
        m_engine.show(countField, reported, text);
        // The limit checker is called directly here, so an unloaded page has to be ruled out
        // first.
        if (countField.panel > 0)
            m_limits.CheckLimitsInteger(countField.panel, countField.control, reported,
                                        row->limits);
        // Copied after the limit check, because that decides the colour of the count field. It
        // also replaces the white set above for a zero count.
        m_engine.setBack(codeField, m_engine.backOf(countField));
    }
    if (const RowMemo* row = m_engine.lookup(dataAt)) {
        const unsigned data = p.B(row->byteOffset);
        char text[16];
        formatUnsigned(text, sizeof text, data);
        m_engine.store(*row, text);
        m_engine.show(dataField, data, text);
        if (dataField.panel > 0)
            m_limits.CheckLimitsInteger(dataField.panel, dataField.control, data, row->limits);
    }
    // This also covers what the branch above passes over: an unchanged count, or code 0 with a
    // count other than 0, still gets its text shown. The value stored is the number of the code,
    // not its text.
    if (codeFound) {
        // A count of 0 leaves the error text cleared.
        if (count != 0) m_engine.show(codeField, code, errorText);
        char text[16];
        formatUnsigned(text, sizeof text, code);
        m_engine.store(*codeRow, text);
    }
}

// Rows: count, last identifier and last sequence of the unit, then the same of the partner.
void ProcessingUnitPages::commandCounters(const PacketView& p, std::size_t at) {
    namespace V = ui::VERIFY;
    const int verify = m_services.panel(P::VERIFY);
    Databases& db = m_services.databases();
    // Configuration line 12 chooses whose counters feed command verification.
    const int chosen = m_services.config().showCommandCount != 0 ? 0 : 1;
    char text[32];
    // The first pass takes rows at to at+2 for the unit, the second at+3 to at+5 for the partner.
    // Both are stored and shown on their own page fields, but only the chosen one fills the report
    // and the VERIFY panel.
    for (int u = 0; u < 2; ++u) {
        const std::size_t countAt = at + 3 * std::size_t(u), idAt = countAt + 1,
                          seqAt = countAt + 2;
        const bool feeds = u == chosen;
        if (const RowMemo* row = m_engine.lookup(countAt)) {
            const unsigned count = p.W(row->byteOffset);
            formatUnsigned(text, sizeof text, count);
            m_engine.store(*row, text);
            const Field f = m_engine.field(m_engine.row(countAt).fields.f[0]);
            m_engine.show(f, count, text);
            m_engine.setBack(f, colors::White);
            if (feeds) {
                // Set before the sequence row is handled, because extendSequence below takes this
                // count. If the count row is not found, it works with the count of an earlier
                // packet.
                m_report.commandCount = count;
                m_engine.show(Field{verify, V::HK_CMD_COUNT}, count, text);
            }
        }
        if (const RowMemo* row = m_engine.lookup(idAt)) {
            const unsigned id = p.B(row->byteOffset);
            formatUnsigned(text, sizeof text, id);
            m_engine.store(*row, text);
            // Identifiers 0-127 stand for APIDs 200-27F, 128-255 for 300-37F.
            const long long number = id < 128 ? id + 512 : id + 640;
            // Identifier 5 is looked up as 517 (0x205) and 130 as 770 (0x302). The field shows the
            // name but keeps the raw identifier as its number.
            const std::string& name = db.CommandNameForCode(number);
            const Field f = m_engine.field(m_engine.row(idAt).fields.f[0]);
            m_engine.show(f, id, name);
            m_engine.setBack(f, colors::White);
            if (feeds) {
                m_report.lastId = int(id);
                m_report.lastName = name;
                m_engine.show(Field{verify, V::LAST_CMD_NAME}, id, name);
            }
        }
        if (const RowMemo* row = m_engine.lookup(seqAt)) {
            const unsigned s = p.B(row->byteOffset);
            formatUnsigned(text, sizeof text, s);
            // The sequence is stored as received, without extension or offset. This has to come
            // first, since the buffer is reused for the extended number.
            m_engine.store(*row, text);
            if (feeds) {
                m_report.extendedSequence =
                    m_verification.extendSequence(int(s), m_report.commandCount);
                formatSigned(text, sizeof text, m_report.extendedSequence);
                m_engine.show(Field{verify, V::EXT_SEQ_COUNT}, m_report.extendedSequence, text);
            }
            // The wrap offset is added for both, so a sequence of 5 with an offset of 256 shows
            // 261. It is read after extendSequence has run for the chosen one; when the partner is
            // chosen, the unit's pass comes before that call and uses the offset as it stood.
            const int shown = int(s) + m_verification.currentWrapOffset();
            formatSigned(text, sizeof text, shown);
            const Field f = m_engine.field(m_engine.row(seqAt).fields.f[0]);
            m_engine.show(f, shown, text);
            m_engine.setBack(f, colors::White);
        }
    }
    // Runs after both passes, so the chosen count, identifier and sequence are in the report
    // whichever pass supplied them. It runs even when some rows were not found.
    runCommandVerification();
}

} // namespace orv
