#pragma once
// Loads scenes by name from the scenes folder of the assets root
// (scenes/<name>.json), singly or additively, and unloads them. The engine
// builds it when its config asks for scenes (EngineConfig::scenes) and hooks
// it into its frame; reach it through Engine::Scenes().
//
// Timing, all deterministic:
// - LoadScene asked for in frame N is carried out at the start of frame N+1
//   (before starts, steps and routines), requests in the order they were made.
// - A single load destroys every object outside the persistent scene, then
//   loads; the new scene becomes the active one. An additive load leaves the
//   active scene as it is.
// - UnloadScene unloads one instance (the oldest of a name, or the one with a
//   given handle) at the end of the frame.
// - LoadSceneNow loads at once (the app's boot, before the first frame).
// Several instances of one scene may be loaded; each is its own Scene.
// A scene name is a plain word of letters, digits, '-', '_' and ' '; anything
// else is refused (logged), so a name never leaves the scenes folder.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Event.h"

namespace host {

namespace DataFiles {
class JsonPrefetch;
}

enum class LoadSceneMode { Single, Additive };

class SceneManager final : public EngineHook {
public:
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Queues a load for the start of the next frame; false (logged) when the
    // name is refused or the scene does not exist.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once; the new scene, or nullptr (logged) when it cannot be loaded.
    Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Queues the oldest loaded instance of `name` for unloading at the end of
    // the frame; false (logged) when none is loaded.
    bool UnloadScene(std::string_view name);
    // Queues the loaded scene with this handle (Scene::handle) for unloading
    // at the end of the frame, whatever other instances of its name exist;
    // false (logged) when no scene of this manager has it or it is already queued.
    bool UnloadSceneByHandle(int handle);

    Scene* GetActiveScene() const { return m_engine.ActiveScene(); }
    // Makes a loaded scene the one new objects go to; any other scene fails a
    // host check (false).
    bool SetActiveScene(Scene* scene);
    // The oldest loaded instance of `name` not queued for unloading, or nullptr.
    Scene* GetSceneByName(std::string_view name) const;
    // Scenes loaded by this manager and not (queued to be) unloaded, in load order.
    std::vector<Scene*> LoadedScenes() const;
    std::vector<std::string> LoadedSceneNames() const;
    // Reads the scene's file into the cache without creating anything, so a
    // later load only copies objects; false (logged) when it cannot be read.
    bool Preload(std::string_view name);
    // True when the scene's file is in the cache (read by Preload or a load) and still whole.
    bool IsPreloaded(std::string_view name) const;
    // Starts reading and parsing the files of these scenes, and the templates and assets
    // they name, on a worker thread, so that a later Preload or load of them on this thread
    // only builds objects; what is built, and what is reported, is the same as without.
    // Refused names are skipped; a file that is not there is only looked for (a load of it
    // reports it). The worker waits, idle, for more until the manager goes.
    void Prefetch(const std::vector<std::string>& names);
    // Drops what the prefetch parsed and nothing took, and what it has queued. The worker
    // is not joined here (that could wait on the scheduler in the middle of a frame).
    void EndPrefetch();
    // Files the prefetch holds parsed, queued or being parsed (0 without one).
    size_t PrefetchPending() const;
    // Blocks until the prefetch worker has parsed all it was given (tests and tools).
    void WaitForPrefetch() const;
    // True for a valid scene name whose file exists.
    bool CanLoad(std::string_view name) const;
    // True for a plain scene name; otherwise false with the reason in `*why`.
    static bool IsValidSceneName(std::string_view name, std::string* why = nullptr);
    int PendingLoadCount() const { return static_cast<int>(m_requests.size()); }

    // Calls `listener` after each scene load with the new scene, listeners in
    // the order they were added (one added or removed during those calls
    // counts from the next load); the token removes it. An empty listener is
    // not added (invalid token).
    EventToken AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
    void RemoveSceneLoadedListener(EventToken token);

    void OnFrameStart() override;
    void OnFrameEnd() override;

private:
    friend class Engine;
    // Hooks into `engine`, which outlives the manager.
    explicit SceneManager(Engine& engine);

    struct Request {
        std::string name;
        LoadSceneMode mode;
    };
    bool Check(std::string_view name) const;
    Scene* Perform(const std::string& name, LoadSceneMode mode);
    Scene* FindScene(int handle) const;
    bool IsQueuedForUnload(int handle) const;

    Engine& m_engine;
    std::vector<Request> m_requests;
    std::vector<int> m_loaded;                // handles of the scenes loaded here, in load order
    std::vector<int> m_unloads;               // handles queued for unloading, in request order
    Event<int, LoadSceneMode> m_sceneLoaded;  // with the handle of the new scene
    std::unique_ptr<DataFiles::JsonPrefetch> m_prefetch;
};

}  // namespace host
