/*
 * File and engine helpers for the tests: unique temporary folders that last as long as their
 * object, whole-file reads and writes, and frame stepping.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The random number separates test processes running at once, the counter separates folders
    // within one process.
    m_path = std::filesystem::temp_directory_path() /
             ("gatehop-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << file;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void RunFrames(host::Engine& engine, int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame(dt);
}

}  // namespace testing_support
