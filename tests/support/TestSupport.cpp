#include "support/TestSupport.h"

#include <atomic>
#include <random>

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("gatehop-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void RunFrames(host::Engine& engine, int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame(dt);
}

}  // namespace testing_support
