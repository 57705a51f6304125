/*
 * Binds the toolkit's component classes to the names that scene and template files use for them.
 * Each string is therefore part of the file format: changing one means that files using the old
 * name no longer match.
 */
#include "game/gameplay-toolkit/ToolkitHelperTypes.h"

#include "game/gameplay-toolkit/EventPropagator.h"
#include "game/gameplay-toolkit/ExecuteOnTrigger.h"
#include "game/gameplay-toolkit/KillMePlease.h"
#include "game/gameplay-toolkit/MatchBoxCollider.h"
#include "game/gameplay-toolkit/PrefabPainter.h"
#include "game/gameplay-toolkit/TextWriter.h"
#include "game/gameplay-toolkit/ToolkitShowcase.h"
#include "game/gameplay-toolkit/input/InfinityControls.h"
#include "game/gameplay-toolkit/input/SwipeDetector.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RegisterToolkitHelperTypes() {
    host::RegisterComponent<TextWriter>("TextWriter");
    host::RegisterComponent<KillMePlease>("KillMePlease");
    host::RegisterComponent<ExecuteOnTrigger>("ExecuteOnTrigger");
    host::RegisterComponent<EventPropagator>("EventPropagator");
    host::RegisterComponent<MatchBoxCollider>("MatchBoxCollider");
    // PrefabPainter registers itself, which keeps its enums together with its own code.
    PrefabPainter::Register();
    host::RegisterComponent<SwipeDetector>("SwipeDetector");
    using Direction = InfinityControls::Direction;
    // The enum is nested in InfinityControls, and its registered name carries that prefix. Its
    // value names are matched to the enumerators here, so a new enumerator needs an entry too.
    host::RegisterEnum<Direction>(
        "InfinityControls.Direction",
        {{"NON_INVERT", Direction::NON_INVERT}, {"INVERT", Direction::INVERT}});
    host::RegisterComponent<InfinityControls>("InfinityControls");
    host::RegisterComponent<ToolkitShowcase>("ToolkitShowcase");
}

}  // namespace OBGameplay
