#pragma once
// The top object of a chunk scene's content (its gate and hazards lie among
// its children). When the engine creates it, it moves itself to the scenario
// manager's next free position and registers there, so the chunks of a run
// form one chain, each starting where the one before it ends.

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Chunk : public host::Component {
public:
    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<Chunk>& type);

    // Offset from the chunk's position to where the next chunk starts, in world axes.
    host::Vector3 EndPoint() const { return m_endPoint; }
    // Replaces the end point (takes effect for chunks that register afterwards).
    void SetEndPoint(host::Vector3 endPoint) { m_endPoint = endPoint; }

protected:
    // Places the chunk at the next free position and registers it with the manager.
    void OnCreate() override;

private:
    host::Vector3 m_endPoint;
    // Editor guide lines only; nothing of them exists at run time.
    host::Vector3 m_helperLinesOffset;
    bool m_drawGizmos = true;
};

}  // namespace OBGameplay
