#pragma once
// One recording file under log/: opened for appending, written byte for byte. The file holds
// whole records (a 298-byte frame; a byte of a text file): what reaches the disk is always a
// number of whole records, so a console killed at any moment leaves at most what a cut-short
// system write leaves, and an opening for appending first cuts a trailing part of a record, so
// what follows starts aligned. A write that fails (a full disk) is noticed, so the console can
// say once that nothing is being recorded instead of passing the loss off as recorded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class RecordingFile {
  public:
    // Bytes kept before they are written: 219 frames, about 64 KiB.
    static constexpr std::size_t kBufferBytes = 65536;

    explicit RecordingFile(std::size_t recordSize = 1) : m_recordSize(recordSize) {}
    ~RecordingFile() { close(); }
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    bool open(const std::string& path); // append, binary; a trailing part of a record is cut
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The bytes of a part-record the last opening cut from the end of the file (0: none).
    std::uint64_t cutOnOpening() const { return m_cut; }
    // Takes whole records (`size` a multiple of the record size); false when they could not
    // all be written.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool flush();
    // True once after the first failed write since opening: the caller reports it then.
    bool takeFailure();
    const std::string& path() const { return m_path; }

  private:
    bool writeOut(const char* data, std::size_t size);

    std::size_t m_recordSize;
    int m_fd = -1;
    std::string m_path;
    std::vector<char> m_buffer; // whole records only
    std::uint64_t m_size = 0;   // the file's length as far as this file's writes know it
    std::uint64_t m_cut = 0;
    bool m_failed = false;
    bool m_reported = false;
};

} // namespace orv
