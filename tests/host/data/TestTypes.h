#pragma once
// Types the data and scene tests read from the files in tests/data: a
// component with a field of every kind, a record, an enum, an asset, a
// lifecycle counter and a component that is deliberately not registered.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Time.h"
#include "host/data/Asset.h"
#include "host/data/DataFiles.h"
#include "host/data/HostTypes.h"
#include "host/data/Reflection.h"

namespace testtypes {

enum class Mood { Calm = 0, Angry = 5 };

struct Hinge {
    float width = 1;
    int32_t count = 2;
    host::Ref<host::GameObject> anchor;

    static void Reflect(host::TypeBuilder<Hinge>& type) {
        type.Field("width", &Hinge::width)
            .Field("count", &Hinge::count)
            .Field("anchor", &Hinge::anchor);
    }
};

class Palette : public host::Asset {
public:
    std::vector<host::Color> colors;
    std::string label;
    host::AssetRef<host::CurveAsset> fade;
    int loadedCalls = 0;

    static void Reflect(host::TypeBuilder<Palette>& type) {
        type.Field("colors", &Palette::colors)
            .Field("label", &Palette::label)
            .Field("fade", &Palette::fade);
    }

protected:
    void OnLoaded() override { ++loadedCalls; }
};

// One field of every kind. Most are public for the tests to read; m_secret
// is private and registered all the same, through the static Reflect member.
class Probe : public host::Component {
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    host::Vector2 size2;
    host::Vector3 offset;
    host::Quaternion turn;
    host::Color tint;
    Mood mood = Mood::Calm;
    host::AnimationCurve curve;
    Hinge hinge;
    std::vector<int32_t> numbers;
    std::vector<Hinge> hinges;
    host::Ref<host::GameObject> target;
    host::Ref<Probe> peer;
    host::Ref<host::Transform> anchor;
    host::AssetRef<Palette> palette;
    host::EventList onPing;

    // What the creation call saw.
    struct Seen {
        bool created = false;
        float speed = 0;
        host::GameObject* target = nullptr;
        std::string peerLabel;
    } seen;
    // Calls made through events.
    int pings = 0;
    int added = 0;
    float scaled = 0;
    std::string renamed;
    bool toggled = false;

    int32_t Secret() const { return m_secret; }

    static void Reflect(host::TypeBuilder<Probe>& type) {
        type.Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("big", &Probe::big)
            .Field("speed", &Probe::speed)
            .Field("precise", &Probe::precise)
            .Field("label", &Probe::label)
            .Field("size2", &Probe::size2)
            .Field("offset", &Probe::offset)
            .Field("turn", &Probe::turn)
            .Field("tint", &Probe::tint)
            .Field("mood", &Probe::mood)
            .Field("curve", &Probe::curve)
            .Field("hinge", &Probe::hinge)
            .Field("numbers", &Probe::numbers)
            .Field("hinges", &Probe::hinges)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("anchor", &Probe::anchor)
            .Field("palette", &Probe::palette)
            .Field("onPing", &Probe::onPing)
            .Field("m_secret", &Probe::m_secret)
            .Method("Ping", &Probe::Ping)
            .Method("Add", &Probe::Add)
            .Method("Scale", &Probe::Scale)
            .Method("Rename", &Probe::Rename)
            .Method("Toggle", &Probe::Toggle);
    }

protected:
    void OnCreate() override {
        seen.created = true;
        seen.speed = speed;
        seen.target = target.Get();
        seen.peerLabel = peer ? peer->label : "";
    }

private:
    void Ping() { ++pings; }
    void Add(int32_t n) { added += n; }
    void Scale(float f) { scaled = f; }
    void Rename(const std::string& s) { renamed = s; }
    void Toggle(bool b) { toggled = b; }

    int32_t m_secret = 0;
};

// Counts lifecycle calls, per instance and in total.
class Counter : public host::Component {
public:
    static inline int totalCreated = 0;
    static inline int totalDestroyed = 0;
    int64_t createdFrame = -1;
    int64_t startedFrame = -1;
    int32_t id = 0;

    static void Reflect(host::TypeBuilder<Counter>& type) { type.Field("id", &Counter::id); }

protected:
    void OnCreate() override {
        ++totalCreated;
        createdFrame = host::Time::FrameCount();
    }
    void OnStart() override { startedFrame = host::Time::FrameCount(); }
    void OnDestroy() override { ++totalDestroyed; }
};

// Never registered: Instantiate must leave it out and say so.
class Loose : public host::Component {};

inline void RegisterTestTypes() {
    host::RegisterHostTypes();
    host::RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    host::RegisterRecord<Hinge>("Hinge");
    host::RegisterAsset<Palette>("Palette");
    host::RegisterComponent<Probe>("Probe");
    host::RegisterComponent<Counter>("Counter");
}

// The object at `path` ("Root/Child") among `roots`, or nullptr.
inline host::GameObject* FindPath(const std::vector<host::GameObject*>& roots,
                                  std::string_view path) {
    size_t slash = path.find('/');
    for (host::GameObject* root : roots) {
        if (root->GetName() != path.substr(0, slash))
            continue;
        if (slash == std::string_view::npos)
            return root;
        host::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetGameObject() : nullptr;
    }
    return nullptr;
}

// The first component of type T on the object at `path`, or nullptr.
template <class T>
T* ComponentAt(const std::vector<host::GameObject*>& roots, std::string_view path) {
    host::GameObject* go = FindPath(roots, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// The tests' data folder as the assets root, with the caches emptied.
inline void UseTestData() {
    RegisterTestTypes();
    host::SetAssetsRoot(GATEHOP_TEST_DATA_DIR);
}

}  // namespace testtypes
