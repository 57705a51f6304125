#pragma once
// Reading and replacing the small files the game owns: preferences, input scripts, reports,
// and the data files (scenes, templates, assets) it reads. Reads open only regular files and
// never block on a pipe or a device; replacements go through a fresh temporary file, so a
// crash at any instant leaves the old or the new content under the file's name, and never
// write through a symbolic link.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace host {

// The error of a read refused because the path names something other than a regular file
// (a pipe, a device, a socket); a folder gives is_a_directory instead.
std::error_code NotARegularFileError();

// Opens `file` for reading when it is a regular file (after following symbolic links): the
// open itself never blocks (a pipe without a writer, a device). Returns the descriptor
// (close-on-exec), or -1 with `ec` set: no_such_file_or_directory when missing,
// is_a_directory for a folder, NotARegularFileError() for anything else that is not a
// regular file, or the system's error.
int OpenRegularFileForReading(const std::filesystem::path& file, std::error_code& ec);

// Reads all of the regular file `file` into `out`. On failure returns false with `ec` set
// as OpenRegularFileForReading does, or file_too_large beyond `maxBytes`, or the read error.
bool ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                   std::error_code& ec);
// The same for `file` relative to the folder open as `dirFd` (as openat takes them: AT_FDCWD
// for the working folder; an absolute `file` ignores it), so a caller that reads many files of
// one folder saves looking up the folder's own path each time.
bool ReadWholeFileAt(int dirFd, const char* file, std::size_t maxBytes, std::string& out,
                     std::error_code& ec);

// The name of a new temporary file beside `file`: "<file>.<16 hex digits>.tmp", different at
// each call (a counter mixed with a per-process random seed).
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file);
// Whether `name` (a file name, no folder) is one TemporaryNameFor gives for `target` (also a
// file name), or the fixed "<target>.tmp" earlier versions wrote.
bool IsTemporaryNameOf(std::string_view name, std::string_view target);

// Makes `copy` a complete copy of the regular file `from`, replacing `copy` atomically: a hard
// link when the file system allows one, else a byte copy through a synced temporary file.
// False with a message in `*error` (when not null).
bool KeepCopyOf(const std::filesystem::path& from, const std::filesystem::path& copy,
                std::string* error);

// Syncs the folder `dir`, so renames and links made in it survive a power cut. False with a
// message in `*error` (when not null).
bool SyncFolder(const std::filesystem::path& dir, std::string* error);

// Replaces `file` with `contents` so that `file` holds the complete old or the complete new
// content at every instant, whatever the moment of a crash:
//  1. creates the folder when missing;
//  2. writes a new temporary file (TemporaryNameFor: created exclusively, never through a
//     symbolic link) and syncs it;
//  3. when `backup` is not empty and `file` exists, makes `backup` a copy of the current
//     `file` (KeepCopyOf), so the old content is kept before it is replaced;
//  4. renames the temporary file over `file` (a symbolic link there is replaced, its target
//     left alone) and syncs the folder, unless `syncFolder` is false (a caller that renames
//     a second file into the same folder then syncs it once for both).
// False on failure (the temporary file removed, `file` as it was), with a message naming the
// file and the system error in `*error` (when not null). Problems that do not stop the write
// (a backup that could not be kept, a folder that could not be synced) go to `*warning` when
// not null, else to the log, so a worker thread can pass them on to the main thread.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         const std::filesystem::path& backup, std::string* error,
                         std::string* warning = nullptr, bool syncFolder = true);

}  // namespace host
