#include "game/core-gameplay/Parallax.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"

void Parallax::Reflect(host::TypeBuilder<Parallax>& type) {
    type.Field("m_speed", &Parallax::m_speed)
        .Field("m_reciclingBatch", &Parallax::m_reciclingBatch)
        .Field("m_batchOffset", &Parallax::m_batchOffset);
}

void Parallax::OnCreate() {
    const host::Camera* camera = host::Camera::Main();
    const host::Vector3 own = GetTransform().Position();
    // Without a camera yet the layer stays where it was put until one appears.
    m_origin = camera ? camera->GetTransform().Position() : own;
    m_origin.z = own.z;
    if (host::GameObject* batch = m_reciclingBatch.Get()) {
        MeasureBatch(*batch);
        BuildPool(*batch);
    }
}

// The span of the batch's pieces, measured from the batch's own position.
// The span always includes the world origin's height, as authored batches
// are laid out around it.
void Parallax::MeasureBatch(const host::GameObject& batch) {
    float lo = 0, hi = 0;
    for (const host::Transform* child : batch.GetTransform().Children()) {
        const float y = child->Position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    const float batchY = batch.GetTransform().Position().y;
    m_batchSize = hi - lo;
    m_diffBottom = batchY - lo;
    m_diffTop = hi - batchY;
}

void Parallax::BuildPool(host::GameObject& batch) {
    batch.GetTransform().SetPosition(host::Vector3::Zero());
    m_currentIndex = 1;
    host::Transform* layer = &GetTransform();
    m_reciclingPool[0] = host::Instantiate(batch, layer, true);
    m_reciclingPool[1] = &batch;
    m_reciclingPool[2] = host::Instantiate(batch, layer, true);
    if (m_reciclingPool[0])
        PlaceBelow(*m_reciclingPool[0], batch);
    if (m_reciclingPool[2])
        PlaceAbove(*m_reciclingPool[2], batch);
    m_pooled = m_reciclingPool[0] && m_reciclingPool[2];
}

void Parallax::PlaceBelow(host::GameObject& go, const host::GameObject& of) const {
    const host::Vector3 p = of.GetTransform().Position();
    go.GetTransform().SetPosition(
        {p.x, p.y - m_diffBottom - m_batchSize * 0.5f - m_batchOffset, p.z});
}

// A batch that comes round to the top starts afresh: its pieces see a
// disable and an enable, so anything they randomise on enable changes.
void Parallax::PlaceAbove(host::GameObject& go, const host::GameObject& of) const {
    const host::Vector3 p = of.GetTransform().Position();
    go.GetTransform().SetPosition({p.x, p.y + m_diffTop + m_batchSize * 0.5f + m_batchOffset, p.z});
    go.SetActive(false);
    go.SetActive(true);
}

int32_t Parallax::IndexBelow() const {
    const int32_t i = m_currentIndex - 1;
    return i < 0 ? 2 : i;
}

int32_t Parallax::IndexAbove() const {
    const int32_t i = m_currentIndex + 1;
    return i > 2 ? 0 : i;
}

void Parallax::OnUpdate() {
    const host::Camera* camera = host::Camera::Main();
    if (!camera)
        return;
    const host::Vector3 cam = camera->GetTransform().Position();
    const float k = std::clamp(m_speed, 0.0f, 1.0f);
    GetTransform().SetPosition(m_origin +
                               host::Vector3{cam.x - m_origin.x, cam.y - m_origin.y, 0} * k);
    if (m_pooled)
        Recycle(cam.y);
}

// At most one batch moves per frame. Both bounds use the top's distance, so
// a batch taller below its position than above it turns round early.
void Parallax::Recycle(float cameraY) {
    host::GameObject* current = m_reciclingPool[static_cast<size_t>(m_currentIndex)].Get();
    host::GameObject* below = m_reciclingPool[static_cast<size_t>(IndexBelow())].Get();
    host::GameObject* above = m_reciclingPool[static_cast<size_t>(IndexAbove())].Get();
    if (!current || !below || !above)
        return;  // a batch was destroyed from outside: the layer only follows now
    const float y = current->GetTransform().Position().y;
    if (y + m_diffTop + m_batchOffset * 0.5f < cameraY) {
        PlaceAbove(*below, *above);
        m_currentIndex = IndexAbove();
    } else if (cameraY < y - m_diffTop - m_batchOffset * 0.5f) {
        PlaceBelow(*above, *below);
        m_currentIndex = IndexBelow();
    }
}
