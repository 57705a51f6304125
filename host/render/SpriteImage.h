#pragma once
// The pictures of sprites (host/ui/Sprite.h) for drawing: the sprite's image
// cut to its rectangle, made once per image and rectangle and shared by
// sprite renderers and UI images.

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace host {

class Sprite;

// The sprite's picture; none when it names no image or the image cannot be
// read (logged once per sprite file, naming the field). The reference stays
// valid until ClearSpriteTextures.
const TexturePtr& SpriteTexture(const Sprite& sprite);

// World size of a sprite at scale 1: its pixel size at 100 pixels per unit;
// 1 x 1 without a picture.
Vector2 SpriteWorldSize(const Sprite& sprite);

// Forgets the cut pictures (tests that change images on disk).
void ClearSpriteTextures();

}  // namespace host
