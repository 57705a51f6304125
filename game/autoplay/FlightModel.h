#pragma once
// What the built-in player foresees of one jump: the animal's straight-up
// flight under gravity at the physics step, against the boxes of what lies
// in its way as they will be when it gets there (doors that open and close
// on a schedule, hazards that follow their paths, still things). Plain data
// and one function, so the foresight can be checked without a running game.
//
// Times are seconds from "now" (the end of the last frame).

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Math.h"
#include "host/physics/Bounds.h"

namespace autoplay {

// A path a hazard runs along, in world space, as the host's path follower runs it.
struct PathMotion {
    std::vector<host::Vector3> points;  // world positions of the path's points
    bool closed = false;                // also runs back from the last point to the first
    bool pingPong = false;              // forwards, then backwards; otherwise loops
    float speed = 0;                    // units per second along the path
    float distance = 0;                 // where along one lap it is now
    bool forward = true;                // ping-pong: running towards the last point
    host::Vector3 offset;               // box centre minus the follower's position

    float Length() const;
    host::Vector3 PointAt(float distance) const;
    // Where the box centre will be `t` seconds from now.
    host::Vector3 CentreAfter(float t) const;
};

// A time span [from, to] in seconds from now.
struct Window {
    float from = 0, to = 0;
};

// One door of a gate or decoy: where it is open and closed, and when it will be open.
struct DoorMotion {
    int gate = -1;                    // index into FlightQuery::gates
    host::Bounds closed;              // the box at the closed position
    host::Bounds open;                // the box at the open position
    bool scheduled = false;           // cycles: open only within `openWindows`
    std::vector<Window> openWindows;  // scheduled doors: when they stand fully open
};

struct Obstacle {
    enum class Kind : uint8_t { Solid, Hazard };
    Kind kind = Kind::Solid;
    host::Bounds now;  // the box as it is now
    enum class Motion : uint8_t { Still, Path, Door };
    Motion motion = Motion::Still;
    PathMotion path;
    DoorMotion door;
};

// The trigger volume of a gate or decoy: once the animal enters it, its doors close below.
struct GateTrigger {
    host::Bounds volume;
    bool armed = false;      // entering it closes the doors
    float closeTime = 0.2f;  // seconds the doors take to close
    bool target = false;     // the gate the jump aims for
};

struct FlightQuery {
    host::Vector3 animalCentre;
    host::Vector3 animalExtents{0.5f, 0.5f, 0.5f};
    float launchSpeed = 15;
    float launchTime = 0;     // when the release launches the animal
    float firstStepTime = 0;  // a physics step time; steps follow every `step` seconds
    float step = 0.02f;
    float gravity = 55;
    float hazardMargin = 0.3f;  // clearance kept from hazards
    float solidMargin = 0.15f;  // clearance kept from solids above and from closing doors
    float timeShift = 0;        // evaluates every moving thing this much later (robustness)
    std::vector<Obstacle> obstacles;
    std::vector<GateTrigger> gates;
};

enum class FlightOutcome : uint8_t {
    Lands,      // enters the target's trigger and lands on its closed doors
    FallsBack,  // lands below the target, or never touches anything it could stand on
    Dies,       // meets a hazard, something above it, or a door closing into it
};

struct FlightResult {
    FlightOutcome outcome = FlightOutcome::FallsBack;
    float apexY = 0;    // highest centre reached
    float endTime = 0;  // when the outcome was decided
};

// The box of an obstacle at time `t`, given when each gate's trigger was entered
// (a negative entry time: not entered).
host::Bounds BoxAt(const Obstacle& o, float t, const std::vector<float>& enteredAt,
                   const std::vector<GateTrigger>& gates);

// Steps the flight until its first contact (or 4 s).
FlightResult SimulateFlight(const FlightQuery& query);

// Foresees many flights through one scene, differing only in the jump
// (launch speed, launch time, time shift), with the same result as
// SimulateFlight for each. What does not depend on the jump is worked out
// once: path lengths, what can ever come near the animal's column and at
// which heights, and where each hazard on a path is at each physics step.
class FlightForesight {
public:
    // Keeps a reference to `query`, which must outlive it and stay as it is.
    explicit FlightForesight(const FlightQuery& query);
    FlightForesight(const FlightForesight&) = delete;
    FlightForesight& operator=(const FlightForesight&) = delete;
    ~FlightForesight();

    // SimulateFlight of the query with these jump fields instead of its own.
    FlightResult Simulate(float launchSpeed, float launchTime, float timeShift);
    // Whether that flight's outcome is Lands; a flight that cannot reach a door
    // of the target is ruled out without stepping it.
    bool Lands(float launchSpeed, float launchTime, float timeShift);

private:
    struct State;
    // Steps the heights and picks what the flight can meet; false: it takes no step.
    bool Prepare(float launchSpeed, float launchTime);
    // Steps the prepared flight against what it can meet.
    FlightResult Run(float timeShift);
    const FlightQuery& m_query;
    std::unique_ptr<State> m_state;
};

}  // namespace autoplay
