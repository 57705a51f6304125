#pragma once
// An animation clip: curves that drive properties of an object and of its
// descendants (by path relative to the animated object), and events that call
// methods by name at set times. Clips are shared data assets (type
// "AnimationClip", see AnimationFormat.md) played by an Animator through the
// states of an AnimatorController; they can also be built in code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/AnimationCurve.h"
#include "host/data/Asset.h"
#include "host/data/EventList.h"
#include "host/data/Reflection.h"

namespace host {

// One animatable scalar. Rotation is animated as local Euler angles in degrees;
// the active flag is on while the curve's value is above 0.5; colour channels
// (0..1) go to the object's ColourTarget (a UI graphic or renderer).
enum class AnimatedProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
    ColourR,
    ColourG,
    ColourB,
    ColourA,
};

// The data-file name of a property ("localPosition.x", "active", "colour.a", ...).
const char* AnimatedPropertyName(AnimatedProperty property);
// The property of a data-file name; "alpha" is accepted for "colour.a". None when unknown.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);

// A curve bound to one property of the object at `path` ("" is the animated
// object itself, "Panel/Title" a descendant), as read from a clip file.
struct AnimationCurveBinding {
    std::string path;
    std::string property;  // a name accepted by ParseAnimatedProperty
    AnimationCurve curve;
};

// A call made when playback passes `time` (seconds into the clip): `method`,
// registered for events (see Reflection.h), on the first component of the
// object at `path` that has it, or only on components of the registered type
// `component` when that is given. The argument passed is the one of the
// method's kind: boolArg, intArg, floatArg or stringArg.
struct AnimationEvent {
    float time = 0;
    std::string method;
    std::string component;
    std::string path;
    bool boolArg = false;
    int32_t intArg = 0;
    float floatArg = 0;
    std::string stringArg;

    // The argument for a method taking `kind`.
    EventArg ArgumentFor(EventArg::Kind kind) const;
};

class AnimationClip : public Asset {
public:
    // A curve resolved to its property, ready to sample.
    struct Track {
        std::string path;
        AnimatedProperty property = AnimatedProperty::PositionX;
        AnimationCurve curve;
        int source = -1;  // index in the file's "curves" list; -1 when added in code
    };

    static void Reflect(TypeBuilder<AnimationClip>& type);

    // Length in seconds: the "length" given in the file or set in code, else
    // the latest key or event time (0 for an empty clip).
    float Length() const;
    // Sets an explicit length (a negative value goes back to the derived one).
    void SetLength(float seconds);

    // Adds a curve for `property` of the object at `path`; returns this clip.
    AnimationClip& AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    // Adds an event, kept in time order (stable for equal times); returns this clip.
    AnimationClip& AddEvent(AnimationEvent event);

    const std::vector<Track>& Tracks() const { return m_tracks; }
    // Events sorted by time.
    const std::vector<AnimationEvent>& Events() const { return m_events; }

protected:
    // Resolves and validates the curves and events read from the file (bad
    // entries are logged with the file and field and left out).
    void OnLoaded() override;

private:
    void SortEvents();

    float m_length = -1;  // explicit length, or negative for the derived one
    std::vector<AnimationCurveBinding> m_curves;  // as read from the file
    std::vector<AnimationEvent> m_events;
    std::vector<Track> m_tracks;
};

}  // namespace host
