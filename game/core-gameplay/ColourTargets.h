#pragma once
// Finding what draws an object: the first component that takes a colour
// (renderers and UI graphics implement host::ColourTarget), on the object
// itself or, depth-first, below it. Gates, chunk colouring and the animal's
// body parts paint through it.

namespace host {
class ColourTarget;
class GameObject;
}  // namespace host

// The first colour target on `object` or its descendants (inactive ones
// included), or nullptr.
host::ColourTarget* FirstColourTarget(const host::GameObject& object);
// The first colour target on `object` itself, or nullptr.
host::ColourTarget* OwnColourTarget(const host::GameObject& object);
