#pragma once
// What an animation clip drives when it animates "colour" or "alpha": UI
// graphics and renderers implement this, and the animator finds it among the
// components of the animated object by dynamic_cast, so the animation module
// needs to know neither of them.

#include "host/core/Math.h"

namespace host {

class ColourTarget {
public:
    virtual ~ColourTarget() = default;

    // The colour the component draws with (alpha included).
    virtual Color AnimatedColour() const = 0;
    // Sets it; called by the animator at every sample of a colour curve.
    virtual void SetAnimatedColour(const Color& colour) = 0;
};

}  // namespace host
