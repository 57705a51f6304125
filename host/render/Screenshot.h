#pragma once
// Writes what the running game shows as a PNG: the frame is drawn again by
// the same renderer into a headless surface of the given size.

#include <filesystem>
#include <string>

namespace host {

class Engine;

// False with the reason in `*error` when the picture cannot be made or written.
bool SaveScreenshot(const Engine& engine, int width, int height, const std::filesystem::path& file,
                    std::string* error);

}  // namespace host
