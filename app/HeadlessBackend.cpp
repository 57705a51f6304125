/*
 * Keeps the screen size it is given and, when the run ends, prints the engine's frame count to
 * standard output.
 */
#include "app/HeadlessBackend.h"

#include "host/core/Engine.h"

namespace gatehop {

HeadlessBackend::HeadlessBackend(int width, int height) : m_width(width), m_height(height) {}

void HeadlessBackend::EndRun(const host::Engine& engine) {
    std::printf("gatehop: ran %lld frames headless\n",
                static_cast<long long>(engine.GetTime().frameCount));
}

}  // namespace gatehop
