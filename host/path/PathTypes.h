#pragma once
// Reflection of the path components, so scene and template files can create
// them: {"type": "PathFollower", "fields": {"points": [[-4, 0, 0], [4, 0, 0]],
// "closed": false, "speed": 2, "mode": "PingPong", "easing": [], "startOffset": 0,
// "playOnStart": false}}.

namespace host {

// Registers PathFollower and its PathLoopMode enum ("Loop", "PingPong").
// Called from RegisterHostTypes; safe to call again.
void RegisterPathTypes();

}  // namespace host
