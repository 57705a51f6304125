#pragma once
// Helpers shared by the tests: a fresh engine per test, a temporary folder.

#include <filesystem>
#include <memory>
#include <string>

#include "host/core/Engine.h"

namespace testing_support {

// A temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The whole content of `file` (empty when it cannot be read).
std::string ReadText(const std::filesystem::path& file);
// Replaces `file` with `text`; fails the test when the write does not succeed.
void WriteText(const std::filesystem::path& file, const std::string& text);

// Runs `frames` headless frames of 1/60 s.
void RunFrames(host::Engine& engine, int frames, float dt = 1.0f / 60.0f);

}  // namespace testing_support
