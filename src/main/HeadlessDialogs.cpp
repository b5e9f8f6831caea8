/*
 * Answers the console's dialogs from a queue of prepared strings and prints what was shown and
 * chosen. Each dialog function first passes through holdIfAsked, which may keep it open in a
 * nested event loop until release() is called, and only then takes its answer, so an answer queued
 * during the hold still counts. With no answer left, questions come out as no, cancel or an empty
 * text.
 */
#include "main/HeadlessDialogs.h"

#include "main/HeadlessText.h"

#include <QtCore/QEventLoop>

namespace orv {

bool HeadlessDialogs::next(std::string& answer) {
    if (m_answers.empty()) return false;
    answer = std::move(m_answers.front());
    m_answers.pop_front();
    return true;
}

// The flag is cleared first, so a hold applies to one dialog only.
void HeadlessDialogs::holdIfAsked(const char* kind, std::string_view title) {
    if (!m_holdNext) return;
    m_holdNext = false;
    std::fprintf(m_out, "HELD %s %s\n", kind, quoted(title).c_str());
    std::fflush(m_out);
    // With input already waiting or ended, perhaps nothing more would come to end the loop.
    if (inputWaiting && inputWaiting()) return;
    QEventLoop loop;
    m_hold = &loop;
    loop.exec();
    // Cleared before the callback, because the harness schedules nothing while holding() is true.
    m_hold = nullptr;
    if (released) released();
}

void HeadlessDialogs::release() {
    if (m_hold) m_hold->quit();
}

void HeadlessDialogs::print(const char* kind, std::string_view title, std::string_view text,
                            const std::string& answer) {
    std::fprintf(m_out, "DIALOG %s %s %s -> %s\n", kind, quoted(title).c_str(),
                 quoted(text).c_str(), answer.c_str());
    std::fflush(m_out);
}

void HeadlessDialogs::message(std::string_view title, std::string_view text) {
    holdIfAsked("message", title);
    print("message", title, text, "ok");
}

bool HeadlessDialogs::confirm(std::string_view title, std::string_view text) {
    holdIfAsked("confirm", title);
    std::string a;
    bool yes = next(a) && (a == "yes" || a == "ok");
    print("confirm", title, text, yes ? "yes" : "no");
    return yes;
}

std::string HeadlessDialogs::prompt(std::string_view title, std::string_view text, int maxLength) {
    holdIfAsked("prompt", title);
    std::string a;
    // "ok" accepts the prompt with nothing typed, so it gives an empty text, as "cancel" does.
    if (!next(a) || a == "cancel" || a == "ok") a.clear();
    // The limit counts bytes, and 0 or less means none: with 4, "abcdef" becomes "abcd".
    if (maxLength > 0 && a.size() > std::size_t(maxLength)) a.resize(maxLength);
    print("prompt", title, text, quoted(a));
    return a;
}

FileSelection HeadlessDialogs::selectFile(std::string_view directory, std::string_view pattern,
                                          std::string_view title, bool save,
                                          std::string_view suggestedName) {
    holdIfAsked("file", title);
    std::string a;
    FileSelection r;
    if (next(a) && a != "cancel" && a != "no" && !a.empty()) {
        r.status = FileSelection::Selected;
        r.path = a;
    }
    std::string text =
        std::string(directory) + "/" + std::string(suggestedName.empty() ? pattern : suggestedName);
    print("file", title, text, r.status == FileSelection::Selected ? quoted(r.path) : "cancel");
    return r;
}

bool HeadlessDialogs::printPanel(int panel, std::string_view title) {
    holdIfAsked("print", title);
    std::string a;
    bool ok = next(a) && (a == "ok" || a == "yes");
    print("print", title, "", ok ? "ok" : "cancel");
    return ok;
}

} // namespace orv
