#pragma once
// A curve of keyframes with tangents, evaluated by cubic Hermite
// interpolation between neighbouring keys and clamped to the first and last
// key outside them. Used by animation clips, tweens and data assets.

#include <vector>

namespace host {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key
    float outTangent = 0;  // slope leaving this key
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A horizontal line from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, smooth in between.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at `time`: Hermite between the keys around it, the first or
    // last key's value outside them, 0 for an empty curve. An infinite tangent
    // on either side of a segment makes it a step holding the left key's value.
    float Evaluate(float time) const;

    // Inserts a key in time order; returns its index.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    int Length() const { return static_cast<int>(m_keys.size()); }
    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace host
