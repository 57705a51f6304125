/*
 * Makes the painter's settings known to the host's reflection under fixed text names. Register
 * covers the types, three nested enums and the component itself, while Reflect ties the name of
 * each data field to its member pointer. Nothing is painted or spawned here.
 */
#include "game/gameplay-toolkit/PrefabPainter.h"

#include "host/data/Reflection.h"

void PrefabPainter::Register() {
    // The pairs are written by hand, so an enumerator added in the header needs an entry here as
    // well.
    host::RegisterEnum<HandleType>("PrefabPainter.HandleType", {{"CIRCLE", HandleType::CIRCLE},
                                                                {"CUBE", HandleType::CUBE},
                                                                {"SPHERE", HandleType::SPHERE}});
    host::RegisterEnum<SpawnOrigin>("PrefabPainter.SpawnOrigin", {{"CENTRE", SpawnOrigin::CENTRE},
                                                                  {"BOTTOM", SpawnOrigin::BOTTOM}});
    using R = RotationDirection;
    // Each name is paired with the enumerator and not with a bare number, so RIGHT stays 4 and
    // LEFT stays 5 whatever order the pairs are listed in.
    host::RegisterEnum<R>("PrefabPainter.RotationDirection", {{"UP", R::UP},
                                                              {"DOWN", R::DOWN},
                                                              {"FORWARD", R::FORWARD},
                                                              {"BACKWARD", R::BACKWARD},
                                                              {"RIGHT", R::RIGHT},
                                                              {"LEFT", R::LEFT}});
    // The enums are registered before the component, whose fields handleType, spawnOrigin and
    // rotationDirection use them.
    host::RegisterComponent<PrefabPainter>("PrefabPainter");
}

void PrefabPainter::Reflect(host::TypeBuilder<PrefabPainter>& type) {
    using P = PrefabPainter;
    // The compiler checks the member pointers but not the strings, so a misspelt name still
    // builds. Defaults are not given here; they come from the member initialisers in the header,
    // and a new setting needs both its member there and a line in this chain.
    type.Field("prefabToSpawn", &P::prefabToSpawn)
        .Field("randomWeights", &P::randomWeights)
        .Field("spawnParent", &P::spawnParent)
        .Field("mask", &P::mask)
        .Field("layersToCheckContact", &P::layersToCheckContact)
        .Field("snapYToSurface", &P::snapYToSurface)
        .Field("spawnTime", &P::spawnTime)
        .Field("maxSpawnAttempts", &P::maxSpawnAttempts)
        .Field("allowOverlap", &P::allowOverlap)
        .Field("rotateAlignToSurface", &P::rotateAlignToSurface)
        .Field("noContact", &P::noContact)
        .Field("spawnOffset", &P::spawnOffset)
        .Field("handleColour", &P::handleColour)
        .Field("handleType", &P::handleType)
        .Field("spawnOrigin", &P::spawnOrigin)
        .Field("rotationDirection", &P::rotationDirection)
        .Field("spawnOnEdge", &P::spawnOnEdge)
        .Field("physicsOptions", &P::physicsOptions)
        .Field("contactOptions", &P::contactOptions)
        .Field("editorOptions", &P::editorOptions)
        .Field("spawnOptions", &P::spawnOptions)
        .Field("rotationOptions", &P::rotationOptions)
        .Field("info", &P::info)
        .Field("maxIterations", &P::maxIterations)
        .Field("size", &P::size)
        .Field("sizeIncrease", &P::sizeIncrease)
        .Field("density", &P::density)
        .Field("randomRotEnabled", &P::randomRotEnabled)
        .Field("randomRotEnabledX", &P::randomRotEnabledX)
        .Field("randomRotEnabledY", &P::randomRotEnabledY)
        .Field("randomRotEnabledZ", &P::randomRotEnabledZ)
        .Field("randomRotationX", &P::randomRotationX)
        .Field("randomRotationY", &P::randomRotationY)
        .Field("randomRotationZ", &P::randomRotationZ)
        .Field("spawnedChildren", &P::spawnedChildren);
}
