/*
 * Describes the animation data types to the host's reflection, so that clips and controllers can
 * be read from files and Animator can be used as a component. The records for bindings, events,
 * transitions and states list their fields here, whereas the assets and the component are
 * registered by name alone.
 */
#include "host/anim/AnimationTypes.h"

#include "host/anim/AnimationClip.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/data/Reflection.h"

namespace host {

void RegisterAnimationTypes() {
    RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode",
                                     {{"Normal", AnimatorUpdateMode::Normal},
                                      {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    // The property is read as plain text; AnimationClip::OnLoaded turns it into an
    // AnimatedProperty and reports unknown names.
    RegisterRecord<AnimationCurveBinding>("AnimationCurveBinding")
        .Field("path", &AnimationCurveBinding::path)
        .Field("property", &AnimationCurveBinding::property)
        .Field("curve", &AnimationCurveBinding::curve);
    // All four argument fields can be given, but ArgumentFor passes on just the one that fits the
    // method.
    RegisterRecord<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("method", &AnimationEvent::method)
        .Field("component", &AnimationEvent::component)
        .Field("path", &AnimationEvent::path)
        .Field("boolArg", &AnimationEvent::boolArg)
        .Field("intArg", &AnimationEvent::intArg)
        .Field("floatArg", &AnimationEvent::floatArg)
        .Field("stringArg", &AnimationEvent::stringArg);
    RegisterAsset<AnimationClip>("AnimationClip");
    RegisterRecord<AnimatorTransition>("AnimatorTransition")
        .Field("to", &AnimatorTransition::to)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration);
    // The file key "clip" fills the member clipPath, so the two names differ on purpose of the
    // format and must be changed separately.
    RegisterRecord<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clipPath)
        .Field("speed", &AnimatorState::speed)
        .Field("loop", &AnimatorState::loop)
        .Field("transitions", &AnimatorState::transitions);
    RegisterAsset<AnimatorController>("AnimatorController");
    RegisterComponent<Animator>("Animator");
}

}  // namespace host
