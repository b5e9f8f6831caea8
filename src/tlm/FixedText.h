#pragma once
// Number texts of the telemetry pages without the C library's formatter, which dominated the
// packet time: "%.2f", "%.Nf", "%g", "%u", "%d", "%0NX" and "%02d" with the same output, and a
// buffer that never allocates.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace orv {

// A small fixed text buffer that is appended to.
template <std::size_t N> class FixedText {
  public:
    FixedText() { m_text[0] = '\0'; }
    void clear() { m_size = 0, m_text[0] = '\0'; }
    FixedText& operator<<(std::string_view s) {
        const std::size_t n = s.size() < N - 1 - m_size ? s.size() : N - 1 - m_size;
        // The pieces are a few characters long: a loop beats a call to memcpy.
        for (std::size_t i = 0; i < n; ++i)
            m_text[m_size + i] = s[i];
        m_size += n;
        m_text[m_size] = '\0';
        return *this;
    }
    // Appends what `write(out, room)` writes (a formatter of this file), returning its length.
    template <typename Write> FixedText& append(Write write) {
        const std::size_t n = write(m_text + m_size, N - m_size);
        m_size += n < N - 1 - m_size ? n : N - 1 - m_size;
        return *this;
    }
    std::string_view view() const { return std::string_view(m_text, m_size); }
    const char* c_str() const { return m_text; }
    std::size_t size() const { return m_size; }

  private:
    char m_text[N];
    std::size_t m_size = 0;
};

// Writes x as "%.2f" would; returns the text's length.
// What snprintf wrote into `size` bytes: its result counts what did not fit too.
inline std::size_t printed(int result, std::size_t size) {
    if (result < 0 || size == 0) return 0;
    return std::size_t(result) < size ? std::size_t(result) : size - 1;
}

// The formatters below fall back to snprintf into a buffer that may be too small: cutting the
// text is what is wanted, so the compiler's truncation warning, which cannot know that, is kept
// out of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
template <typename... Args>
inline std::size_t printCut(char* out, std::size_t size, const char* format, Args... args) {
    return printed(std::snprintf(out, size, format, args...), size);
}

inline std::size_t formatFixed2(char* out, std::size_t size, double x) {
    const double scaled = x * 100.0;
    const double fraction = scaled - std::floor(scaled);
    // Near a tie the C library's exact rounding decides; elsewhere rounding the scaled value
    // gives the same digits. Below 2^52 adding one half is exact, so cutting the sum rounds.
    if (!std::isfinite(x) || std::fabs(x) >= 1e13 || std::fabs(fraction - 0.5) < 1e-6 || size < 24)
        return printCut(out, size, "%.2f", x);
    const unsigned long long n = (unsigned long long)(std::fabs(scaled) + 0.5);
    char digits[24];
    int d = 0;
    auto split = [&](auto v) {
        do {
            digits[d++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0 || d < 3);
    };
    // Most values fit 32 bits, whose division is cheaper.
    if (n <= 0xFFFFFFFFull)
        split(std::uint32_t(n));
    else
        split(n);
    std::size_t k = 0;
    if (std::signbit(x)) out[k++] = '-';
    for (int i = d - 1; i >= 2; --i)
        out[k++] = digits[i];
    out[k++] = '.';
    out[k++] = digits[1];
    out[k++] = digits[0];
    out[k] = '\0';
    return k;
}

// Writes x as "%.*f" would with the given precision, and as "%g"; return the text's length.
// The standard library's conversion gives printf's digits, exactly rounded, much faster.
inline std::size_t formatFixed(char* out, std::size_t size, double x, int precision) {
    if (size == 0) return 0;
    const auto r = std::to_chars(out, out + size - 1, x, std::chars_format::fixed, precision);
    if (r.ec != std::errc()) return printCut(out, size, "%.*f", precision, x);
    *r.ptr = '\0';
    return std::size_t(r.ptr - out);
}
inline std::size_t formatGeneral(char* out, std::size_t size, double x) {
    if (size == 0) return 0;
    const auto r = std::to_chars(out, out + size - 1, x, std::chars_format::general, 6);
    if (r.ec != std::errc()) return printCut(out, size, "%g", x);
    *r.ptr = '\0';
    return std::size_t(r.ptr - out);
}
#pragma GCC diagnostic pop

// Writes v in decimal; returns the text's length.
inline std::size_t formatUnsigned(char* out, std::size_t size, unsigned long long v) {
    char digits[24];
    int d = 0;
    do {
        digits[d++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    std::size_t k = 0;
    for (int i = d - 1; i >= 0 && k + 1 < size; --i)
        out[k++] = digits[i];
    out[k] = '\0';
    return k;
}

// Writes v in decimal with a minus sign when negative; returns the text's length.
inline std::size_t formatSigned(char* out, std::size_t size, long long v) {
    if (v >= 0) return formatUnsigned(out, size, (unsigned long long)v);
    if (size < 2) return formatUnsigned(out, size, 0);
    out[0] = '-';
    return 1 + formatUnsigned(out + 1, size - 1, 0ull - (unsigned long long)v);
}

// Writes v in upper-case hexadecimal with at least `digits` digits, as "%0*X" does.
inline std::size_t formatHexDigits(char* out, std::size_t size, unsigned long long v, int digits) {
    char rev[20];
    int d = 0;
    if (digits > 16) digits = 16;
    do {
        rev[d++] = "0123456789ABCDEF"[v & 15u];
        v >>= 4;
    } while (v > 0 || d < digits);
    std::size_t k = 0;
    for (int i = d - 1; i >= 0 && k + 1 < size; --i)
        out[k++] = rev[i];
    if (size > 0) out[k] = '\0';
    return k;
}

// Appends the low `digits` hexadecimal digits of v in upper case, as "%0NX" does.
inline char* putHexDigits(char* out, unsigned v, int digits) {
    for (int d = digits - 1; d >= 0; --d)
        *out++ = "0123456789ABCDEF"[(v >> (4 * d)) & 15u];
    return out;
}

// Writes "0x" and v in upper-case hexadecimal with at least `digits` digits, as "0x%0*X" does.
inline std::size_t formatHex(char* out, std::size_t size, unsigned long long v, int digits) {
    if (size < 3) {
        if (size > 0) out[0] = '\0';
        return 0;
    }
    out[0] = '0';
    out[1] = 'x';
    return 2 + formatHexDigits(out + 2, size - 2, v, digits);
}

// Appends v as two digits, as "%02d" does for 0-99.
inline char* putTwoDigits(char* out, int v) {
    *out++ = char('0' + v / 10 % 10);
    *out++ = char('0' + v % 10);
    return out;
}

// Writes a clock packed into 16 bits (hours in the top 4, then minutes and seconds in 6 each) as
// "hh:mm:ss" into at least 9 bytes; returns 8.
inline std::size_t formatPackedClock(char* out, unsigned v) {
    char* c = putTwoDigits(out, int(v >> 12 & 15u));
    *c++ = ':';
    c = putTwoDigits(c, int((v >> 6) & 63u));
    *c++ = ':';
    c = putTwoDigits(c, int(v & 63u));
    *c = '\0';
    return 8;
}

} // namespace orv
