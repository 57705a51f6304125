#pragma once
// The backend without window or audio device: a fixed frame time, so a run
// with the same seed and input is the same run on every machine; pointer
// input comes only from a replay file or the built-in player.

#include "app/FrameBackend.h"

namespace gatehop {

class HeadlessBackend final : public FrameBackend {
public:
    HeadlessBackend(int width, int height);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    bool PlaysAudio() const override { return false; }
    std::FILE* ProgressOutput() const override { return stdout; }

    FrameEvents PollEvents(host::PointerInput&, host::PointerListener*) override { return {}; }
    void Idle() override {}
    float FrameTime() override { return kFrameTime; }
    void Present(const host::Engine&) override {}
    // Prints how many frames ran.
    void EndRun(const host::Engine& engine) override;

    static constexpr float kFrameTime = 1.0f / 60.0f;

private:
    int m_width, m_height;
};

}  // namespace gatehop
