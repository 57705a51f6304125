#pragma once
// The chequered flag of the end-of-level gate: the first collider to enter
// its trigger makes it play its "Hide" state, and the trigger switches off.

#include "host/core/Component.h"

namespace host {
class Collider;
}

class Flag : public host::Component {
public:
    // The animation state played when the flag is passed.
    static constexpr const char* HIDE_STATE = "Hide";

protected:
    void OnTriggerEnter(host::Collider& other) override;
};
