/*
 * Lists the serialised fields of sprites and images, and works out linear fills: the screen rect
 * from the last layout is cut to the filled share while the edge named by the fill origin stays
 * put.
 */
#include "host/ui/Image.h"

#include "host/data/Reflection.h"
#include "host/ui/RectTransform.h"

namespace host {

void Sprite::Reflect(TypeBuilder<Sprite>& type) {
    type.Field("texture", &Sprite::texture)
        .Field("rectPosition", &Sprite::rectPosition)
        .Field("rectSize", &Sprite::rectSize);
}

void Image::Reflect(TypeBuilder<Image>& type) {
    ReflectBase(type);
    type.Field("m_sprite", &Image::m_sprite)
        .Field("m_type", &Image::m_type)
        .Field("m_fillMethod", &Image::m_fillMethod)
        .Field("m_fillOrigin", &Image::m_fillOrigin)
        .Field("m_fillClockwise", &Image::m_fillClockwise)
        .Field("m_fillAmount", &Image::m_fillAmount);
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = Mathf::Clamp01(amount);
}

Rect Image::FilledScreenRect() const {
    Rect r = GetRectTransform().ScreenRect();
    if (m_type != ImageType::Filled || m_fillMethod == FillMethod::Radial360)
        return r;
    // Reflect binds the field itself, bypassing SetFillAmount, so the range is enforced here as
    // well.
    const float f = Mathf::Clamp01(m_fillAmount);
    if (m_fillMethod == FillMethod::Horizontal) {
        const float w = r.width * f;
        // Must run before the width is overwritten. With x 100, width 200 and fill 0.25, w is 50
        // and x becomes 250, so the right edge stays at 300.
        if (m_fillOrigin == FillOrigin::Right)
            r.x += r.width - w;
        r.width = w;
    } else {
        const float h = r.height * f;
        if (m_fillOrigin == FillOrigin::Top)
            r.y += r.height - h;
        r.height = h;
    }
    return r;
}

}  // namespace host
