/*
 * Builds detached trees of game objects from JSON and keeps them as prototypes to be copied into
 * scenes. LoadCached looks a label up, reads the file on a miss and passes the document to
 * PrototypeBuilder, which creates the objects first and fills in fields and overrides afterwards.
 * A template entry calls LoadCached again, so reading is recursive. The process-wide cache holds
 * the finished prototypes and the stack of labels being read; that stack detects cycles, limits
 * nesting and blocks clearing.
 */
#include "host/data/SceneFile.h"

#include <algorithm>
#include <unordered_map>

#include "host/core/Check.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Instantiate.h"
#include "host/data/JsonRead.h"
#include "host/data/Reflection.h"

namespace host {

using json = JsonValue;

// The roots are held through Ref, so one that was destroyed elsewhere reads as null and is
// skipped. m_engine is used only when a root is still alive, which lets a prototype outlive its
// engine.
FilePrototype::~FilePrototype() {
    // A live object means its engine is alive too: engines destroy all their objects.
    for (const Ref<GameObject>& root : m_roots) {
        if (GameObject* go = root.Get())
            m_engine->DestroyImmediate(go);
    }
}

std::vector<GameObject*> FilePrototype::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (const Ref<GameObject>& root : m_roots) {
        if (GameObject* go = root.Get())
            out.push_back(go);
    }
    return out;
}

// One destroyed root makes the whole prototype stale, and LoadCached then reads the file again. A
// file without objects counts as alive, since all_of is true for an empty range.
bool FilePrototype::Alive() const {
    return std::all_of(m_roots.begin(), m_roots.end(),
                       [](const Ref<GameObject>& r) { return static_cast<bool>(r); });
}

namespace {

struct Cache {
    // Held by unique_ptr, so the raw pointers handed out by LoadCached stay valid when the map
    // rehashes. They end when the entry is erased or the cache is cleared.
    std::unordered_map<std::string, std::unique_ptr<FilePrototype>> files;
    std::vector<std::string> building;  // labels being read now, outermost first
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

const FilePrototype* LoadCached(const std::string& label, std::string* failure);

}  // namespace

// Reads one parsed file into a prototype: first the whole tree (objects,
// components, template copies), then the fields and references of every
// component, then the overrides of placed templates.
class PrototypeBuilder final : public ReferenceResolver {
public:
    PrototypeBuilder(Engine& engine, std::string label)
        : m_engine(engine), m_proto(std::make_unique<FilePrototype>(std::move(label), engine)) {}

    std::unique_ptr<FilePrototype> Build(const json& doc);
    GameObject* FindObject(std::string_view path) const override;

private:
    // Field values wait here until the whole tree exists, so a reference may name an object listed
    // later in the file. fields points into the parsed document, which must outlive Build, and is
    // null when the entry has none.
    struct PendingComponent {
        Ref<Component> component;
        const TypeInfo* type;
        const json* fields;
        std::string objectPath;
    };
    struct PendingOverride {
        Ref<GameObject> instance;
        const json* overrides;
        std::string objectPath;
    };

    DataSite Site(std::string_view objectPath, std::string_view component = {}) const {
        return DataSite{m_proto->m_label, objectPath, component, false};
    }
    void ReadObjects(const json& list, Transform* parent, const std::string& parentPath, int depth);
    void ReadObject(const json& entry, Transform* parent, const std::string& parentPath, int depth);
    void PlaceTemplate(const json& entry, Transform* parent, const std::string& parentPath,
                       int depth);
    // Name, tag, layer, active and transform; false for keys it does not know.
    bool ReadCommonKey(std::string_view key, const json& value, GameObject& go,
                       const std::string& path);
    void ReadTransform(const json& value, Transform& t, const std::string& path);
    void ReadComponents(const json& list, GameObject& go, const std::string& path);
    void ApplyOverrides(const PendingOverride& o);
    void Adopt(GameObject& go, Transform* parent, int depth, int height);
    static std::string NameOf(const json& entry, const std::string& fallback, bool& bad);

    Engine& m_engine;
    std::unique_ptr<FilePrototype> m_proto;
    std::vector<PendingComponent> m_components;
    std::vector<PendingOverride> m_overrides;
};

std::unique_ptr<FilePrototype> PrototypeBuilder::Build(const json& doc) {
    const DataSite file = Site({});
    if (!doc.IsObject()) {
        LogDataError(file, {}, "a scene or template file must be an object {\"objects\": [...]}");
        return nullptr;
    }
    const json* objects = doc.Find("objects");
    if (!objects || !objects->IsArray()) {
        LogDataError(file, {}, "missing \"objects\" (an array of objects)");
        return nullptr;
    }
    for (const auto& [key, value] : doc.Members()) {
        if (key != "objects")
            LogDataError(file, {}, "unknown key \"" + std::string(key) + "\" (ignored)");
    }
    ReadObjects(*objects, nullptr, {}, 1);
    // The tree is complete from here on, so FindObject can reach objects anywhere in the file. A
    // component destroyed in the meantime reads as null and is passed over.
    for (const PendingComponent& p : m_components) {
        Component* c = p.component.Get();
        if (c && p.fields) {
            ReadFields(*p.fields, *p.type, p.type->DataOf(*c), Site(p.objectPath, p.type->Name()),
                       this);
        }
    }
    // A template's own nested overrides were applied when its file was built, so the values given
    // here are written on top of them.
    for (const PendingOverride& o : m_overrides)
        ApplyOverrides(o);
    return std::move(m_proto);
}

// Paths start at a root of this file: for "Menu/Panel/Title", first is "Menu" and the transform
// search gets "Panel/Title". Among roots with the same name the first live one decides, even when
// it lacks the child.
GameObject* PrototypeBuilder::FindObject(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const Ref<GameObject>& r : m_proto->m_roots) {
        GameObject* root = r.Get();
        if (!root || root->GetName() != first)
            continue;
        if (slash == std::string_view::npos)
            return root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetGameObject() : nullptr;
    }
    return nullptr;
}

void PrototypeBuilder::ReadObjects(const json& list, Transform* parent,
                                   const std::string& parentPath, int depth) {
    for (const json& entry : list.Elements())
        ReadObject(entry, parent, parentPath, depth);
}

// A missing name gives the fallback silently. A name that is empty or not a string gives it too
// but sets bad, so the caller can log the error under a path that already contains the fallback.
std::string PrototypeBuilder::NameOf(const json& entry, const std::string& fallback, bool& bad) {
    bad = false;
    const json* it = entry.Find("name");
    if (!it)
        return fallback;
    if (it->IsString() && !it->Str().empty())
        return std::string(it->Str());
    bad = true;
    return fallback;
}

// depth is the level of the object, 1 for a root, and height the number of levels it brings along.
// A template four levels high placed at depth 3 reaches level 3 - 1 + 4 = 6; m_depth keeps the
// largest such value for files that place this one.
void PrototypeBuilder::Adopt(GameObject& go, Transform* parent, int depth, int height) {
    if (parent) {
        go.GetTransform().SetParent(parent, false);
    } else {
        // Once recorded here, the root is cleaned up by the prototype's destructor even if the
        // build fails later.
        m_proto->m_roots.emplace_back(&go);
    }
    m_proto->m_depth = std::max(m_proto->m_depth, depth - 1 + height);
}

// Creates one object, then its components, then its children, whatever order the keys have in the
// file. An entry that is skipped takes its whole subtree with it, because children are read last.
void PrototypeBuilder::ReadObject(const json& entry, Transform* parent,
                                  const std::string& parentPath, int depth) {
    if (!entry.IsObject()) {
        LogDataError(Site(parentPath.empty() ? "(top level)" : parentPath), {},
                     "an object entry must be a JSON object; skipped");
        return;
    }
    if (entry.Contains("template")) {
        PlaceTemplate(entry, parent, parentPath, depth);
        return;
    }
    bool badName = false;
    std::string name = NameOf(entry, "GameObject", badName);
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (badName)
        LogDataError(Site(path), "name", "expected a non-empty string");
    // Tested before anything is created; this also bounds the recursion through ReadObjects.
    if (depth > DataFiles::kMaxHierarchyDepth) {
        LogDataError(Site(path), {},
                     "objects nest deeper than " + std::to_string(DataFiles::kMaxHierarchyDepth) +
                         " levels; skipped");
        return;
    }
    if (m_proto->m_objectCount >= DataFiles::kMaxObjectsPerFile) {
        LogDataError(Site(path), {},
                     "the file has more than " + std::to_string(DataFiles::kMaxObjectsPerFile) +
                         " objects; skipped");
        return;
    }
    GameObject* go = m_engine.CreateDetachedObject(name);
    ++m_proto->m_objectCount;
    Adopt(*go, parent, depth, 1);

    const json* components = nullptr;
    const json* children = nullptr;
    for (const auto& [key, value] : entry.Members()) {
        if (key == "components") {
            components = &value;
        } else if (key == "children") {
            children = &value;
        } else if (!ReadCommonKey(key, value, *go, path)) {
            LogDataError(Site(path), {}, "unknown key \"" + std::string(key) + "\" (ignored)");
        }
    }
    if (components)
        ReadComponents(*components, *go, path);
    if (children) {
        if (children->IsArray()) {
            ReadObjects(*children, &go->GetTransform(), path, depth + 1);
        } else {
            LogDataError(Site(path), "children", "expected an array of objects");
        }
    }
}

// True means that the key is known, not that its value was good: a bad tag, layer or active value
// is logged here and changes nothing. On a template copy, a key that is absent leaves the copied
// value in place.
bool PrototypeBuilder::ReadCommonKey(std::string_view key, const json& value, GameObject& go,
                                     const std::string& path) {
    if (key == "name")
        return true;  // read by the caller
    if (key == "tag") {
        if (value.IsString()) {
            go.SetTag(std::string(value.Str()));
        } else {
            LogDataError(Site(path), "tag", "expected a string");
        }
    } else if (key == "layer") {
        if (value.IsInteger() && value.Int64() >= 0 && value.Int64() < 32) {
            go.SetLayer(static_cast<int>(value.Int64()));
        } else {
            LogDataError(Site(path), "layer", "expected an integer from 0 to 31");
        }
    } else if (key == "active") {
        if (value.IsBool()) {
            go.SetActive(value.Bool());  // outside any scene: no lifecycle call runs
        } else {
            LogDataError(Site(path), "active", "expected true or false");
        }
    } else if (key == "transform") {
        ReadTransform(value, go.GetTransform(), path);
    } else {
        return false;
    }
    return true;
}

void PrototypeBuilder::ReadTransform(const json& value, Transform& t, const std::string& path) {
    const DataSite site = Site(path);
    if (!value.IsObject()) {
        LogDataError(site, "transform", "expected {\"position\", \"rotation\", \"scale\"}");
        return;
    }
    for (const auto& [key, v] : value.Members()) {
        if (key == "position") {
            // Starts from the current value and is stored only after a successful read, so a bad
            // entry leaves the position unchanged.
            Vector3 p = t.LocalPosition();
            if (ReadValue(v, ValueTypeOf<Vector3>(), &p, "transform.position", site, nullptr))
                t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q = t.LocalRotation();
            if (ReadValue(v, ValueTypeOf<Quaternion>(), &q, "transform.rotation", site, nullptr))
                t.SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s = t.LocalScale();
            if (ReadValue(v, ValueTypeOf<Vector3>(), &s, "transform.scale", site, nullptr))
                t.SetLocalScale(s);
        } else {
            LogDataError(site, "transform." + std::string(key),
                         "unknown transform value (ignored)");
        }
    }
}

void PrototypeBuilder::ReadComponents(const json& list, GameObject& go, const std::string& path) {
    if (!list.IsArray()) {
        LogDataError(Site(path), "components", "expected an array of components");
        return;
    }
    const TypeRegistry& registry = TypeRegistry::Get();
    for (const json& entry : list.Elements()) {
        const json* typeIt = entry.Find("type");
        if (!entry.IsObject() || !typeIt || !typeIt->IsString()) {
            LogDataError(Site(path), {},
                         "a component entry must be {\"type\": \"...\", \"fields\": {...}}; "
                         "skipped");
            continue;
        }
        const std::string typeName(typeIt->Str());
        const TypeInfo* type = registry.Find(typeName);
        if (type && type->CppType() == typeid(Transform)) {
            LogDataError(Site(path, typeName), {},
                         "the transform is given by the object's \"transform\"; skipped");
            continue;
        }
        if (!type || type->Category() != TypeCategory::Component || !type->CanCreate()) {
            LogDataError(Site(path, typeName), {}, "unknown component type; skipped");
            continue;
        }
        Component* c = type->AddTo(go);
        const json* fields = nullptr;
        for (const auto& [key, value] : entry.Members()) {
            if (key == "type")
                continue;
            if (key == "fields") {
                fields = &value;
            } else if (key == "enabled" && value.IsBool()) {
                // An "enabled" that is not a boolean fails this test and is logged below, leaving
                // the component as it was created.
                c->SetEnabled(value.Bool());
            } else {
                LogDataError(Site(path, typeName), key, "unknown or bad component key (ignored)");
            }
        }
        m_components.push_back({Ref<Component>(c), type, fields, path});
    }
}

// Places a copy of another file's single root. The checks run before the copying, so a refused
// entry leaves no objects behind. LoadCached may first build the other file with a builder of its
// own, so the copy starts from a finished prototype.
void PrototypeBuilder::PlaceTemplate(const json& entry, Transform* parent,
                                     const std::string& parentPath, int depth) {
    const json& t = *entry.Find("template");
    bool badName = false;
    std::string fallback = t.IsString() ? std::string(t.Str()) : std::string("template");
    // Keeps what follows the last slash: "Prefabs/Screens/StartScreen" gives "StartScreen". A path
    // without a slash is used whole.
    fallback =
        fallback.substr(fallback.rfind('/') == std::string::npos ? 0 : fallback.rfind('/') + 1);
    std::string name = NameOf(entry, fallback, badName);
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const DataSite site = Site(path);
    if (badName)
        LogDataError(site, "name", "expected a non-empty string");
    if (!t.IsString()) {
        LogDataError(site, "template", "expected a resource path; skipped");
        return;
    }
    const std::string templatePath(t.Str());
    std::string why;
    if (!DataFiles::IsSafeRelativePath(templatePath, &why)) {
        LogDataError(site, "template", "path \"" + templatePath + "\" refused: " + why);
        return;
    }
    std::string failure;
    const FilePrototype* proto =
        LoadCached("resources/" + DataFiles::WithJsonExtension(templatePath), &failure);
    if (!proto) {
        LogDataError(site, "template",
                     "template \"" + templatePath + "\" " + failure + "; skipped");
        return;
    }
    std::vector<GameObject*> roots = proto->Roots();
    if (roots.size() != 1) {
        LogDataError(
            site, "template",
            "template \"" + templatePath + "\" must have exactly one root object; skipped");
        return;
    }
    // Tests the full height in advance, since cloned levels do not pass through the depth check in
    // ReadObject. A template two levels high at depth 3 ends at level 3 - 1 + 2 = 4.
    if (depth - 1 + proto->Depth() > DataFiles::kMaxHierarchyDepth) {
        LogDataError(site, {},
                     "objects nest deeper than " + std::to_string(DataFiles::kMaxHierarchyDepth) +
                         " levels; skipped");
        return;
    }
    // Compares the sum after adding, while ReadObject tests with >= before adding one; both let a
    // file reach exactly the limit.
    if (m_proto->m_objectCount + proto->ObjectCount() > DataFiles::kMaxObjectsPerFile) {
        LogDataError(site, {},
                     "the file has more than " + std::to_string(DataFiles::kMaxObjectsPerFile) +
                         " objects; skipped");
        return;
    }
    TreeCloner cloner(m_engine);
    GameObject* copy = cloner.Add(*roots[0], nullptr, nullptr, name);
    cloner.Finish();
    m_proto->m_objectCount += cloner.ObjectCount();
    Adopt(*copy, parent, depth, proto->Depth());

    for (const auto& [key, value] : entry.Members()) {
        if (key == "template")
            continue;
        if (key == "overrides") {
            if (value.IsObject()) {
                // Queued rather than applied, because an override may refer to an object that is
                // read later in this file.
                m_overrides.push_back({Ref<GameObject>(copy), &value, path});
            } else {
                LogDataError(site, "overrides", "expected an object of paths inside the template");
            }
        } else if (key == "components" || key == "children") {
            LogDataError(site, key, "not allowed on a template entry (ignored)");
        } else if (!ReadCommonKey(key, value, *copy, path)) {
            LogDataError(site, {}, "unknown key \"" + std::string(key) + "\" (ignored)");
        }
    }
}

// Each key is a path below the copy's root, and an empty key means that root itself. With the copy
// at "Menu", the key "Panel/Title" is logged as "Menu/Panel/Title".
void PrototypeBuilder::ApplyOverrides(const PendingOverride& o) {
    GameObject* instance = o.instance.Get();
    if (!instance)
        return;
    const TypeRegistry& registry = TypeRegistry::Get();
    for (const auto& [inner, components] : o.overrides->Members()) {
        const std::string path =
            inner.empty() ? o.objectPath : o.objectPath + "/" + std::string(inner);
        GameObject* target = instance;
        if (!inner.empty()) {
            Transform* t = instance->GetTransform().Find(inner);
            target = t ? &t->GetGameObject() : nullptr;
        }
        if (!target) {
            LogDataError(Site(path), "overrides",
                         "no object \"" + std::string(inner) + "\" inside the template; skipped");
            continue;
        }
        if (!components.IsObject()) {
            LogDataError(Site(path), "overrides",
                         "expected {\"<ComponentType>\": {\"<field>\": value}}; skipped");
            continue;
        }
        for (const auto& [typeName, fields] : components.Members()) {
            const TypeInfo* type = registry.Find(typeName);
            Component* c = nullptr;
            if (type && type->Category() == TypeCategory::Component) {
                // The first live component that is an instance of the type is taken. If the object
                // has several, an override cannot reach the later ones.
                for (const auto& candidate : target->Components()) {
                    if (candidate->IsAlive() && type->IsInstance(*candidate)) {
                        c = candidate.get();
                        break;
                    }
                }
            }
            if (!c) {
                LogDataError(Site(path, typeName), "overrides",
                             "the object has no such component; skipped");
                continue;
            }
            // The resolver covers the whole file, so object paths in an override start at a root
            // of this file, not at the template's root.
            ReadFields(fields, *type, type->DataOf(*c), Site(path, typeName), this);
        }
    }
}

namespace {

// Turns a standard exception into a logged failure. Unwinding destroys the builder and with it the
// half-built prototype, whose destructor removes the roots adopted so far. The document is
// borrowed only for the length of the call.
std::unique_ptr<FilePrototype> BuildFromDoc(Engine& engine, const std::string& label,
                                            const json& doc) {
    try {
        return PrototypeBuilder(engine, label).Build(doc);
    } catch (const std::exception& e) {
        Log::Error(label + ": the file cannot be read: " + e.what());
        return nullptr;
    }
}

std::unique_ptr<FilePrototype> BuildFromText(const std::string& label, std::string_view text) {
    Engine* engine = Engine::Current();
    HOST_CHECK_V(engine, label + ": there is no running engine to load into", nullptr);
    JsonDocument doc;
    std::string error;
    if (!ParseJson(std::string(text), doc, error)) {
        Log::Error(label + ": " + error);
        return nullptr;
    }
    return BuildFromDoc(*engine, label, doc.Root());
}

// Keeps `label` on the stack of files being read while alive.
struct Building {
    explicit Building(const std::string& label) { TheCache().building.push_back(label); }
    // Removing the last label is right because reads nest strictly: the one begun last ends first.
    // Being a destructor, it also runs on exceptions and early returns, so no label stays behind
    // to block Clear or look like a cycle.
    ~Building() { TheCache().building.pop_back(); }
};

// Returns the shared prototype for a label, building it on first use. On failure it returns null
// and, if failure is given, stores a phrase there that the caller fits into its own message.
const FilePrototype* LoadCached(const std::string& label, std::string* failure) {
    Cache& cache = TheCache();
    Engine* engine = Engine::Current();
    if (auto it = cache.files.find(label); it != cache.files.end()) {
        const FilePrototype& p = *it->second;
        if (p.Owner() == engine && p.Alive())
            return &p;
        cache.files.erase(it);
    }
    auto& stack = cache.building;
    // A file enters the cache only when finished, so one that uses itself, directly or through
    // others, misses above and is found here. If a places b and b places a, the stack holds a and
    // b, and the text reads "a -> b -> a".
    if (std::find(stack.begin(), stack.end(), label) != stack.end()) {
        std::string chain;
        for (const std::string& s : stack)
            chain += s + " -> ";
        if (failure)
            *failure = "contains itself (" + chain + label + ")";
        return nullptr;
    }
    if (stack.size() >= static_cast<size_t>(DataFiles::kMaxTemplateNesting)) {
        if (failure)
            *failure = "nests templates too deeply";
        return nullptr;
    }
    JsonDocument doc;
    std::string error;
    const DataFiles::JsonFileStatus status = DataFiles::ReadAssetsJsonFile(label, doc, error);
    if (status != DataFiles::JsonFileStatus::Ok) {
        Log::Error(label + ": " + error);
        if (failure) {
            *failure = status == DataFiles::JsonFileStatus::ReadFailed
                           ? "could not be loaded (" + error + ")"
                           : "could not be loaded";
        }
        return nullptr;
    }
    // As a lambda, it lets a failed check return to this function, where the failure text is still
    // set. Building ends with the lambda, so the label leaves the stack before the prototype
    // enters the cache.
    auto build = [&]() -> std::unique_ptr<FilePrototype> {
        HOST_CHECK_V(engine, label + ": there is no running engine to load into", nullptr);
        Building building(label);
        return BuildFromDoc(*engine, label, doc.Root());
    };
    std::unique_ptr<FilePrototype> proto = build();
    if (!proto) {
        if (failure)
            *failure = "could not be loaded";
        return nullptr;
    }
    const FilePrototype* raw = proto.get();
    cache.files[label] = std::move(proto);
    return raw;
}

}  // namespace

namespace SceneFiles {

// LoadCached describes a cycle in failure without logging it, so that is done here. Calling rfind
// with position 0 tests whether the text starts with the phrase.
const FilePrototype* Load(std::string_view label) {
    std::string failure;
    const FilePrototype* proto = LoadCached(std::string(label), &failure);
    if (!proto && failure.rfind("contains itself", 0) == 0) {
        Log::Error(std::string(label) + ": the file " + failure);
    }
    return proto;
}

// Bypasses the cache: each call builds anew and the caller owns the result. Templates named in the
// text still go through the cache, and keeping the label on the stack catches one that leads back
// to it.
std::unique_ptr<FilePrototype> Read(std::string_view label, std::string_view text) {
    std::string name(label);
    Building building(name);
    return BuildFromText(name, text);
}

// Copies the live roots into the scene and returns the copies in file order. The result is empty
// when no engine is running or another engine read the file. Finish runs once, after the last root
// has been added.
std::vector<GameObject*> Instantiate(const FilePrototype& prototype, Scene& scene) {
    std::vector<GameObject*> out;
    Engine* engine = Engine::Current();
    HOST_CHECK_V(engine && engine == prototype.Owner(),
                 prototype.Label() + ": the file was read by another engine", out);
    TreeCloner cloner(*engine);
    cloner.Reserve(prototype.ObjectCount());
    for (GameObject* root : prototype.Roots()) {
        out.push_back(cloner.Add(*root, &scene, nullptr, root->GetName()));
    }
    cloner.Finish();
    return out;
}

// Only looks: it reads no file and leaves a stale entry in the map, answering null for it until
// LoadCached replaces it.
const FilePrototype* Cached(std::string_view label) {
    Cache& cache = TheCache();
    auto it = cache.files.find(std::string(label));
    if (it == cache.files.end())
        return nullptr;
    const FilePrototype& p = *it->second;
    return p.Owner() == Engine::Current() && p.Alive() ? &p : nullptr;
}

// During a read this does nothing, and the request is not kept for later, so an outer read can go
// on using its templates. After a real clear, pointers from Load and Cached are invalid.
void Clear() {
    // Files being read keep their entries until they finish.
    if (TheCache().building.empty())
        TheCache().files.clear();
}

}  // namespace SceneFiles
}  // namespace host
