#pragma once
// A backdrop layer that follows the camera by a fraction of its movement, so
// far layers seem to drift slowly behind the gates. A layer may recycle one
// batch of backdrop pieces: the batch and two copies of it are stacked, and
// whenever the camera leaves the middle one the batch at the far end is
// moved to the other end, so a climb of any height never runs out of
// backdrop.

#include <array>
#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

class Parallax : public host::Component {
public:
    static void Reflect(host::TypeBuilder<Parallax>& type);

    // The three stacked batches, bottom to top at the start (none without a batch).
    const std::array<host::Ref<host::GameObject>, 3>& Pool() const { return m_reciclingPool; }
    // The batch currently around the camera, 0 to 2.
    int32_t CurrentIndex() const { return m_currentIndex; }
    float BatchSize() const { return m_batchSize; }
    float DiffTop() const { return m_diffTop; }
    float DiffBottom() const { return m_diffBottom; }
    host::Vector3 Origin() const { return m_origin; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void MeasureBatch(const host::GameObject& batch);
    void BuildPool(host::GameObject& batch);
    void PlaceBelow(host::GameObject& go, const host::GameObject& of) const;
    void PlaceAbove(host::GameObject& go, const host::GameObject& of) const;
    int32_t IndexBelow() const;
    int32_t IndexAbove() const;
    void Recycle(float cameraY);

    // Configuration.
    float m_speed = 0;
    host::Ref<host::GameObject> m_reciclingBatch;
    float m_batchOffset = 0;

    // Run state.
    host::Vector3 m_origin;
    std::array<host::Ref<host::GameObject>, 3> m_reciclingPool;
    float m_diffBottom = 0, m_diffTop = 0, m_batchSize = 0;
    int32_t m_currentIndex = 1;
    bool m_pooled = false;
};
