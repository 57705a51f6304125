/*
 * Makes PathFollower and its loop modes known to reflection under the names that data files use.
 */
#include "host/path/PathTypes.h"

#include "host/data/Reflection.h"
#include "host/path/PathFollower.h"

namespace host {

void RegisterPathTypes() {
    RegisterEnum<PathLoopMode>(
        "PathLoopMode", {{"Loop", PathLoopMode::Loop}, {"PingPong", PathLoopMode::PingPong}});
    RegisterComponent<PathFollower>("PathFollower");
}

}  // namespace host
