/*
 * Draws the line in two passes: positions are first stepped out from the start, then one sprite
 * object is created for each. The second pass needs the final count, because a dot's alpha depends
 * on its place in the whole row. m_dotPositions and m_dots are filled in the same order and
 * cleared together, so after a draw an index means the same dot in both.
 */
#include "game/core-gameplay/DottedLineRender.h"

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/render/SpriteRenderer.h"

void DottedLineRender::Reflect(host::TypeBuilder<DottedLineRender>& type) {
    type.Field("m_dotSprite", &DottedLineRender::m_dotSprite)
        .Field("m_dotSize", &DottedLineRender::m_dotSize)
        .Field("m_dotSpacing", &DottedLineRender::m_dotSpacing)
        .Field("m_dotColour", &DottedLineRender::m_dotColour)
        .Field("startA", &DottedLineRender::startA)
        .Field("endA", &DottedLineRender::endA);
}

void DottedLineRender::DrawDottedLine(host::Vector3 start, host::Vector3 end) {
    DestroyAllDots();
    // The negated comparison also rejects NaN, which `m_dotSpacing <= 0.0f` would let through.
    if (!(m_dotSpacing > 0.0f)) {
        // A spacing of 0 would never reach the end; draw nothing rather than hang.
        host::Log::Error("DottedLineRender of " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_dotSpacing\" must be positive; no dots drawn",
                         this);
        return;
    }
    const host::Vector3 dir = (end - start).Normalized();
    const float length = host::Vector3::Distance(start, end);
    host::Vector3 p = start;
    // A line of length 3 with spacing 1 gets dots at distances 0, 1 and 2; at 3 the strict
    // comparison fails. Equal start and end give no dots.
    while (length > host::Vector3::Distance(start, p)) {
        m_dotPositions.push_back(p);
        p += dir * m_dotSpacing;
        // With a zero direction p never moves and the loop condition stays true, so only this
        // break ends the loop.
        if (dir == host::Vector3::Zero())
            break;  // a line too short to have a direction still gets its first dot
    }
    const int count = static_cast<int>(m_dotPositions.size());
    for (int i = 0; i < count; ++i)
        CreateDot(m_dotPositions[i], i, count);
}

void DottedLineRender::CreateDot(host::Vector3 position, int index, int count) {
    host::GameObject* dot = host::GameObject::Create("Dot", &GetTransform());
    dot->GetTransform().SetLocalScale({m_dotSize, m_dotSize, m_dotSize});
    dot->GetTransform().SetPosition(position);
    host::Color colour = m_dotColour;
    // Dividing by count, not count - 1, keeps the last dot short of endA: four dots fading from 1
    // to 0.2 get 1, 0.8, 0.6 and 0.4. The count is at least 1 whenever DrawDottedLine calls this.
    colour.a = startA + (endA - startA) * (static_cast<float>(index) / static_cast<float>(count));
    auto* sprite = dot->AddComponent<host::SpriteRenderer>();
    sprite->SetSprite(m_dotSprite);
    sprite->SetColor(colour);
    m_dots.emplace_back(dot);
}

void DottedLineRender::DestroyAllDots() {
    for (const auto& dot : m_dots) {
        if (dot)
            host::Destroy(dot.Get());
    }
    m_dots.clear();
    m_dotPositions.clear();
}

void DottedLineRender::OnPhysicsStep() {
    DestroyAllDots();
}
