#pragma once
// Moves its object along a path of points authored in data, at a set speed,
// once Play() is called. Used for the moving hazards of level chunks: a gate
// starts the followers of its chunk when it opens.
//
// The points are local positions in the frame of the object's parent, so a
// path moves with the chunk it belongs to. An open path runs from the first
// point to the last; a closed one also runs back from the last to the first.
// Loop starts every lap again at the beginning (an open path jumps back to
// its first point); PingPong runs the path forwards, then backwards.
//
// Speed is in units per second along the path: one lap (or one leg of a
// ping-pong) takes length / speed seconds of game time. An optional easing
// curve maps the fraction of that time, 0..1, to the fraction of the length
// covered (values clamped to 0..1); without keys the motion is uniform.
// The start offset (0..1) shifts where along the first lap it starts.
//
// At creation the object is placed at its start point; it stays there until
// Play(). Bad data (fewer than two points, a negative speed) is logged with
// the object's path and the follower stays still.

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/data/AnimationCurve.h"

namespace host {

template <class T>
class TypeBuilder;

enum class PathLoopMode : uint8_t { Loop, PingPong };

class PathFollower final : public Component {
public:
    // Starts (or resumes) moving; nothing when already moving.
    void Play();
    // Stops where it is; Play() resumes from there.
    void Stop();
    bool IsPlaying() const { return m_playing; }

    const std::vector<Vector3>& Points() const { return m_points; }
    void SetPoints(std::vector<Vector3> points);
    bool Closed() const { return m_closed; }
    void SetClosed(bool closed);
    float Speed() const { return m_speed; }
    // A negative or non-finite speed is logged and replaced by 0.
    void SetSpeed(float unitsPerSecond);
    PathLoopMode Mode() const { return m_mode; }
    void SetMode(PathLoopMode mode) { m_mode = mode; }
    const AnimationCurve& Easing() const { return m_easing; }
    void SetEasing(AnimationCurve easing) { m_easing = std::move(easing); }
    float StartOffset() const { return m_startOffset; }
    // Fraction of a lap, clamped to 0..1; takes effect at the next Restart.
    void SetStartOffset(float fraction) { m_startOffset = Mathf::Clamp01(fraction); }

    // Length of one lap: the segments, plus the closing one on a closed path.
    float Length() const { return m_length; }
    // The local position `distance` along one lap (clamped to 0..Length()).
    Vector3 PointAt(float distance) const;
    // Distance along the lap where the object is now.
    float Distance() const { return m_distance; }
    // Back to the start point, not moving.
    void Restart();

    static void Reflect(TypeBuilder<PathFollower>& type);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Rebuild();
    // Distance along the lap after `elapsed` seconds of motion.
    float DistanceAfter(double elapsed) const;
    void Place();

    std::vector<Vector3> m_points;
    bool m_closed = false;
    float m_speed = 1.0f;
    PathLoopMode m_mode = PathLoopMode::Loop;
    AnimationCurve m_easing;
    float m_startOffset = 0;
    bool m_playOnStart = false;

    std::vector<float> m_cumulative;  // distance at each point; closed paths end at the first again
    float m_length = 0;
    double m_elapsed = 0;  // seconds of motion since the start point
    float m_distance = 0;
    bool m_playing = false;
    bool m_valid = false;
};

}  // namespace host
