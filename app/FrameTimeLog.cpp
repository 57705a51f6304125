/*
 * Writes frame lines through a C stream and remembers a write error until closing, so Add needs no
 * result and Close gives the verdict. Opening again closes the earlier file first and drops its
 * outcome.
 */
#include "app/FrameTimeLog.h"

#include <cerrno>
#include <cstring>

namespace gatehop {

FrameTimeLog::~FrameTimeLog() {
    if (m_file)
        std::fclose(m_file);
}

bool FrameTimeLog::Open(const std::string& file, std::string* error) {
    std::string ignored;
    Close(&ignored);
    m_path = file;
    m_failed = false;
    m_file = std::fopen(file.c_str(), "w");
    if (!m_file) {
        if (error)
            *error = file + ": " + std::strerror(errno);
        return false;
    }
    if (std::fputs("# frame game_ms render_ms present_ms level_load\n", m_file) < 0)
        m_failed = true;
    return true;
}

void FrameTimeLog::Add(int64_t frame, double gameMs, double renderMs, double presentMs,
                       bool levelLoad) {
    if (!m_file)
        return;
    if (std::fprintf(m_file, "%lld %.4f %.4f %.4f %d\n", static_cast<long long>(frame), gameMs,
                     renderMs, presentMs, levelLoad ? 1 : 0) < 0) {
        m_failed = true;
    }
}

bool FrameTimeLog::Close(std::string* error) {
    if (!m_file)
        return true;
    // Cleared so that an old error from elsewhere is not reported as the cause; zero after the
    // flush gives the generic text.
    errno = 0;
    const bool flushed = std::fflush(m_file) == 0 && !std::ferror(m_file);
    const int saved = errno;
    // Runs even after a failed flush, so the stream is released either way.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (flushed && closed && !m_failed)
        return true;
    if (error)
        *error = m_path + ": " + (saved ? std::strerror(saved) : "a write failed");
    return false;
}

}  // namespace gatehop
