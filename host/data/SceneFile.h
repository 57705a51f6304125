#pragma once
// Scene and template files (format: SceneFormat.md), read into prototypes:
// trees of objects outside every scene, which never run (objects outside a
// scene are never active in the hierarchy). A file is read once per engine;
// loading a scene copies the prototype's roots into the scene, placing a
// template copies its root. Errors are logged with the file, the object path
// and the field; the bad part is skipped and the rest loads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Engine.h"

namespace host {

// One file read into objects.
class FilePrototype {
public:
    FilePrototype(std::string label, Engine& engine)
        : m_label(std::move(label)), m_engine(&engine) {}
    // Destroys the prototype's objects if the engine still has them.
    ~FilePrototype();
    FilePrototype(const FilePrototype&) = delete;
    FilePrototype& operator=(const FilePrototype&) = delete;

    // The file's path under the assets root, e.g. "scenes/Chunk.json".
    const std::string& Label() const { return m_label; }
    // The file's top-level objects in file order (a template has one).
    std::vector<GameObject*> Roots() const;
    // False once any of its objects was destroyed (or its engine is gone).
    bool Alive() const;
    const Engine* Owner() const { return m_engine; }
    // Objects in the prototype, templates expanded.
    int ObjectCount() const { return m_objectCount; }
    // Levels of objects (1 for a file of single roots).
    int Depth() const { return m_depth; }

private:
    friend class PrototypeBuilder;
    std::string m_label;
    Engine* m_engine;
    std::vector<Ref<GameObject>> m_roots;
    int m_objectCount = 0;
    int m_depth = 0;
};

namespace SceneFiles {

// The prototype of the file at `label` (a path under the assets root, such as
// "scenes/Chunk.json" or "resources/Prefabs/Gate.json"), read on first use
// with the running engine; nullptr (logged) when the file cannot be used.
const FilePrototype* Load(std::string_view label);
// The cached prototype of `label` when it was read and is still whole; never reads.
const FilePrototype* Cached(std::string_view label);

// Reads `text` as the file `label` without caching it (tools and the fuzzer);
// templates it places are loaded and cached as usual. nullptr (logged) when
// the text cannot be used.
std::unique_ptr<FilePrototype> Read(std::string_view label, std::string_view text);

// Copies the prototype's roots into `scene` with one remapping, then switches
// on the roots that are active; returns the copies. A prototype read by
// another engine than the running one fails a host check (no copies).
std::vector<GameObject*> Instantiate(const FilePrototype& prototype, Scene& scene);

// Forgets every cached prototype (scenes and templates); their objects are destroyed.
void Clear();

}  // namespace SceneFiles
}  // namespace host
