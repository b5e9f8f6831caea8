#include "app/RecordingFile.h"

namespace orv {

bool RecordingFile::open(const std::string& path) {
    close();
    m_path = path;
    m_failed = m_reported = false;
    m_file = std::fopen(path.c_str(), "ab");
    return m_file != nullptr;
}

void RecordingFile::close() {
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
}

bool RecordingFile::write(const void* data, std::size_t size) {
    if (!m_file) return false;
    if (std::fwrite(data, 1, size, m_file) == size) return true;
    m_failed = true;
    std::clearerr(m_file);
    return false;
}

bool RecordingFile::flush() {
    if (!m_file) return false;
    if (std::fflush(m_file) == 0) return true;
    m_failed = true;
    std::clearerr(m_file);
    return false;
}

bool RecordingFile::takeFailure() {
    if (!m_failed || m_reported) return false;
    m_reported = true;
    return true;
}

} // namespace orv
