/*
 * Publishes the toolkit's movement and path types to the host's reflection under fixed text names,
 * the enums first and then the components. The strings are separate from the C++ identifiers, so
 * an enumerator can be renamed in code while its registered name stays the same. No state is kept
 * here; whatever the calls produce lives in the host.
 */
#include "game/gameplay-toolkit/GameplayToolkitTypes.h"

#include "game/gameplay-toolkit/Pattern.h"
#include "game/gameplay-toolkit/PatternDrawer.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "game/gameplay-toolkit/Spline.h"
#include "game/gameplay-toolkit/SplineDrawer.h"
#include "game/gameplay-toolkit/SplinePlacer.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

// There is no guard in this function: a second call runs every registration again, so repeating it
// relies on the host accepting names it already holds.
void RegisterGameplayToolkitTypes() {
    using Mode = Spline::BezierControlPointMode;
    host::RegisterEnum<Mode>("Spline.BezierControlPointMode", {
                                                                  {"Free", Mode::Free},
                                                                  {"Aligned", Mode::Aligned},
                                                                  {"Mirrored", Mode::Mirrored},
                                                              });
    using Type = PatternMovement::TYPE;
    // A new TYPE needs an entry here as well as a case in the switches of PatternMovement, which
    // have no default branch.
    host::RegisterEnum<Type>("PatternMovement.TYPE", {
                                                         {"DELAY", Type::DELAY},
                                                         {"ROTATION", Type::ROTATION},
                                                         {"SCALE", Type::SCALE},
                                                         {"POSITION", Type::POSITION},
                                                         {"SPLINE", Type::SPLINE},
                                                     });
    using MoveDir = PatternMovement::DirectionVector;
    // PatternMovement and SplinePlacer each declare their own DirectionVector with the same six
    // labels; the class prefix in the registered name keeps the two apart.
    host::RegisterEnum<MoveDir>("PatternMovement.DirectionVector",
                                {
                                    {"UP", MoveDir::UP},
                                    {"DOWN", MoveDir::DOWN},
                                    {"FORWARD", MoveDir::FORWARD},
                                    {"BACKWARD", MoveDir::BACKWARD},
                                    {"LEFT", MoveDir::LEFT},
                                    {"RIGHT", MoveDir::RIGHT},
                                });
    using PlaceDir = SplinePlacer::DirectionVector;
    // This is a distinct C++ type from the one above, so a direction meant for both has to be
    // added to both lists.
    host::RegisterEnum<PlaceDir>("SplinePlacer.DirectionVector",
                                 {
                                     {"UP", PlaceDir::UP},
                                     {"DOWN", PlaceDir::DOWN},
                                     {"FORWARD", PlaceDir::FORWARD},
                                     {"BACKWARD", PlaceDir::BACKWARD},
                                     {"LEFT", PlaceDir::LEFT},
                                     {"RIGHT", PlaceDir::RIGHT},
                                 });
    // Scene and template files refer to the components by these strings, so changing one breaks
    // the files that already use it.
    host::RegisterComponent<Spline>("Spline");
    host::RegisterComponent<PatternMovement>("PatternMovement");
    host::RegisterComponent<Pattern>("Pattern");
    host::RegisterComponent<PatternDrawer>("PatternDrawer");
    host::RegisterComponent<SplineDrawer>("SplineDrawer");
    host::RegisterComponent<SplinePlacer>("SplinePlacer");
}

}  // namespace OBGameplay
