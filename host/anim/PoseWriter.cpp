/*
 * Applies sampled clip values to a root object and its descendants, and calls the component
 * methods that clip events name. Write gathers the layers' values into one record per object,
 * fills the weight that a fade leaves open from a snapshot made earlier by Capture, and only then
 * touches the objects: transforms and colours first, active flags last. Objects are found by path
 * at each call, so a changed hierarchy is picked up, and a path that leads nowhere costs only its
 * own curve or event. Such problems are logged once per writer, not at each frame.
 */
#include "host/anim/PoseWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/anim/ColourTarget.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/JsonRead.h"
#include "host/data/Reflection.h"

namespace host {

namespace {

// Takes ColourA as the last enumerator. The arrays in ObjectEdit have this size, and its 16-bit
// mask has room for no more than 16 properties.
constexpr int kPropertyCount = static_cast<int>(AnimatedProperty::ColourA) + 1;

int IndexOf(AnimatedProperty p) {
    return static_cast<int>(p);
}

bool IsColour(AnimatedProperty p) {
    // The range test needs the four colour channels to be declared in a row.
    return p >= AnimatedProperty::ColourR && p <= AnimatedProperty::ColourA;
}

ColourTarget* FindColourTarget(const GameObject& object) {
    for (const auto& c : object.Components()) {
        // A component that is no longer alive can still be in the list. The first live one that
        // takes a colour is used, so of two colour targets on one object only the first is
        // animated.
        if (!c->IsAlive())
            continue;
        if (auto* target = dynamic_cast<ColourTarget*>(c.get()))
            return target;
    }
    return nullptr;
}

float Channel(const Color& c, AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::ColourR:
            return c.r;
        case AnimatedProperty::ColourG:
            return c.g;
        case AnimatedProperty::ColourB:
            return c.b;
        default:
            return c.a;
    }
}

// The property's current value; false when the object cannot hold it.
bool ReadProperty(GameObject& object, AnimatedProperty p, float& out) {
    const Transform& t = object.GetTransform();
    switch (p) {
        case AnimatedProperty::PositionX:
            out = t.LocalPosition().x;
            return true;
        case AnimatedProperty::PositionY:
            out = t.LocalPosition().y;
            return true;
        case AnimatedProperty::PositionZ:
            out = t.LocalPosition().z;
            return true;
        case AnimatedProperty::RotationX:
            out = t.LocalEulerAngles().x;
            return true;
        case AnimatedProperty::RotationY:
            out = t.LocalEulerAngles().y;
            return true;
        case AnimatedProperty::RotationZ:
            out = t.LocalEulerAngles().z;
            return true;
        case AnimatedProperty::ScaleX:
            out = t.LocalScale().x;
            return true;
        case AnimatedProperty::ScaleY:
            out = t.LocalScale().y;
            return true;
        case AnimatedProperty::ScaleZ:
            out = t.LocalScale().z;
            return true;
        case AnimatedProperty::Active:
            out = object.ActiveSelf() ? 1.0f : 0.0f;
            return true;
        default:
            // Only the colour channels get past the switch. Without a colour target `out` is left
            // as it was, so callers set it beforehand.
            break;
    }
    ColourTarget* target = FindColourTarget(object);
    if (!target)
        return false;
    out = Channel(target->AnimatedColour(), p);
    return true;
}

// The blended values of one object, written in one go per transform part.
struct ObjectEdit {
    Ref<GameObject> target;
    // These are weighted sums, not averages: an entry is the final value only once its weights
    // reach 1, which Write sees to before it applies anything.
    std::array<float, kPropertyCount> sum{};
    std::array<float, kPropertyCount> weight{};
    uint16_t mask = 0;

    bool Has(AnimatedProperty p) const { return mask & (1u << IndexOf(p)); }
    float Value(AnimatedProperty p) const { return sum[static_cast<size_t>(IndexOf(p))]; }
};

void SetAxis(Vector3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// Writes three consecutive properties starting at `first` into `v`; true if any was set.
bool ApplyAxes(const ObjectEdit& edit, AnimatedProperty first, Vector3& v) {
    bool any = false;
    for (int axis = 0; axis < 3; ++axis) {
        // Relies on the X, Y and Z enumerators following each other: from RotationX, axis 2 gives
        // RotationZ.
        auto p = static_cast<AnimatedProperty>(IndexOf(first) + axis);
        if (!edit.Has(p))
            continue;
        SetAxis(v, axis, edit.Value(p));
        any = true;
    }
    return any;
}

void ApplyTransform(const ObjectEdit& edit, GameObject& object) {
    // Each vector is read whole and written back with only its animated axes replaced, so a clip
    // that drives PositionX alone leaves y and z as they are. A part without an animated axis is
    // not set at all.
    Transform& t = object.GetTransform();
    Vector3 position = t.LocalPosition();
    if (ApplyAxes(edit, AnimatedProperty::PositionX, position))
        t.SetLocalPosition(position);
    Vector3 euler = t.LocalEulerAngles();
    if (ApplyAxes(edit, AnimatedProperty::RotationX, euler))
        t.SetLocalEulerAngles(euler);
    Vector3 scale = t.LocalScale();
    if (ApplyAxes(edit, AnimatedProperty::ScaleX, scale))
        t.SetLocalScale(scale);
}

void ApplyColour(const ObjectEdit& edit, GameObject& object) {
    ColourTarget* target = FindColourTarget(object);
    if (!target)
        return;
    Color c = target->AnimatedColour();
    bool any = false;
    // The order must match the enumerators from ColourR on, since the index is added to ColourR.
    // Channels that are not animated keep the colour read above, so a clip that drives only alpha
    // leaves the tint alone.
    float* channels[] = {&c.r, &c.g, &c.b, &c.a};
    for (int i = 0; i < 4; ++i) {
        auto p = static_cast<AnimatedProperty>(IndexOf(AnimatedProperty::ColourR) + i);
        if (!edit.Has(p))
            continue;
        *channels[i] = edit.Value(p);
        any = true;
    }
    if (any)
        target->SetAnimatedColour(c);
}

// "<clip file>: asset "AnimationClip", field "<field>"" for messages.
std::string DescribeClipField(const AnimationClip& clip, const std::string& field) {
    const std::string label =
        clip.Path().empty() ? std::string("(clip made in code)") : clip.Path();
    return DescribeSite({label, {}, "AnimationClip", true}, field);
}

std::string TrackField(const AnimationClip::Track& track) {
    // A negative source has no position in a list to report; a source of 3 gives curves[3].
    return track.source < 0 ? std::string("curves")
                            : "curves[" + std::to_string(track.source) + "]";
}

// The method `name` of the component's type, or of a registered base type of it.
const MethodInfo* MethodOf(const Component& component, std::string_view name) {
    const TypeRegistry& registry = TypeRegistry::Get();
    // The exact type is asked first, so its own method wins over one of the same name in a base
    // type. If that type is not registered or lacks the method, the first registered component
    // type that the component is an instance of and that has the method supplies it.
    if (const TypeInfo* exact = registry.TypeOf(component)) {
        if (const MethodInfo* m = exact->FindMethod(name))
            return m;
    }
    for (const auto& type : registry.Types()) {
        if (type->Category() != TypeCategory::Component || !type->IsInstance(component))
            continue;
        if (const MethodInfo* m = type->FindMethod(name))
            return m;
    }
    return nullptr;
}

}  // namespace

GameObject* PoseWriter::Resolve(GameObject& root, const AnimationClip& clip,
                                const AnimationClip::Track& track) {
    if (track.path.empty())
        return &root;
    if (Transform* found = root.GetTransform().Find(track.path))
        return &found->GetGameObject();
    // The key holds the clip and the path but not the curve's index, so several curves with the
    // same missing path give one message.
    LogOnce("path:" + clip.Path() + ":" + track.path,
            DescribeClipField(clip, TrackField(track) + ".path") + ": no object \"" + track.path +
                "\" under \"" + root.GetName() + "\"; the curve is skipped",
            &root);
    return nullptr;
}

PoseWriter::Snapshot PoseWriter::Capture(GameObject& root, const AnimationClip* a,
                                         const AnimationClip* b) {
    Snapshot snapshot;
    // A property that both clips animate is entered twice, but with the same value, as nothing is
    // written in between. Write uses the first entry that matches.
    for (const AnimationClip* clip : {a, b}) {
        if (!clip)
            continue;
        for (const AnimationClip::Track& track : clip->Tracks()) {
            GameObject* target = Resolve(root, *clip, track);
            float value = 0;
            // Objects that are not found and colours without a target are left out of the
            // snapshot; Write falls back on the current value for what it does not find there.
            if (!target || !ReadProperty(*target, track.property, value))
                continue;
            snapshot.entries.push_back({target, track.property, value});
        }
    }
    return snapshot;
}

void PoseWriter::Write(GameObject& root, const std::vector<Layer>& layers,
                       const Snapshot* snapshot) {
    std::vector<ObjectEdit> edits;
    // Finds or adds the record of an object, so that both layers of a fade add to the same sums.
    // The reference points into `edits`, where a later push_back may move the records, so it must
    // be used before the next call.
    auto editOf = [&edits](GameObject* target) -> ObjectEdit& {
        for (ObjectEdit& e : edits) {
            if (e.target.Get() == target)
                return e;
        }
        edits.push_back({});
        edits.back().target.Reset(target);
        return edits.back();
    };

    for (const Layer& layer : layers) {
        // A layer of weight 0 must not mark its properties as set. At the start of a fade this
        // leaves alone what only the destination animates.
        if (!layer.clip || layer.weight <= 0)
            continue;
        for (const AnimationClip::Track& track : layer.clip->Tracks()) {
            GameObject* target = Resolve(root, *layer.clip, track);
            if (!target)
                continue;
            if (IsColour(track.property) && !FindColourTarget(*target)) {
                LogOnce("colour:" + layer.clip->Path() + ":" + track.path,
                        DescribeClipField(*layer.clip, TrackField(track) + ".property") + ": \"" +
                            target->GetName() +
                            "\" has no colour target (a UI graphic or renderer); the curve is "
                            "skipped",
                        target);
                continue;
            }
            ObjectEdit& edit = editOf(target);
            const size_t i = static_cast<size_t>(IndexOf(track.property));
            // With both sides of a fade animating a property, 4 at weight 0.75 and 8 at 0.25 add
            // up to 5, and the weights to 1.
            edit.sum[i] += layer.weight * track.curve.Evaluate(layer.time);
            edit.weight[i] += layer.weight;
            edit.mask |= static_cast<uint16_t>(1u << i);
        }
    }

    // Properties only one side of a fade animates take the rest of the weight
    // from the value they had when the fade began (or from now).
    for (ObjectEdit& edit : edits) {
        for (int i = 0; i < kPropertyCount; ++i) {
            const size_t u = static_cast<size_t>(i);
            // Two float weights that should add up to 1 can miss it slightly by rounding, so a sum
            // this close counts as full.
            if (!edit.Has(static_cast<AnimatedProperty>(i)) || edit.weight[u] >= 0.9999f)
                continue;
            float base = 0;
            bool found = false;
            if (snapshot) {
                for (const auto& entry : snapshot->entries) {
                    if (entry.target.Get() == edit.target.Get() && IndexOf(entry.property) == i) {
                        base = entry.value;
                        found = true;
                        break;
                    }
                }
            }
            // Covers an object or property that the snapshot lacks, such as a child added after
            // the fade began.
            if (!found)
                ReadProperty(*edit.target, static_cast<AnimatedProperty>(i), base);
            // A property that only the source animates, at 10 with weight 0.75 and a base of 2,
            // becomes 7.5 + 0.5 = 8. As the source's weight falls to 0, the value settles at the
            // base.
            edit.sum[u] += (1.0f - edit.weight[u]) * base;
        }
    }

    for (const ObjectEdit& edit : edits) {
        // Looked up again for each record, because setting a colour runs a component's own code,
        // which may have destroyed a later target.
        GameObject* target = edit.target.Get();
        if (!target)
            continue;
        ApplyTransform(edit, *target);
        ApplyColour(edit, *target);
    }
    // Switching objects on or off runs their components' calls, which may
    // change anything; so it comes last, and each target is checked again.
    for (const ObjectEdit& edit : edits) {
        GameObject* target = edit.target.Get();
        if (!target || !edit.Has(AnimatedProperty::Active))
            continue;
        // A flag cannot be blended, so it switches past the middle: fading from off to on gives
        // 0.25 at a quarter of the way, still off, and turns on above 0.5.
        const bool active = edit.Value(AnimatedProperty::Active) > 0.5f;
        // Set only on a change, so an unchanged flag does not go through SetActive at each frame.
        if (target->ActiveSelf() != active)
            target->SetActive(active);
    }
}

void PoseWriter::Fire(GameObject& root, const AnimationClip& clip, const AnimationEvent& event) {
    const std::string where =
        DescribeClipField(clip, "events") + ": event \"" + event.method + "\"";
    GameObject* target = &root;
    if (!event.path.empty()) {
        Transform* found = root.GetTransform().Find(event.path);
        if (!found) {
            LogOnce("event-path:" + clip.Path() + ":" + event.path,
                    where + ": no object \"" + event.path + "\" under \"" + root.GetName() +
                        "\"; call skipped",
                    &root);
            return;
        }
        target = &found->GetGameObject();
    }
    const TypeInfo* named =
        event.component.empty() ? nullptr : TypeRegistry::Get().Find(event.component);
    const auto& components = target->Components();
    // Components are tried in list order, and the first live one with the method takes the call;
    // the others do not get it.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsAlive())
            continue;
        const MethodInfo* method = nullptr;
        if (named) {
            // A component of a derived type matches too, but the method is looked up on the named
            // type.
            if (named->Category() == TypeCategory::Component && named->IsInstance(*c))
                method = named->FindMethod(event.method);
        } else {
            method = MethodOf(*c, event.method);
        }
        if (!method)
            continue;
        // The method's own argument kind decides which of the event's values is passed. The call
        // may change the component list or destroy the component, so the return follows at once
        // and neither is read again.
        method->call(*c, event.ArgumentFor(method->arg));
        return;
    }
    LogOnce("event-method:" + clip.Path() + ":" + event.path + ":" + event.component + ":" +
                event.method,
            where + ": \"" + target->GetName() + "\" has no component" +
                (event.component.empty() ? std::string() : " \"" + event.component + "\"") +
                " with that method; call skipped",
            target);
}

void PoseWriter::LogOnce(const std::string& key, const std::string& message,
                         const Object* context) {
    // The insert succeeds only for a new key. The prefixes in the keys keep a curve's missing path
    // apart from an event's.
    if (m_logged.insert(key).second)
        Log::Error(message, context);
}

}  // namespace host
