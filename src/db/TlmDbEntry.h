#pragma once
// One row of a point table (telemetry, SEP or queldar housekeeping): the line as read, the
// limit-persistence state of the point and the text of the value last shown for it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

struct TlmDbEntry {
    static constexpr std::size_t kValueChars = 12;

    std::string text;
    std::uint8_t limitState = 0;
    // Terminated text of at most 12 characters; a fixed buffer so that storing a value on the
    // telemetry path never allocates.
    std::array<char, kValueChars + 1> currentValue{};

    void storeValue(std::string_view value) {
        const std::size_t n = value.size() < kValueChars ? value.size() : kValueChars;
        for (std::size_t i = 0; i < n; ++i)
            currentValue[i] = value[i];
        currentValue[n] = '\0';
    }
    std::string_view value() const { return std::string_view(currentValue.data()); }
};

} // namespace orv
