/*
 * Tries candidate folders one at a time through a single local check, which either fills in the
 * result or appends the folder and its reason to the list of failures. The build note is read
 * before the first candidate, because an accepted folder from elsewhere may still need the note's
 * audio path. Callers tell success by whether a location was found.
 */
#include "app/AssetsLocation.h"

#include <fstream>
#include <system_error>

namespace gatehop {

namespace fs = std::filesystem;

namespace {

// Why `dir` is not an assets folder; empty when it is one.
std::string WhyNotAssets(const fs::path& dir) {
    // With an error code the queries return false instead of throwing, so an unreadable path
    // becomes a reason too.
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return "no such folder";
    if (!fs::is_directory(dir, ec))
        return "not a folder";
    if (!fs::is_directory(dir / "scenes", ec))
        return "no scenes/ folder in it";
    return {};
}

bool HoldsRenderedAudio(const fs::path& dir) {
    std::error_code ec;
    // A missing folder sets the error code and skips the loop, giving false.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".wav")
            return true;
    }
    return false;
}

struct BuildNote {
    fs::path assets, audio;
};

// The note a build tree keeps beside its executable; none when there is none.
std::optional<BuildNote> ReadBuildNote(const fs::path& file) {
    std::ifstream in(file);
    BuildNote note;
    std::string assets, audio;
    if (!in || !std::getline(in, assets) || assets.empty())
        return std::nullopt;
    // A missing second line leaves the audio path empty, which FindAssets ignores.
    std::getline(in, audio);
    note.assets = assets;
    note.audio = audio;
    return note;
}

}  // namespace

AssetsSearch FindAssets(const std::string& option, const char* variable,
                        const fs::path& executable) {
    AssetsSearch search;
    const fs::path exeDir = executable.parent_path();
    const fs::path notePath = exeDir / kBuildAssetsNote;
    const std::optional<BuildNote> note = ReadBuildNote(notePath);

    auto take = [&](const fs::path& root, const std::string& label) {
        const std::string why = WhyNotAssets(root);
        if (!why.empty()) {
            search.looked.push_back(root.string() + " (" + label + ": " + why + ")");
            return false;
        }
        AssetsLocation found{root, root / "audio"};
        // With no .wav in /a/audio and a note naming /b, the result is root /a with audio /b.
        if (!HoldsRenderedAudio(found.audio) && note && !note->audio.empty())
            found.audio = note->audio;
        search.found = found;
        return true;
    };

    if (!option.empty()) {
        take(fs::absolute(option), "--assets-dir");
        return search;
    }
    if (variable && *variable) {
        take(fs::absolute(variable), "GATEHOP_ASSETS_DIR");
        return search;
    }
    // For /opt/bin this tries /opt/share/gatehop; the dots are folded as text, without reading the
    // disk.
    if (take((exeDir / ".." / "share" / "gatehop").lexically_normal(), "installed"))
        return search;
    if (!note) {
        search.looked.push_back(notePath.string() + " (build tree: no such note)");
        return search;
    }
    take(note->assets, "build tree, from " + notePath.string());
    return search;
}

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self;
    return fs::absolute(argv0 ? argv0 : "gatehop", ec);
}

}  // namespace gatehop
