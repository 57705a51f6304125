// The foresight's shortcuts (what is out of the column or out of reach, path
// positions kept between flights, flights ruled out before stepping) against
// a plain stepper that meets every obstacle at every step: the same outcome,
// apex and end time, to the bit, over many generated scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/autoplay/FlightModel.h"

namespace {

using autoplay::FlightOutcome;
using autoplay::FlightQuery;
using autoplay::FlightResult;
using autoplay::Obstacle;

// Only x and y count, so depth never separates two boxes. The comparisons are strict: boxes that
// merely touch, such as x from -1 to 1 beside x from 1 to 3, do not overlap.
bool Overlap(const host::Bounds& a, const host::Bounds& b) {
    const host::Vector3 p = a.Min(), q = a.Max(), r = b.Min(), s = b.Max();
    return p.x < s.x && r.x < q.x && p.y < s.y && r.y < q.y;
}

// Takes half sizes and doubles them, since Bounds is built from a full size. The margin goes on
// both sides: a half width of 0.4 with a margin of 0.02 gives a box 0.84 wide.
host::Bounds Around(host::Vector3 c, host::Vector3 e, float m) {
    return host::Bounds(c, (e + host::Vector3{m, m, m}) * 2.0f);
}

// Every obstacle at every step, each box from BoxAt: the flight rules stated plainly.
FlightResult PlainFlight(const FlightQuery& q) {
    FlightResult result;
    // A negative time means the gate has not been entered; the door rules below test for that.
    std::vector<float> entered(q.gates.size(), -1.0f);
    const float x = q.animalCentre.x, z = q.animalCentre.z;
    const host::Vector3 ext = q.animalExtents;
    const float startBottom = q.animalCentre.y - ext.y;
    float y = q.animalCentre.y, vy = q.launchSpeed;
    result.apexY = y;
    // Steps keep the phase of firstStepTime, and the first one flown is the first later than
    // launchTime. The small allowance keeps a step that equals the launch time but for rounding
    // from being flown. This needs a positive step, or the loop would not end.
    float s = q.firstStepTime;
    while (s <= q.launchTime + 1e-5f)
        s += q.step;
    // Speed changes before height in each step. Keep that order, because the test compares heights
    // exactly. A flight still undecided after 4 seconds counts as falling back.
    for (; s < q.launchTime + 4.0f; s += q.step) {
        vy -= q.gravity * q.step;
        y += vy * q.step;
        result.apexY = std::max(result.apexY, y);
        result.endTime = s;
        const host::Vector3 c{x, y, z};
        // Entries are noted before any obstacle is met, so a door already reacts in the step that
        // enters its gate. Only the first entry into an armed gate is kept.
        for (size_t i = 0; i < q.gates.size(); ++i)
            if (q.gates[i].armed && entered[i] < 0 && Overlap(Around(c, ext, 0), q.gates[i].volume))
                entered[i] = s;
        // The shift moves the obstacles' clock, not the flight's: entry times and endTime stay on
        // s.
        const float t = s + q.timeShift;
        for (const Obstacle& o : q.obstacles) {
            const host::Bounds box =
                autoplay::BoxAt(o, o.motion == Obstacle::Motion::Still ? s : t, entered, q.gates);
            const bool door = o.motion == Obstacle::Motion::Door && o.door.gate >= 0;
            // The gate index may be negative for a door without a gate, so it is checked before it
            // is used.
            const float doorEntered = door ? entered[o.door.gate] : -1.0f;
            // True for what is not moving by itself: still blocks, and doors that keep no schedule
            // and whose gate has not been entered.
            const bool unscheduled = o.motion == Obstacle::Motion::Still ||
                                     (o.motion == Obstacle::Motion::Door && !o.door.scheduled &&
                                      (o.door.gate < 0 || doorEntered < 0));
            // Leaves out the floor the animal starts from, which could otherwise end the flight at
            // launch. With the animal's bottom at 0, a resting solid whose top is at 0.05 or lower
            // is skipped, on the way down too.
            if (o.kind == Obstacle::Kind::Solid && unscheduled &&
                o.now.Max().y <= startBottom + 0.05f)
                continue;
            if (o.kind == Obstacle::Kind::Hazard) {
                if (Overlap(Around(c, ext, q.hazardMargin), box)) {
                    result.outcome = FlightOutcome::Dies;
                    return result;
                }
                continue;
            }
            // A door counts as sweeping shut from the entry until closeTime plus 0.05 has passed.
            // Entered at 1.0 with a closeTime of 0.2, it sweeps while t is below 1.25, and
            // touching it kills even from above.
            const bool sweeping =
                doorEntered >= 0 && t < doorEntered + q.gates[o.door.gate].closeTime + 0.05f;
            // A solid centred level with or above the animal's centre is a wall or ceiling, and
            // touching it kills.
            if (!(box.center.y < y) || sweeping) {
                if (Overlap(Around(c, ext, q.solidMargin), box)) {
                    result.outcome = FlightOutcome::Dies;
                    return result;
                }
                continue;
            }
            // What remains is a solid centred lower than the animal, which matters only while
            // falling. Landing takes a door of an entered target gate; any other support means
            // falling back.
            if (vy < 0 && Overlap(Around(c, ext, 0.02f), box)) {
                result.outcome = door && doorEntered >= 0 && q.gates[o.door.gate].target
                                     ? FlightOutcome::Lands
                                     : FlightOutcome::FallsBack;
                return result;
            }
        }
        // More than 1 below the starting height, the flight can end as a fall; endTime keeps this
        // step's time.
        if (vy < 0 && y < q.animalCentre.y - 1.0f)
            break;
    }
    result.outcome = FlightOutcome::FallsBack;
    return result;
}

// A small generator of its own, so the scenes are the same everywhere.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_state(seed) {}
    float Between(float lo, float hi) {
        // The unsigned product wraps by definition. The top 24 bits divided by 2^24 give a
        // fraction from 0 to just under 1, which a float holds exactly. Every draw advances the
        // state, so adding or moving one changes all later scenes.
        m_state = m_state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    bool Chance(float p) { return Between(0, 1) < p; }

private:
    uint32_t m_state;
};

// Gates with doors (some cycling) above the animal, decoys, still blocks in and
// out of its column, and hazards running paths across it.
FlightQuery Scene(Dice& dice) {
    FlightQuery q;
    q.animalCentre = {dice.Between(-1, 1), dice.Between(-1, 3), 0};
    q.firstStepTime = dice.Between(0, 0.02f);
    float gateY = q.animalCentre.y;
    // The cast cuts off the fraction, so this gives 1 to 3 gates.
    const int gates = static_cast<int>(dice.Between(1, 4));
    for (int g = 0; g < gates; ++g) {
        gateY += dice.Between(3, 10);
        autoplay::GateTrigger trigger;
        trigger.volume = host::Bounds({dice.Between(-0.5f, 0.5f), gateY + 1.85f, 0}, {2.8f, 1, 1});
        trigger.armed = dice.Chance(0.85f);
        trigger.target = g == 0 || dice.Chance(0.2f);
        trigger.closeTime = dice.Between(0.1f, 0.3f);
        const int index = static_cast<int>(q.gates.size());
        q.gates.push_back(trigger);
        const bool scheduled = dice.Chance(0.4f);
        std::vector<autoplay::Window> windows;
        // Starts are at least 0.8 apart and windows last at most 0.7, so they come in order and
        // never overlap. The first may begin before time 0.
        for (float from = dice.Between(-1, 0.5f); from < 4; from += dice.Between(0.8f, 1.6f))
            windows.push_back({from, from + dice.Between(0.2f, 0.7f)});
        // Closed doors meet at x 0. Each moves aside by the gap, so the opening is 0.8 to 3.6
        // wide.
        const float gap = dice.Between(0.4f, 1.8f);
        for (float side : {-1.0f, 1.0f}) {
            Obstacle o;
            o.motion = Obstacle::Motion::Door;
            o.door.gate = index;
            o.door.closed = host::Bounds({side * 1.1f, gateY, 0}, {2.2f, 0.4f, 1});
            o.door.open = host::Bounds({side * (1.1f + gap), gateY, 0}, {2.2f, 0.4f, 1});
            o.door.scheduled = scheduled;
            o.door.openWindows = windows;
            // Drawn for each door separately, so a pair may start with one open and one closed.
            o.now = dice.Chance(0.7f) ? o.door.open : o.door.closed;
            q.obstacles.push_back(o);
        }
    }
    const int blocks = static_cast<int>(dice.Between(0, 5));
    for (int b = 0; b < blocks; ++b) {
        Obstacle o;
        o.kind = dice.Chance(0.3f) ? Obstacle::Kind::Hazard : Obstacle::Kind::Solid;
        o.now =
            host::Bounds({dice.Between(-6, 6), dice.Between(q.animalCentre.y - 2, gateY + 6), 0},
                         {dice.Between(0.3f, 3), dice.Between(0.3f, 2), 1});
        q.obstacles.push_back(o);
    }
    const int hazards = static_cast<int>(dice.Between(0, 4));
    for (int h = 0; h < hazards; ++h) {
        Obstacle o;
        o.kind = Obstacle::Kind::Hazard;
        o.motion = Obstacle::Motion::Path;
        const float y = dice.Between(q.animalCentre.y, gateY + 3);
        // One to three points: a path of a single point has no length to travel, a case the
        // foresight has to match too.
        const int points = static_cast<int>(dice.Between(1, 4));
        for (int p = 0; p < points; ++p)
            o.path.points.push_back({dice.Between(-8, 8), y + dice.Between(-2, 2), 0});
        o.path.closed = dice.Chance(0.3f);
        o.path.pingPong = !o.path.closed && dice.Chance(0.5f);
        o.path.forward = dice.Chance(0.5f);
        o.path.speed = dice.Chance(0.1f) ? 0 : dice.Between(0.5f, 8);
        o.path.distance = dice.Between(0, 6);
        o.path.offset = {dice.Between(-0.3f, 0.3f), dice.Between(-0.3f, 0.3f), 0};
        // Takes the present box's centre from the path itself, offset included, so both agree at
        // time 0.
        const host::Vector3 at = o.path.CentreAfter(0);
        o.now = host::Bounds(at, {dice.Between(0.4f, 1.5f), dice.Between(0.4f, 1.5f), 1});
        q.obstacles.push_back(o);
    }
    return q;
}

TEST(FlightForesightTest, ForeseesEveryFlightAsThePlainStepperDoes) {
    Dice dice(2718);
    // Indexed by the outcome's numeric value, which must therefore stay within 0 to 2.
    int outcomes[3] = {0, 0, 0};
    for (int scene = 0; scene < 300; ++scene) {
        SCOPED_TRACE(scene);
        FlightQuery q = Scene(dice);
        autoplay::FlightForesight foresight(q);  // reused across the scene's flights
        // The stride of 1, 2 or 3 gives 54, 27 or 18 holds a scene; with three shifts each, the
        // 300 scenes make 29,700 flights.
        for (int hold = 1; hold <= 54; hold += 1 + scene % 3) {
            for (float shift : {0.0f, 1.0f / 60.0f, -1.0f / 60.0f}) {
                q.launchSpeed = 15.0f + static_cast<float>(hold - 1) * 0.3777f;
                q.launchTime = static_cast<float>(hold + 1) / 60.0f;
                q.timeShift = shift;
                const FlightResult plain = PlainFlight(q);
                const FlightResult seen = foresight.Simulate(q.launchSpeed, q.launchTime, shift);
                ASSERT_EQ(seen.outcome, plain.outcome) << "hold " << hold << " shift " << shift;
                // Exact equality on floats is intended: a change to the order of arithmetic in
                // either stepper can break it.
                ASSERT_EQ(seen.apexY, plain.apexY) << "hold " << hold;
                ASSERT_EQ(seen.endTime, plain.endTime) << "hold " << hold;
                // Asked of the same foresight right after Simulate, so positions kept from earlier
                // flights must not change the answer.
                ASSERT_EQ(foresight.Lands(q.launchSpeed, q.launchTime, shift),
                          plain.outcome == FlightOutcome::Lands)
                    << "hold " << hold << " shift " << shift;
                ASSERT_EQ(autoplay::SimulateFlight(q).outcome, plain.outcome);
                ++outcomes[static_cast<int>(plain.outcome)];
            }
        }
    }
    // The scenes lead to every outcome, often.
    for (int n : outcomes)
        EXPECT_GT(n, 300) << outcomes[0] << " lands, " << outcomes[1] << " fall back, "
                          << outcomes[2] << " die";
}

// A step of zero or less would never bring time forward, so the flight must end before its first
// step, with the apex at the starting height and the end time at 0.
TEST(FlightForesightTest, AQueryWithoutStepsFallsBackAtOnce) {
    FlightQuery q;
    q.animalCentre = {0, 2, 0};
    for (float step : {0.0f, -0.02f}) {
        q.step = step;
        const FlightResult r = autoplay::SimulateFlight(q);
        EXPECT_EQ(r.outcome, FlightOutcome::FallsBack);
        EXPECT_EQ(r.apexY, 2.0f);
        EXPECT_EQ(r.endTime, 0.0f);
    }
}

}  // namespace
