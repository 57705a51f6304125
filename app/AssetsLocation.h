#pragma once
// Where the executable finds the game's assets, so an installed, moved or
// copied game plays without the folders it was built from. The places, in
// order: --assets-dir, the GATEHOP_ASSETS_DIR variable (each, when given, is
// the only place), then ../share/gatehop beside the executable (an installed
// game), then the build folder's note beside the executable (a game run from
// its build tree). The rendered audio lives in the assets' audio/ folder
// when it holds any, otherwise where the build note says.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gatehop {

// The name of the note the build writes beside the executable: the source assets
// folder on its first line, the rendered audio folder on its second.
inline constexpr const char* kBuildAssetsNote = "gatehop-assets.txt";

struct AssetsLocation {
    std::filesystem::path root;   // scenes/ (which makes it an assets folder), resources/, ...
    std::filesystem::path audio;  // the rendered clips (NAME.wav)
};

struct AssetsSearch {
    std::optional<AssetsLocation> found;
    std::vector<std::string> looked;  // each place tried and why it did not serve
};

// Searches the places above. `option` is --assets-dir (empty when not given), `variable`
// GATEHOP_ASSETS_DIR (null or empty when unset), `executable` the running program's path.
AssetsSearch FindAssets(const std::string& option, const char* variable,
                        const std::filesystem::path& executable);

// The running program's own file (from the system), else `argv0` made absolute.
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace gatehop
