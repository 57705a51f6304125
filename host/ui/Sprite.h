#pragma once
// A sprite: a region of an image file, shared as a data asset
//   {"type": "Sprite", "fields": {"texture": "textures/Star.png",
//                                 "rect": [0, 0, 64, 64]}}
// The UI and the renderer read it; loading and caching the image is the
// renderer's business, so the UI stays headless.

#include <string>

#include "host/core/Math.h"
#include "host/data/Asset.h"

namespace host {

template <class T>
class TypeBuilder;

class Sprite : public Asset {
public:
    static void Reflect(TypeBuilder<Sprite>& type);

    // Image file path under the assets root.
    std::string texture;
    // Region of the image in pixels (x, y from the bottom left, width,
    // height); a zero size means the whole image.
    Vector2 rectPosition;
    Vector2 rectSize;
};

}  // namespace host
