#pragma once
// Finding and dressing what draws an object: the first component that takes
// a colour (renderers and UI graphics implement host::ColourTarget), on the
// object itself or, depth-first, below it. Renderers take materials; other
// colour targets take the material's colour. Gates, chunk colouring and the
// animal's body parts paint through these.

#include "host/core/Math.h"
#include "host/render/Material.h"

namespace host {
class ColourTarget;
class GameObject;
}  // namespace host

// The first colour target on `object` or its descendants (inactive ones
// included), or nullptr.
host::ColourTarget* FirstColourTarget(const host::GameObject& object);

// How a piece looks now: a renderer's material, or a colour target's colour.
struct PieceLook {
    host::MaterialPtr material;
    host::Color colour = host::Color::White();
};
PieceLook CaptureLook(const host::GameObject& piece);
void RestoreLook(const host::GameObject& piece, const PieceLook& look);
// Gives the piece's first renderer `material` (other colour targets its colour).
void ApplyMaterial(const host::GameObject& piece, const host::MaterialPtr& material);
