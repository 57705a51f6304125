#pragma once
// Registers the animation types with the reflection: the Animator component,
// the AnimationClip and AnimatorController assets and their records. Called
// from RegisterHostTypes; safe to call again.

namespace host {

void RegisterAnimationTypes();

}  // namespace host
