#pragma once
// Shows its object only from a given music intensity up (stars, extra
// backdrop pieces). It keeps listening while its object is hidden, so a later
// rise shows it again; it follows IntensityChanged from its creation until it
// is destroyed. Its object must be active when the scene is created, or it
// only starts listening once switched on.

#include <cstdint>

#include "host/core/Component.h"

namespace host {
template <class T>
class TypeBuilder;
}

class ItensityListener : public host::Component {
public:
    static void Reflect(host::TypeBuilder<ItensityListener>& type);

    // The lowest intensity at which the object is shown.
    int32_t Intensities() const { return m_intensities; }
    void SetIntensities(int32_t lowest) { m_intensities = lowest; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnIntensityChanged(int32_t intensity);

    int32_t m_intensities = 0;
};
