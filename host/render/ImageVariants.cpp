/*
 * Resamples, draws and blurs RGBA pictures in memory and caches the results. Fitted and Halo check
 * a request and pass it to Get, which looks it up by source address, kind and size and, on a miss,
 * calls FitImage, DiscImage or HaloImage. FitImage converts to premultiplied floats, resamples
 * rows, then columns, and converts back to 8 bits. Get stamps entries with the frame counter that
 * EndFrame advances, so entries age only if EndFrame is called once per frame.
 */
#include "host/render/ImageVariants.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {

namespace {

// Premultiplied float pixels: colour already weighted by alpha.
struct Premultiplied {
    int width = 0, height = 0;
    std::vector<float> px;  // r, g, b, a per pixel

    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
    const float* At(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
};

Premultiplied FromTexture(const Texture& t) {
    Premultiplied p{t.Width(), t.Height(), {}};
    p.px.resize(static_cast<size_t>(p.width) * p.height * 4);
    const std::vector<uint8_t>& in = t.Pixels();
    // Both bounds are checked, so a pixel buffer shorter than the size implies leaves the
    // remaining pixels at zero, which is clear black.
    for (size_t i = 0; i + 3 < in.size() && i + 3 < p.px.size(); i += 4) {
        const float a = in[i + 3] / 255.0f;
        // Half-transparent red (255, 0, 0, 128) becomes about (0.5, 0, 0, 0.5), so it counts half
        // as much as an opaque pixel when samples are added up.
        p.px[i] = in[i] / 255.0f * a;
        p.px[i + 1] = in[i + 1] / 255.0f * a;
        p.px[i + 2] = in[i + 2] / 255.0f * a;
        p.px[i + 3] = a;
    }
    return p;
}

TexturePtr ToTexture(const Premultiplied& p) {
    std::vector<uint8_t> out(static_cast<size_t>(p.width) * p.height * 4);
    auto to8 = [](float v) {
        // The added 0.5 rounds to the nearest step instead of cutting off, and the clamps keep the
        // cast within 0..255.
        return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        const float a = p.px[i + 3];
        // Dividing by alpha undoes the weighting. Nearly clear pixels have no colour left to
        // recover, so they become black instead of dividing by zero.
        const float inv = a > 1e-6f ? 1.0f / a : 0.0f;
        out[i] = to8(p.px[i] * inv);
        out[i + 1] = to8(p.px[i + 1] * inv);
        out[i + 2] = to8(p.px[i + 2] * inv);
        out[i + 3] = to8(a);
    }
    return std::make_shared<Texture>(p.width, p.height, std::move(out));
}

// The weights of source samples for each of `to` targets along one axis of
// `from` samples: a box over the covered span when shrinking, a tent
// (bilinear) when enlarging. Each target's weights add up to 1.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

// Works out the taps for one axis; both sizes must be positive. Shrinking 3 samples to 2 gives a
// scale of 1.5: target 0 covers 0 to 1.5 and takes samples 0 and 1 with weights 2/3 and 1/3, and
// target 1 takes samples 1 and 2 with 1/3 and 2/3.
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        Tap& tap = taps[static_cast<size_t>(i)];
        if (scale >= 1.0) {
            const double lo = i * scale, hi = (i + 1) * scale;
            tap.first = static_cast<int>(std::floor(lo));
            // The cap at from - 1 keeps the last target inside the source even if rounding pushes
            // hi slightly past the end.
            const int last = std::min(from - 1, static_cast<int>(std::ceil(hi)) - 1);
            for (int s = tap.first; s <= last; ++s) {
                // The overlap of sample s, which spans s to s + 1, with the covered span; dividing
                // by the span's length makes the weights add up to 1.
                const double w = std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s));
                tap.weights.push_back(static_cast<float>(w / scale));
            }
        } else {
            // The target's centre in source coordinates, where sample s has its centre at s.
            // Enlarging 2 samples to 4, target 1 gives 1.5 * 0.5 - 0.5 = 0.25, so it blends
            // samples 0 and 1 by 0.75 and 0.25.
            const double c = (i + 0.5) * scale - 0.5;
            const int s0 = static_cast<int>(std::floor(c));
            const float f = static_cast<float>(c - s0);
            const int a = std::clamp(s0, 0, from - 1), b = std::clamp(s0 + 1, 0, from - 1);
            tap.first = a;
            // Past the outermost sample centres both neighbours clamp to the same sample, which
            // then takes the whole weight.
            if (a == b) {
                tap.weights = {1.0f};
            } else {
                tap.weights = {1.0f - f, f};
            }
        }
    }
    return taps;
}

Premultiplied ResampleRows(const Premultiplied& in, int width) {
    Premultiplied out{width, in.height, {}};
    out.px.assign(static_cast<size_t>(width) * in.height * 4, 0.0f);
    // The taps depend only on x, so they are computed once and shared by every row.
    const std::vector<Tap> taps = Taps(in.width, width);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < width; ++x) {
            const Tap& tap = taps[static_cast<size_t>(x)];
            float* o = out.At(x, y);
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const float* s = in.At(tap.first + static_cast<int>(k), y);
                for (int c = 0; c < 4; ++c)
                    o[c] += s[c] * tap.weights[k];
            }
        }
    return out;
}

Premultiplied ResampleColumns(const Premultiplied& in, int height) {
    Premultiplied out{in.width, height, {}};
    out.px.assign(static_cast<size_t>(in.width) * height * 4, 0.0f);
    const std::vector<Tap> taps = Taps(in.height, height);
    for (int y = 0; y < height; ++y) {
        const Tap& tap = taps[static_cast<size_t>(y)];
        for (int x = 0; x < in.width; ++x) {
            float* o = out.At(x, y);
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const float* s = in.At(x, tap.first + static_cast<int>(k));
                for (int c = 0; c < 4; ++c)
                    o[c] += s[c] * tap.weights[k];
            }
        }
    }
    return out;
}

// One pass of a box blur of `radius` along rows (or columns) of an alpha plane.
void BoxBlur(std::vector<float>& a, int width, int height, int radius, bool rows) {
    const int length = rows ? width : height, lines = rows ? height : width;
    std::vector<float> line(static_cast<size_t>(length)), sum(static_cast<size_t>(length) + 1);
    auto index = [&](int line, int i) {
        return rows ? static_cast<size_t>(line) * width + i : static_cast<size_t>(i) * width + line;
    };
    // The divisor stays at the full box width even where the box is cut off at an edge, so samples
    // outside the plane count as zero and the alpha fades there.
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        sum[0] = 0;
        for (int i = 0; i < length; ++i)
            sum[static_cast<size_t>(i) + 1] = sum[static_cast<size_t>(i)] + a[index(l, i)];
        for (int i = 0; i < length; ++i) {
            const int lo = std::max(0, i - radius), hi = std::min(length, i + radius + 1);
            line[static_cast<size_t>(i)] =
                (sum[static_cast<size_t>(hi)] - sum[static_cast<size_t>(lo)]) * norm;
        }
        for (int i = 0; i < length; ++i)
            a[index(l, i)] = line[static_cast<size_t>(i)];
    }
}

}  // namespace

TexturePtr FitImage(const Texture& source, int width, int height) {
    // Taps divides by the target size and clamps to from - 1, so empty sizes must not get that
    // far.
    if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0)
        return std::make_shared<Texture>(std::max(width, 0), std::max(height, 0),
                                         std::vector<uint8_t>{});
    const Premultiplied in = FromTexture(source);
    return ToTexture(ResampleColumns(ResampleRows(in, width), height));
}

TexturePtr DiscImage(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    // Half a pixel of margin: the edge's soft pixel stays inside the picture.
    const float rx = width * 0.5f - 0.5f, ry = height * 0.5f - 0.5f;
    const float cx = width * 0.5f, cy = height * 0.5f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float coverage = 0;
            // A side of one pixel or less has no positive radius; coverage then stays 0 and the
            // divisions below are skipped.
            if (rx > 0 && ry > 0) {
                // Distance to the ellipse in pixels, to first order: f / |grad f|.
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float f = dx * dx / (rx * rx) + dy * dy / (ry * ry) - 1.0f;
                const float gx = 2 * dx / (rx * rx), gy = 2 * dy / (ry * ry);
                const float g = std::sqrt(gx * gx + gy * gy);
                // At the exact centre the gradient is zero, so the distance is set directly to the
                // smaller radius, negative for inside.
                const float distance = g > 1e-6f ? f / g : -std::min(rx, ry);
                // A pixel centred on the edge gets 0.5, and half a pixel either way reaches 0 or
                // 1. In a 4 x 4 disc, pixel (0, 1) lies about 0.08 outside, giving coverage 0.42
                // and alpha 107.
                coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
            }
            rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] =
                static_cast<uint8_t>(coverage * 255.0f + 0.5f);
        }
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

TexturePtr HaloImage(const Texture& source, int radius) {
    radius = std::max(radius, 0);
    // The margin on every side gives the blur room to spread beyond the source's own edges.
    const int w = source.Width() + 2 * radius, h = source.Height() + 2 * radius;
    std::vector<float> alpha(static_cast<size_t>(w) * h, 0.0f);
    const std::vector<uint8_t>& in = source.Pixels();
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            alpha[static_cast<size_t>(y + radius) * w + x + radius] =
                in[(static_cast<size_t>(y) * source.Width() + x) * 4 + 3] / 255.0f;
    if (radius > 0) {
        // Three box passes each way come close to a gaussian; the gain then
        // makes the thin strokes of a glyph spread into a solid glow.
        const int box = std::max(1, radius / 2);
        for (int pass = 0; pass < 3; ++pass) {
            BoxBlur(alpha, w, h, box, true);
            BoxBlur(alpha, w, h, box, false);
        }
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // Blurred alpha of 0.4 or more ends up fully opaque.
        const float a = std::min(1.0f, alpha[i] * 2.5f);
        rgba[i * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

const TexturePtr& ImageVariants::Fitted(const TexturePtr& source, int width, int height) {
    // This hands back the caller's own pointer, so the reference lasts only as long as that
    // pointer does.
    if (!source || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (width == source->Width() && height == source->Height()))
        return source;
    return Get(source, Kind::Fitted, width, height);
}

const TexturePtr& ImageVariants::Halo(const TexturePtr& source, int radius) {
    static const TexturePtr none;
    if (!source || radius < 0)
        return none;
    return Get(source, Kind::Halo, std::min(radius, kMaxHaloRadius), 0);
}

const TexturePtr& ImageVariants::Get(const TexturePtr& source, Kind kind, int a, int b) {
    // A new key starts with an empty entry, which fails the check below and is filled. Map entries
    // do not move when others are inserted, so references returned earlier in the frame stay
    // valid.
    Entry& e = m_entries[{source.get(), kind, a, b}];
    e.lastUsed = m_frame;
    // An entry left by a picture that died at the same address is not this one's.
    if (e.image && e.source.lock() == source && e.version == source->Version())
        return e.image;
    if (kind == Kind::Halo)
        e.image = HaloImage(*source, a);
    else if (source == Texture::Disc())
        e.image = DiscImage(a, b);
    else
        e.image = FitImage(*source, a, b);
    // Held weakly, so the cache does not keep a source alive; the version makes a changed source
    // rebuild its variant.
    e.source = source;
    e.version = source->Version();
    ++m_made;
    return e.image;
}

void ImageVariants::EndFrame() {
    ++m_frame;
    // A variant last used in frame 0 is kept while the counter is at most 30 and erased when it
    // becomes 31.
    std::erase_if(m_entries,
                  [&](const auto& e) { return m_frame - e.second.lastUsed > kKeepFrames; });
}

}  // namespace host
