#pragma once
// Scene loading by name for scene objects and toolkit users, on the running
// engine's scene manager. A name that is not a scene of the build, or one
// that would leave the scenes folder, is refused with an error naming it,
// and nothing is loaded.

#include <string>

#include "host/scene/SceneManager.h"

namespace OBGameplay {

class SceneHelper {
public:
    // Loads the active scene again by its name, replacing every loaded scene.
    static void ReloadScene();
    // Loads the scene `m_name` in `mode` (from the start of the next frame);
    // false, logged, when it cannot be loaded.
    static bool LoadSceneByName(const std::string& m_name, host::LoadSceneMode mode);
    // Whether a scene of that name can be loaded.
    static bool IsSceneValid(const std::string& m_name);
    // Starts unloading the loaded scene of that name; false when none is loaded.
    static bool UnloadScene(const std::string& m_name);
};

}  // namespace OBGameplay
