#include "game/gameplay-toolkit/Pattern.h"

#include <cmath>
#include <string>

#include "game/core-gameplay/ObjectPath.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "game/gameplay-toolkit/ToolkitSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void Pattern::Reflect(host::TypeBuilder<Pattern>& type) {
    type.Field("m_speedMultiplier", &Pattern::m_speedMultiplier)
        .Field("m_timeOffset", &Pattern::m_timeOffset)
        .Field("m_pingpong", &Pattern::m_pingpong)
        .Field("m_playOnStart", &Pattern::m_playOnStart)
        .Method("PlayPattern", &Pattern::PlayPattern)
        .Method("StopPattern", &Pattern::StopPattern);
}

void Pattern::OnCreate() {
    std::vector<PatternMovement*> found;
    GetGameObject().GetComponents(found);
    m_movements.assign(found.begin(), found.end());
}

void Pattern::OnStart() {
    if (m_playOnStart)
        PlayNext();
}

void Pattern::PlayPattern() {
    PlayNext();
}

void Pattern::StopPattern() {
    // Before the first movement has started there is nothing to stop.
    if (m_current < 0 || m_current >= static_cast<int>(m_movements.size()))
        return;
    if (PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get())
        movement->Stop(false);
}

void Pattern::PlayNext() {
    Advance();
    Play();
}

void Pattern::Advance() {
    const int count = static_cast<int>(m_movements.size());
    if (m_backWards) {
        if (--m_current < 0) {
            m_current = 0;  // the first movement plays again, forward
            m_backWards = false;
        }
    } else if (++m_current >= count) {
        if (m_pingpong) {
            m_backWards = true;  // the last movement plays again, backwards
            m_current = count - 1;
        } else {
            m_current = 0;
        }
    }
}

float Pattern::DurationAt(int index) const {
    // A movement that is gone, or has no positive duration, takes no time.
    const PatternMovement* movement = m_movements[static_cast<size_t>(index)].Get();
    return movement && movement->Duration() > 0.0f ? movement->Duration() : 0.0f;
}

float Pattern::CycleDuration() const {
    float sum = 0.0f;
    for (int i = 0; i < static_cast<int>(m_movements.size()); ++i)
        sum += DurationAt(i);
    // With ping-pong a cycle plays every movement twice (forward and back).
    return m_pingpong ? 2.0f * sum : sum;
}

void Pattern::Play() {
    const float cycle = CycleDuration();
    if (!(cycle > 0.0f)) {
        // The skipping below would never find a movement to start.
        if (!m_idleLogged) {
            m_idleLogged = true;
            host::Log::Error(
                "Pattern on " + QuotedObjectPath(GetGameObject()) +
                    (m_movements.empty() ? ": the object has no PatternMovement; nothing plays"
                                         : ": no PatternMovement of the object has a duration "
                                           "above 0; nothing plays"),
                this);
        }
        return;
    }
    // Whole cycles of offset change nothing but the time spent skipping.
    if (m_timeOffset >= cycle)
        m_timeOffset = std::fmod(m_timeOffset, cycle);
    for (;;) {
        const float d = DurationAt(m_current);
        if (m_timeOffset < 0.0f) {
            if (m_backWards) {
                // Backwards, each step goes two movements back until the sequence turns.
                m_timeOffset += d;
                --m_current;
                Advance();
            } else if (d > 0.0f) {
                // Forward, the same movement is tried again with its duration added
                // until the offset is no longer negative.
                m_timeOffset = std::fmod(m_timeOffset, d);
                if (m_timeOffset < 0.0f)
                    m_timeOffset += d;
            } else {
                Advance();  // a movement of no duration cannot take up a negative offset
            }
            continue;
        }
        if (m_timeOffset >= d) {
            m_timeOffset -= d;  // passed over: its whole duration is consumed
            Advance();
            continue;
        }
        break;
    }
    PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get();
    const host::Ref<Pattern> self(this);
    auto finished = [self](float leftover) {
        if (Pattern* pattern = self.Get())
            pattern->OnMovementFinished(leftover);
    };
    if (m_backWards)
        movement->PlayBackwards(finished, m_timeOffset, m_speedMultiplier);
    else
        movement->Play(finished, m_timeOffset, m_speedMultiplier);
}

void Pattern::OnMovementFinished(float leftover) {
    m_timeOffset = leftover;
    PlayNext();
}

}  // namespace OBGameplay
