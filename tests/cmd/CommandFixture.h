#pragma once
// A started console whose command link is a fake: writes are kept, replies are queued by hand,
// and the link can be made to refuse connecting or writing. The command database is a small one
// installed per test.

#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <deque>
#include <vector>

namespace orv::test {

class FakeCommandLink : public CommandLinkPort {
  public:
    bool open = true;
    bool connectSucceeds = true;
    int writeResult = 0; // 0: all bytes written; otherwise returned as is
    int reconnects = 0;
    int disconnects = 0;
    std::vector<std::vector<std::uint8_t>> written;
    std::deque<std::vector<std::uint8_t>> reads; // one entry per read call

    bool isOpen() const override { return open; }
    bool reconnect() override {
        ++reconnects;
        open = connectSucceeds;
        return open;
    }
    int write(const std::uint8_t* data, std::size_t size, int) override {
        if (writeResult != 0) return writeResult;
        written.emplace_back(data, data + size);
        return int(size);
    }
    int read(std::uint8_t* buffer, std::size_t maxBytes) override {
        if (reads.empty()) return 0;
        auto& r = reads.front();
        std::size_t n = std::min(maxBytes, r.size());
        std::copy(r.begin(), r.begin() + n, buffer);
        r.erase(r.begin(), r.begin() + n);
        if (r.empty()) reads.pop_front();
        return int(n);
    }
    void disconnect() override {
        ++disconnects;
        open = false;
    }
};

// A database with a plain command, a hazardous one, a nested macro and a row that names itself.
inline const char* kSmallCommandDatabase = "SMALL COMMAND CODES\n"
                                           "IDENTIFIER EXPANSION ;BYTES\n"
                                           "BASE 0x280 ;0 the unit\n"
                                           "CMD 0x280 5 ;1 a command\n"
                                           "NOP BASE 0 ;1 no operation\n"
                                           "RESET BASE 1 ;1 H reset\n"
                                           "DEEP NOP 7 ;1 a macro of a command\n"
                                           "LOOP LOOP ;0 names itself\n"
                                           "NAMETAG BASE 2 \"VN\" ;3\n";

class CommandFixture : public ConsoleFixture {
  protected:
    Console& startWithLink() {
        start();
        m_console->setCommandLink(&m_link);
        m_console->databases().setCommandDatabase(kSmallCommandDatabase);
        return *m_console;
    }
    void type(const std::string& text) {
        int cmd = panel(ui::PanelId::CMDPANEL);
        ui().SetCtrlVal(cmd, ui::CMDPANEL::CMD_LINE, text);
        ui().fireControlEvent({cmd, ui::CMDPANEL::CMD_LINE, EventKind::KeyPress, keys::Enter, 0});
    }
    std::string field() { return ui().GetCtrlString(ui::CMDPANEL::CMD_LINE); }
    // Puts a value into a field of the SCM header panel and commits it; MocHeader's result.
    int commit(int control, const std::string& value) {
        int scm = panel(ui::PanelId::SCM_HEADER);
        ui().SetCtrlVal(scm, control, value);
        return ui().fireControlEvent({scm, control, EventKind::Commit, 0, 0});
    }
    std::string scmField(ui::Ctrl<ui::PanelId::SCM_HEADER> control) {
        return ui().GetCtrlString(control);
    }
    // The packets of the last message written (after its 133-byte header).
    std::vector<std::uint8_t> lastPackets() {
        if (m_link.written.empty()) return {};
        auto& m = m_link.written.back();
        return std::vector<std::uint8_t>(m.begin() + 133, m.end());
    }
    int verifyCount() { return ui().GetNumListItems(ui::VERIFY::VERIFY_LIST); }
    void replyArr(int status) {
        std::vector<std::uint8_t> arr(69, ' ');
        std::string head = "ARR-0000550001"
                           "2014161172700";
        std::copy(head.begin(), head.end(), arr.begin());
        std::string s = std::to_string(1000 + status).substr(1);
        std::copy(s.begin(), s.end(), arr.begin() + 27);
        for (int i = 62; i < 69; ++i)
            arr[i] = std::uint8_t(i - 62);
        m_link.reads.push_back(arr);
        m_console->arr().dataReady(m_link);
    }

    FakeCommandLink m_link;
};

} // namespace orv::test
