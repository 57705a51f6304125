/*
 * Turns a checked relative path into a file label, fetches the shared prototype from the scene
 * file cache and hands out its single root, so repeated loads return the same object.
 */
#include "host/data/Resources.h"

#include <string>

#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/SceneFile.h"

namespace host {
namespace Resources {

GameObject* Load(std::string_view path) {
    std::string why;
    if (!DataFiles::IsSafeRelativePath(path, &why)) {
        Log::Error("resource path \"" + std::string(path) + "\" refused: " + why);
        return nullptr;
    }
    const std::string label = "resources/" + DataFiles::WithJsonExtension(path);
    const FilePrototype* proto = SceneFiles::Load(label);
    if (!proto)
        return nullptr;
    std::vector<GameObject*> roots = proto->Roots();
    // Counts live roots, so a file without objects is refused too.
    if (roots.size() != 1) {
        Log::Error(label + ": a template must have exactly one root object");
        return nullptr;
    }
    return roots.front();
}

void UnloadAll() {
    SceneFiles::Clear();
}

}  // namespace Resources
}  // namespace host
