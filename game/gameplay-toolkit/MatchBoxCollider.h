#pragma once
// A marker for the editor's box-fitting tool: it has no fields and does
// nothing while the game runs.

#include "host/core/Component.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class MatchBoxCollider : public host::Component {
public:
    static void Reflect(host::TypeBuilder<MatchBoxCollider>& /*type*/) {}
};

}  // namespace OBGameplay
