#pragma once
// The frame-time record of a run (--frame-times FILE): one line per stepped
// frame, "frame game_ms render_ms present_ms level_load", after a comment line
// naming the columns, so users and benchmarks see the whole distribution.

#include <cstdint>
#include <cstdio>
#include <string>

namespace gatehop {

class FrameTimeLog {
public:
    FrameTimeLog() = default;
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    // Creates (or empties) `file`; false, with the cause in `*error`, when it cannot.
    bool Open(const std::string& file, std::string* error);
    bool IsOpen() const { return m_file != nullptr; }
    // One frame's line; `levelLoad` marks a frame that created a scene.
    void Add(int64_t frame, double gameMs, double renderMs, double presentMs, bool levelLoad);
    // Finishes the file; false, with the cause in `*error`, when a line did not reach it.
    bool Close(std::string* error);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
};

}  // namespace gatehop
