#pragma once
// One recording file under log/: opened for appending, written byte for byte. A write that
// fails (a full disk) is noticed, so the console can say once that nothing is being recorded
// instead of passing the loss off as recorded.

#include <cstdio>
#include <string>
#include <string_view>

namespace orv {

class RecordingFile {
  public:
    RecordingFile() = default;
    ~RecordingFile() { close(); }
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    bool open(const std::string& path); // append, binary
    void close();
    bool isOpen() const { return m_file != nullptr; }
    // Writes all bytes; false when they could not all be written.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool flush();
    // True once after the first failed write since opening: the caller reports it then.
    bool takeFailure();
    const std::string& path() const { return m_path; }

  private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    bool m_reported = false;
};

} // namespace orv
