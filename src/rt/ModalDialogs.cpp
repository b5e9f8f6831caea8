/*
 * Passes each dialog call to the wrapped implementation with the event gate closed around it.
 * Popups may nest, since the gate counts its depth and opens when the outermost one ends.
 */
#include "rt/ModalDialogs.h"

namespace orv {

template <class F> auto ModalDialogs::gated(F&& f) {
    struct Depth {
        EventGate& gate;
        explicit Depth(EventGate& g) : gate(g) { gate.enter(); }
        // Runs after f has produced its result, or when it throws. Closing the outermost popup
        // therefore runs the held wake-ups before the caller gets the answer.
        ~Depth() { gate.leave(); }
    } depth(m_gate);
    return f();
}

void ModalDialogs::MessagePopup(std::string_view title, std::string_view text) {
    gated([&] {
        m_impl.message(title, text);
        return 0;
    });
}

bool ModalDialogs::ConfirmPopup(std::string_view title, std::string_view text) {
    return gated([&] { return m_impl.confirm(title, text); });
}

std::string ModalDialogs::PromptPopup(std::string_view title, std::string_view text,
                                      int maxLength) {
    return gated([&] {
        std::string answer = m_impl.prompt(title, text, maxLength);
        // Enforces the limit whatever the implementation returns; a maxLength of 0 or less means
        // no cut.
        if (maxLength > 0 && answer.size() > std::size_t(maxLength)) answer.resize(maxLength);
        return answer;
    });
}

FileSelection ModalDialogs::FileSelectPopup(std::string_view directory, std::string_view pattern,
                                            std::string_view title, bool save,
                                            std::string_view suggestedName) {
    return gated([&] { return m_impl.selectFile(directory, pattern, title, save, suggestedName); });
}

bool ModalDialogs::PrintPanel(int panel, std::string_view title) {
    return gated([&] { return m_impl.printPanel(panel, title); });
}

} // namespace orv
