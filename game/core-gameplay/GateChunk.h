#pragma once
// Marks a gate chunk for level authoring: its gate, its chunk and the point
// where the next chunk starts. It listens to OpenGate without acting on it.

#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host
namespace OBGameplay {
class Chunk;
}
class Gate;

class GateChunk : public host::Component {
public:
    static void Reflect(host::TypeBuilder<GateChunk>& type);

    Gate* GetGate() const { return m_gate.Get(); }
    OBGameplay::Chunk* GetChunk() const { return m_chunk.Get(); }
    host::Vector3 EndPoint() const { return m_endPoint; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnOpenGate(int32_t gate);

    host::Ref<Gate> m_gate;
    host::Ref<OBGameplay::Chunk> m_chunk;
    host::Vector3 m_endPoint{0, 10.5f, 0};
};
