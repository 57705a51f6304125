#pragma once
// A read-only mapping of a whole clip file, so a clip can play its 16-bit
// samples straight from the file's pages: only the pages that are played
// become resident, and loading costs no copy.
//
// The mapping is private and read-only. A file removed or replaced (renamed
// over) after mapping keeps its old contents here; one rewritten in place plays
// what it holds at the time (no crash, other sound). A file cut short in place
// would make reading its lost pages a bus error; a process-wide guard turns
// those pages into silence instead and writes one "[error]" line naming the
// file to stderr (a signal handler cannot use the log). Used by AudioClip.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace host {

class ClipFileMapping {
public:
    // Maps `path`; null (with `*error` saying why) when the file cannot be opened or mapped,
    // or is empty. The caller then reads the file instead.
    static std::shared_ptr<const ClipFileMapping> Open(const std::filesystem::path& path,
                                                       std::string* error);
    ~ClipFileMapping();
    ClipFileMapping(const ClipFileMapping&) = delete;
    ClipFileMapping& operator=(const ClipFileMapping&) = delete;

    // The file's bytes as they were when mapped (see the class comment for later changes).
    std::span<const unsigned char> Bytes() const { return {m_data, m_size}; }
    // A copy of the file's first bytes (up to kHeadBytes), read when it was mapped: the chunk
    // headers are parsed from it, so loading does not fault in the mapping's first pages.
    std::span<const unsigned char> Head() const { return {m_head, m_headSize}; }
    static constexpr size_t kHeadBytes = 256;
    const std::filesystem::path& Path() const { return m_path; }

    // Use Open(); public only for std::make_shared.
    ClipFileMapping(std::filesystem::path path, const unsigned char* data, size_t size,
                    size_t mappedSize);

private:
    std::filesystem::path m_path;
    std::string m_pathText;  // for the guard's message, which cannot allocate
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_mappedSize = 0;  // m_size rounded up to whole pages
    int m_slot = -1;          // the guard's entry for this mapping
    unsigned char m_head[kHeadBytes] = {};
    size_t m_headSize = 0;
};

}  // namespace host
