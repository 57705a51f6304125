#pragma once
// Checks, before a run starts, that every output the command line names can
// be written (--report, --screenshot, --record-input, --record-audio,
// --screenshot-dir), so a bad path stops the run at once instead of being
// found after the whole run. Missing folders are made, as the writers would.

#include <filesystem>
#include <string>

namespace gatehop {

struct Options;

// The first output of `options` that cannot be written, as a message naming the option, the
// path and why; empty when all can.
std::string CheckOutputs(const Options& options);

// Whether a file can be written at `path`: it is not a folder, its folder exists (or is made)
// and takes new files, and the file itself opens for writing (created and removed again when
// it did not exist). False with the reason in `*why`.
bool CanWriteFile(const std::filesystem::path& path, std::string* why);
// Whether `dir` is a folder (made when missing) that takes new files; false with the reason.
bool CanWriteFolder(const std::filesystem::path& dir, std::string* why);

}  // namespace gatehop
