/*
 * Converts the display record between its integers and the little-endian bytes of a file, and
 * packs the main window's size and state into one integer. The shifts work on unsigned values, so
 * negative positions survive the round trip on any host byte order.
 */
#include "ui/DisplayConfiguration.h"

#include <algorithm>

namespace orv {

std::string DisplayConfiguration::bytes() const {
    std::string out(kBytes, '\0');
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto v = std::uint32_t(m_values[i]);
        for (int b = 0; b < 4; ++b)
            out[i * 4 + std::size_t(b)] = char((v >> (8 * b)) & 0xFF);
    }
    return out;
}

std::size_t DisplayConfiguration::read(std::string_view file) {
    // A text-mode writer put a CR before each LF: such a file is the record's length plus one
    // byte for every CR LF pair in it.
    std::string untranslated;
    // With three CR LF pairs, a file of 1491 bytes is taken as translated; any other excess length
    // is cut at 1488.
    if (file.size() > kBytes) {
        std::size_t pairs = 0;
        for (std::size_t i = 0; i + 1 < file.size(); ++i)
            if (file[i] == '\r' && file[i + 1] == '\n') ++pairs;
        if (pairs > 0 && file.size() - pairs == kBytes) {
            untranslated.reserve(kBytes);
            for (std::size_t i = 0; i < file.size(); ++i)
                if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n'))
                    untranslated += file[i];
            file = untranslated;
        }
    }
    const std::size_t n = std::min(file.size(), kBytes);
    // Starting from the current bytes lets a short file replace only its own part.
    std::string record = bytes();
    std::copy_n(file.begin(), n, record.begin());
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= std::uint32_t(std::uint8_t(record[i * 4 + std::size_t(b)])) << (8 * b);
        m_values[i] = std::int32_t(v);
    }
    return n;
}

namespace {
constexpr std::uint32_t kSizeMask = 0x3FFF;
}

std::int32_t packMainWindowSize(int width, int height, int state) {
    // Width 800, height 600 and state 1 give 268435456 + 9830400 + 800 = 278266656. Sizes keep 14
    // bits, so 16383 is the largest that comes back unchanged.
    return std::int32_t((std::uint32_t(state & 3) << 28) |
                        ((std::uint32_t(height) & kSizeMask) << 14) |
                        (std::uint32_t(width) & kSizeMask));
}

MainWindowValues unpackMainWindow(std::int32_t top, std::int32_t left, std::int32_t packed) {
    const auto p = std::uint32_t(packed);
    return {top, left, int(p & kSizeMask), int((p >> 14) & kSizeMask), int((p >> 28) & 3)};
}

} // namespace orv
