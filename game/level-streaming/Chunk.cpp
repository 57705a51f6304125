/*
 * Moves a new chunk to the end of the chain, then registers it. The move must come first, because
 * the manager derives the next free position from this chunk's position plus its end point.
 */
#include "game/level-streaming/Chunk.h"

#include "game/level-streaming/ScenarioManager.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void Chunk::Reflect(host::TypeBuilder<Chunk>& type) {
    type.Field("m_endPoint", &Chunk::m_endPoint)
        .Field("m_helperLinesOffset", &Chunk::m_helperLinesOffset)
        .Field("m_drawGizmos", &Chunk::m_drawGizmos);
}

void Chunk::OnCreate() {
    GetTransform().SetPosition(ScenarioManager::NextChunkPosition());
    if (ScenarioManager* manager = ScenarioManager::Instance())
        manager->RegisterChunk(this);
}

}  // namespace OBGameplay
