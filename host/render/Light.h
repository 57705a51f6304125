#pragma once
// A light: directional (shines along its object's forward axis from
// infinitely far) or point (from its position, fading to nothing at its
// range). Lit materials are shaded by every active light plus the ambient
// light of RenderSettings.

#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/EnabledList.h"

namespace host {

template <class T>
class TypeBuilder;

enum class LightType { Directional, Point };

class Light : public Component {
public:
    ~Light() override;

    // Enabled lights of every engine, oldest first.
    static const std::vector<Light*>& AllEnabled();

    LightType Type() const { return m_type; }
    void SetType(LightType type) { m_type = type; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float Range() const { return m_range; }
    void SetRange(float range) { m_range = range; }

    static void Reflect(TypeBuilder<Light>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EnabledList<Light>;
    size_t m_enabledSlot = EnabledList<Light>::kNotListed;
    LightType m_type = LightType::Directional;
    float m_intensity = 1;
    Color m_color = Color::White();
    float m_range = 10;
};

}  // namespace host
