#pragma once
// A UI image: a sprite tinted by the colour, or a plain colour rectangle when
// it has no sprite. A filled image draws only part of itself: a horizontal
// bar from one side, or a radial wedge around the centre, by fill amount.

#include <cstdint>

#include "host/data/Asset.h"
#include "host/ui/Graphic.h"
#include "host/ui/Sprite.h"

namespace host {

template <class T>
class TypeBuilder;

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Where a horizontal fill starts (Left) or a vertical one (Bottom); for a
// radial fill, the direction the wedge starts from (Top: twelve o'clock).
enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };

class Image : public Graphic {
public:
    static void Reflect(TypeBuilder<Image>& type);

    // The sprite, or none for a plain colour rectangle.
    const AssetRef<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(AssetRef<Sprite> sprite) { m_sprite = std::move(sprite); }

    ImageType Type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    FillOrigin GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }
    // Clockwise for radial fills (default true).
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool on) { m_fillClockwise = on; }
    // 0..1; only used by filled images.
    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    // For linear fills: the drawn part of the screen rect (the whole rect for
    // simple images and radial fills; an empty one at fill 0).
    Rect FilledScreenRect() const;

private:
    AssetRef<Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_fillClockwise = true;
    float m_fillAmount = 1;
};

}  // namespace host
