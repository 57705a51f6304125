/*
 * Folds a session's live objects and the game's counters into one running 64-bit hash and returns
 * it as text. StateHash walks the engine's objects first and the counters after; the hasher turns
 * each value into bytes and mixes them in at once, so the order of the calls is part of the
 * result.
 */
#include "app/StateHash.h"

#include <cmath>
#include <cstdio>

#include "app/GameSession.h"
#include "game/core-gameplay/GameManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"

namespace gatehop {

namespace {

class Fnv1a {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_hash ^= p[i];
            m_hash *= 1099511628211ull;
        }
    }
    // Takes the eight bytes as they lie in memory, so the hash depends on the machine's byte
    // order.
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) {
        // The length goes in first, so "ab" then "c" differs from "a" then "bc".
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Thousandths of a unit: tiny float noise below that does not count, movement does.
    void Coordinate(float v) { Int(std::isfinite(v) ? std::llround(double(v) * 1000.0) : -1); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

}  // namespace

std::string StateHash(const GameSession& session) {
    const host::Engine& engine = session.GetEngine();
    Fnv1a h;
    for (const host::GameObject* object : engine.AllGameObjects()) {
        h.Text(object->GetName());
        h.Int(object->ActiveInHierarchy() ? 1 : 0);
        const host::Vector3 p = object->GetTransform().Position();
        // 1.2501 and 1.2504 both go in as 1250; a NaN or infinity goes in as -1.
        h.Coordinate(p.x);
        h.Coordinate(p.y);
        h.Coordinate(p.z);
    }
    h.Int(engine.GetTime().frameCount);
    h.Int(OBGameplay::GameProgressManager::CurrentLevel());
    // Without a manager the counters are left out, not hashed as zeros.
    if (const GameManager* game = GameManager::ExistingInstance()) {
        for (int64_t v : {game->CurrentGate(), game->GateCount(), game->Landings(), game->Deaths(),
                          game->LevelsCompleted(), game->CurrentGateGlobal()})
            h.Int(v);
    }
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.Value()));
    return text;
}

}  // namespace gatehop
