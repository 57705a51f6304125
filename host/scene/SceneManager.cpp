/*
 * Turns scene names into loaded scenes by way of a request queue, a file cache and the engine's
 * scene list. A queued load has its name checked when it is asked for; OnFrameStart then hands it
 * to Perform, which reads the file, clears the old scenes for a single load, fills a new scene and
 * tells the listeners. Unloads wait in m_unloads until OnFrameEnd removes them. Scenes are
 * remembered by handle, and FindScene turns a handle back into a pointer at each use, so a scene
 * that went away in between comes back as null.
 */
#include "host/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/core/Check.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/SceneFile.h"

namespace host {

namespace {

// Counted in bytes: a name of 64 passes, one of 65 is refused.
constexpr size_t kMaxSceneNameLength = 64;

// The result is both the cache key and the path below the assets root: "Level 1" gives
// "scenes/Level 1.json". Nothing is checked here, so callers validate the name first.
std::string LabelOf(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
}

}  // namespace

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {
    m_engine.AddHook(this);
}

SceneManager::~SceneManager() {
    m_prefetch.reset();  // joins the worker
    m_engine.RemoveHook(this);
}

bool SceneManager::IsValidSceneName(std::string_view name, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (name.empty())
        return fail("the name is empty");
    if (name.size() > kMaxSceneNameLength)
        return fail("the name is too long");
    for (char c : name) {
        // Dots and slashes fail here, so "../x" is refused at its first character. Bytes outside
        // ASCII fail too, which rules out accented letters.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == ' ';
        if (!plain)
            return fail("only letters, digits, '-', '_' and ' ' are allowed");
    }
    return true;
}

bool SceneManager::CanLoad(std::string_view name) const {
    std::string why;
    if (!IsValidSceneName(name, &why)) {
        Log::Error("scene name \"" + std::string(name) + "\" refused: " + why);
        return false;
    }
    std::error_code ec;
    // The error_code form makes a file system error count as "no such file" instead of throwing.
    return std::filesystem::is_regular_file(AssetsRoot() / LabelOf(name), ec);
}

bool SceneManager::Check(std::string_view name) const {
    std::string why;
    if (!IsValidSceneName(name, &why)) {
        Log::Error("scene name \"" + std::string(name) + "\" refused: " + why);
        return false;
    }
    // A scene already read loads from memory: a request in play does not touch the disk.
    if (SceneFiles::Cached(LabelOf(name)))
        return true;
    // The name has already passed, so a false here means the file was not found.
    if (!CanLoad(name)) {
        Log::Error("scene \"" + std::string(name) + "\" not found (" + LabelOf(name) + ")");
        return false;
    }
    return true;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!Check(name))
        return false;
    // The name is copied, since the caller's view need not live until the next frame.
    m_requests.push_back({std::string(name), mode});
    return true;
}

bool SceneManager::Preload(std::string_view name) {
    if (!Check(name))
        return false;
    Engine::Scope running(m_engine);  // the file is read for this manager's engine
    if (!SceneFiles::Load(LabelOf(name))) {
        Log::Error("scene \"" + std::string(name) + "\" could not be read");
        return false;
    }
    return true;
}

bool SceneManager::IsPreloaded(std::string_view name) const {
    Engine::Scope running(m_engine);  // the cache answers for the engine that reads
    // Asks quietly: a refused name gives false without the log line that Check would write.
    return IsValidSceneName(name) && SceneFiles::Cached(LabelOf(name)) != nullptr;
}

void SceneManager::Prefetch(const std::vector<std::string>& names) {
    std::vector<std::string> labels;
    for (const std::string& name : names) {
        if (IsValidSceneName(name))
            labels.push_back(LabelOf(name));
    }
    if (labels.empty())
        return;
    // The prefetch object is made on the first call with a usable name and kept for later ones,
    // even after EndPrefetch.
    if (!m_prefetch)
        m_prefetch = std::make_unique<DataFiles::JsonPrefetch>();
    m_prefetch->Add(AssetsRoot(), labels);
}

void SceneManager::EndPrefetch() {
    if (m_prefetch)
        m_prefetch->Drop();
}

size_t SceneManager::PrefetchPending() const {
    return m_prefetch ? m_prefetch->Pending() : 0;
}

void SceneManager::WaitForPrefetch() const {
    if (m_prefetch)
        m_prefetch->WaitUntilParsed();
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (!Check(name))
        return nullptr;
    return Perform(std::string(name), mode);
}

Scene* SceneManager::Perform(const std::string& name, LoadSceneMode mode) {
    Engine::Scope running(m_engine);  // the objects are made in this manager's engine
    const std::string label = LabelOf(name);
    // Read (or find) the file first: a bad file leaves the loaded scenes alone.
    if (!SceneFiles::Load(label)) {
        Log::Error("scene \"" + name + "\" could not be loaded");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // The scenes are gathered first, because removing one while walking SceneList would
        // disturb the walk.
        std::vector<Scene*> old;
        for (const auto& s : m_engine.SceneList()) {
            if (s.get() != m_engine.PersistentScene())
                old.push_back(s.get());
        }
        for (Scene* s : old)
            m_engine.RemoveScene(s);
        // These handles belong to the scenes just removed, so neither the load order nor the
        // unload queue may keep them.
        m_loaded.clear();
        m_unloads.clear();
    }
    // Fetched again: destruction callbacks above may have cleared the cache.
    const FilePrototype* proto = SceneFiles::Load(label);
    if (!proto)
        return nullptr;
    Scene* scene = m_engine.CreateScene(name);
    const int handle = scene->handle;
    // Done before Instantiate, so objects that creation calls make go into the new scene and not
    // the one before it.
    if (mode == LoadSceneMode::Single)
        m_engine.SetActiveScene(scene);
    // Recorded before any object exists, so creation calls can already find or unload this scene
    // by name.
    m_loaded.push_back(handle);
    SceneFiles::Instantiate(*proto, *scene);
    // Creation calls may have unloaded it again.
    scene = FindScene(handle);
    if (!scene)
        return nullptr;
    m_sceneLoaded.Send(handle, mode);
    // Looked up once more because a listener may have removed the scene; the caller then gets null
    // and not a dangling pointer.
    return FindScene(handle);
}

bool SceneManager::UnloadScene(std::string_view name) {
    // m_loaded is in load order, so the first match is the oldest. Queued instances are passed
    // over: with handles 3 and 7 both named "A", the first call queues 3, the second 7, and a
    // third in the same frame logs and returns false.
    for (int handle : m_loaded) {
        Scene* s = FindScene(handle);
        if (s && s->name == name && !IsQueuedForUnload(handle)) {
            m_unloads.push_back(handle);
            s->unloadQueued = true;
            return true;
        }
    }
    Log::Error("scene \"" + std::string(name) + "\" is not loaded; nothing to unload");
    return false;
}

bool SceneManager::UnloadSceneByHandle(int handle) {
    // Membership in m_loaded is tested first, so the persistent scene, or one created directly
    // through the engine, cannot be unloaded this way.
    Scene* s = std::find(m_loaded.begin(), m_loaded.end(), handle) != m_loaded.end()
                   ? FindScene(handle)
                   : nullptr;
    if (!s || IsQueuedForUnload(handle)) {
        Log::Error("no loaded scene has handle " + std::to_string(handle) + "; nothing to unload");
        return false;
    }
    m_unloads.push_back(handle);
    s->unloadQueued = true;
    return true;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // Searches the engine's whole list and not m_loaded, so scenes this manager did not load
    // qualify as well.
    const auto& list = m_engine.SceneList();
    const bool loaded =
        scene && scene->isLoaded &&
        std::any_of(list.begin(), list.end(), [scene](const auto& s) { return s.get() == scene; });
    HOST_CHECK_V(loaded, "only a loaded scene can be the active scene", false);
    m_engine.SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (int handle : m_loaded) {
        Scene* s = FindScene(handle);
        if (s && s->name == name && !IsQueuedForUnload(handle))
            return s;
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (int handle : m_loaded) {
        Scene* s = FindScene(handle);
        if (s && !IsQueuedForUnload(handle))
            out.push_back(s);
    }
    return out;
}

std::vector<std::string> SceneManager::LoadedSceneNames() const {
    std::vector<std::string> out;
    for (Scene* s : LoadedScenes())
        out.push_back(s->name);
    return out;
}

EventToken SceneManager::AddSceneLoadedListener(
    std::function<void(Scene&, LoadSceneMode)> listener) {
    if (!listener)
        return {};
    // An earlier listener may have unloaded the scene at once: later ones
    // then hear nothing.
    return m_sceneLoaded.Subscribe(
        [this, listener = std::move(listener)](int handle, LoadSceneMode mode) {
            if (Scene* s = FindScene(handle))
                listener(*s, mode);
        });
}

void SceneManager::RemoveSceneLoadedListener(EventToken token) {
    m_sceneLoaded.Unsubscribe(token);
}

void SceneManager::OnFrameStart() {
    // Loads asked for while these run wait for the next frame.
    std::vector<Request> requests;
    // The swap leaves m_requests empty, so a LoadScene call made inside Perform grows that vector
    // and not the one being walked.
    requests.swap(m_requests);
    // Each request acts on what the one before left: an additive "A" followed by a single "B" ends
    // with only "B" loaded.
    for (const Request& r : requests)
        Perform(r.name, r.mode);
}

void SceneManager::OnFrameEnd() {
    std::vector<int> handles;
    handles.swap(m_unloads);
    for (int handle : handles) {
        // Forgotten before removal: the swap has emptied the unload queue, so a destruction
        // callback calling GetSceneByName would otherwise be handed the scene being destroyed.
        std::erase(m_loaded, handle);
        if (Scene* s = FindScene(handle))
            m_engine.RemoveScene(s);
    }
}

Scene* SceneManager::FindScene(int handle) const {
    for (const auto& s : m_engine.SceneList()) {
        if (s->handle == handle)
            return s.get();
    }
    return nullptr;
}

bool SceneManager::IsQueuedForUnload(int handle) const {
    return std::find(m_unloads.begin(), m_unloads.end(), handle) != m_unloads.end();
}

}  // namespace host
