#pragma once
// Base of everything the world renderer draws (meshes, sprites, lines): the
// material, the colour animations drive, and the world bounds used to cull
// it before any per-triangle work.

#include <vector>

#include "host/anim/ColourTarget.h"
#include "host/core/Component.h"
#include "host/render/EnabledList.h"
#include "host/render/Material.h"

namespace host {

template <class T>
class TypeBuilder;

class Renderer : public Component, public ColourTarget {
public:
    ~Renderer() override;

    // Enabled renderers of every engine, oldest first: what the world renderer draws.
    static const std::vector<Renderer*>& AllEnabled();

    // The material as named in data, shared with other renderers; may be none
    // (drawn plain white, lit).
    const MaterialPtr& SharedMaterial() const { return m_material; }
    // Sets the shared material; any own copy made by GetMaterial is dropped.
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own material: a copy of the shared one made on first use,
    // so that changing it leaves other renderers alone.
    MaterialPtr GetMaterial();
    // Same as SetSharedMaterial (the given material is drawn as it is).
    void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }

    // Colour animations drive the own material's colour by default.
    Color AnimatedColour() const override;
    void SetAnimatedColour(const Color& colour) override;

    // The world bounding sphere; false when there is nothing to draw.
    virtual bool WorldBounds(Vector3& centre, float& radius) const = 0;

    template <class T>
    static void ReflectRenderer(TypeBuilder<T>& type);

protected:
    // Join and leave the enabled list; a kind that overrides them calls these too.
    void OnEnable() override;
    void OnDisable() override;

    MaterialPtr m_material;
    bool m_ownMaterial = false;  // m_material is this renderer's copy

private:
    friend class EnabledList<Renderer>;
    size_t m_enabledSlot = EnabledList<Renderer>::kNotListed;
};

}  // namespace host
