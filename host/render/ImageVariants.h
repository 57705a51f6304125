#pragma once
// Pictures made from other pictures for the UI, so that images stay smooth
// at whatever size the canvas draws them: an image fitted to the exact pixel
// size it covers (filtered, never sampled nearest), and the soft halo that
// text shadows are drawn from. Each variant is made once and reused while it
// is drawn; variants not drawn for a while are dropped, so a size that
// changes every frame (an animated scale) does not pile up.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "host/render/Texture.h"

namespace host {

// `source` resampled to `width` x `height`: averaged over the source pixels
// each target pixel covers when shrinking, bilinear when enlarging, with the
// colour weighted by alpha so that clear pixels never darken an edge.
TexturePtr FitImage(const Texture& source, int width, int height);

// A white ellipse filling `width` x `height`, its edge anti-aliased over one
// pixel and kept half a pixel inside the picture, so it is round at any size.
TexturePtr DiscImage(int width, int height);

// A white picture `radius` pixels larger than `source` on every side whose
// alpha is the source's alpha spread by `radius` and softened: the glow a
// dark shadow is drawn from. Its centre lines up with the source's centre.
TexturePtr HaloImage(const Texture& source, int radius);

class ImageVariants {
public:
    // `source` at exactly `width` x `height` pixels; the built-in disc is
    // drawn from its shape rather than resampled. The source itself when it
    // already has that size or the size is out of range. Valid until EndFrame.
    const TexturePtr& Fitted(const TexturePtr& source, int width, int height);
    // The halo of `source` for a shadow of `radius` pixels. Valid until EndFrame.
    const TexturePtr& Halo(const TexturePtr& source, int radius);
    // Ends a frame: variants unused for `kKeepFrames` frames are dropped.
    void EndFrame();

    // Variants made so far, and how many are held now.
    int Made() const { return m_made; }
    int Size() const { return static_cast<int>(m_entries.size()); }

    static constexpr int kKeepFrames = 30;
    // Larger targets are drawn from the source as it is.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxHaloRadius = 64;

private:
    enum class Kind { Fitted, Halo };
    using Key = std::tuple<const Texture*, Kind, int, int>;
    struct Entry {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        TexturePtr image;
        int64_t lastUsed = 0;
    };
    const TexturePtr& Get(const TexturePtr& source, Kind kind, int a, int b);

    std::map<Key, Entry> m_entries;
    int64_t m_frame = 0;
    int m_made = 0;
};

}  // namespace host
