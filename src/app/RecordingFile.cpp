#include "app/RecordingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

bool RecordingFile::open(const std::string& path) {
    close();
    m_path = path;
    m_failed = m_reported = false;
    m_cut = 0;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) return false;
    struct stat st {};
    m_size = fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
    // A console that was killed in the middle of a system write may have left part of a record;
    // appending after it would misalign everything that follows for any reader.
    std::uint64_t partial = m_size % m_recordSize;
    if (partial != 0 && ftruncate(m_fd, off_t(m_size - partial)) == 0) {
        m_cut = partial;
        m_size -= partial;
    }
    std::size_t capacity = kBufferBytes / m_recordSize * m_recordSize;
    m_buffer.reserve(capacity > 0 ? capacity : m_recordSize);
    return true;
}

void RecordingFile::close() {
    if (m_fd < 0) return;
    flush();
    ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
}

bool RecordingFile::writeOut(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of a record on the disk would misalign the rest: take it back.
            std::uint64_t whole = m_size - m_size % m_recordSize;
            if (whole != m_size && ftruncate(m_fd, off_t(whole)) == 0) m_size = whole;
            m_failed = true;
            return false;
        }
        m_size += std::uint64_t(n);
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool RecordingFile::write(const void* data, std::size_t size) {
    if (m_fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    if (m_buffer.size() + size > m_buffer.capacity() && !flush()) return false;
    if (size > m_buffer.capacity()) return writeOut(bytes, size);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    return true;
}

bool RecordingFile::flush() {
    if (m_fd < 0) return false;
    if (m_buffer.empty()) return true;
    bool ok = writeOut(m_buffer.data(), m_buffer.size());
    // What could not be written is lost either way; the failure has been noted.
    m_buffer.clear();
    return ok;
}

bool RecordingFile::takeFailure() {
    if (!m_failed || m_reported) return false;
    m_reported = true;
    return true;
}

} // namespace orv
