#pragma once
// The colour codes of a status word: code string k says, character by character, what each bit
// or field position means when the field holds the value k. "R" red, "Y" yellow, a character
// that sorts below "R" nominal, anything else off-nominal without a colour.

#include <array>
#include <string_view>

namespace orv {

struct StatusCodeSet {
    static constexpr std::size_t kCodeChars = 19;
    std::array<std::array<char, kCodeChars + 1>, 4> codes{};

    std::string_view code(int k) const {
        return (k >= 0 && k < 4) ? std::string_view(codes[std::size_t(k)].data())
                                 : std::string_view();
    }
    // The code letter at position p of string k; a blank when the string is shorter.
    char letter(int k, int p) const {
        const std::string_view s = code(k);
        return (p >= 0 && std::size_t(p) < s.size()) ? s[std::size_t(p)] : ' ';
    }
};

} // namespace orv
