#pragma once
// Reads a database file held in memory line by line, as the console's text reads do: a line
// ends at a line feed, and the line end (with a carriage return before it) is not part of it.
// The read position can be moved to a byte, which the telemetry database needs.

#include <cstddef>
#include <string_view>

namespace orv {

class LineReader {
  public:
    explicit LineReader(std::string_view content) : m_content(content) {}

    // The next line, or false at the end of the content.
    bool next(std::string_view& line);
    bool atEnd() const { return m_pos >= m_content.size(); }
    std::size_t position() const { return m_pos; }
    // Moves the read position (clamped to the content); the next line may be a line's remainder.
    void seek(std::size_t pos) { m_pos = pos < m_content.size() ? pos : m_content.size(); }

  private:
    std::string_view m_content;
    std::size_t m_pos = 0;
};

} // namespace orv
