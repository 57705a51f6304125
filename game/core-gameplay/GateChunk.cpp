/*
 * Exposes a gate chunk's gate, chunk and end point to reflection, and holds an OpenGate
 * subscription from creation to destruction whose handler does nothing.
 */
#include "game/core-gameplay/GateChunk.h"

#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/level-streaming/Chunk.h"
#include "host/data/Reflection.h"

void GateChunk::Reflect(host::TypeBuilder<GateChunk>& type) {
    type.Field("m_gate", &GateChunk::m_gate)
        .Field("m_chunk", &GateChunk::m_chunk)
        .Field("m_endPoint", &GateChunk::m_endPoint);
}

void GateChunk::OnCreate() {
    GameplayEvents::OpenGate.Subscribe(this, &GateChunk::OnOpenGate);
}

void GateChunk::OnDestroy() {
    // Unsubscribing needs the same object and member function pair that OnCreate passed.
    GameplayEvents::OpenGate.Unsubscribe(this, &GateChunk::OnOpenGate);
}

void GateChunk::OnOpenGate(int32_t /*gate*/) {}
