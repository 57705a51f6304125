#pragma once
// Measurements on mixed output (interleaved stereo), for tests and checks
// that judge audio by its levels rather than its bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace host::AudioMeasure {

// Root mean square of the values.
inline float Rms(std::span<const float> samples) {
    if (samples.empty())
        return 0.0f;
    double sum = 0;
    for (float v : samples)
        sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// Largest absolute value.
inline float Peak(std::span<const float> samples) {
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// `count` stereo frames from `firstFrame` (cut to what exists).
inline std::span<const float> Frames(const std::vector<float>& stereo, int64_t firstFrame,
                                     int64_t count) {
    const int64_t total = static_cast<int64_t>(stereo.size()) / 2;
    firstFrame = std::clamp<int64_t>(firstFrame, 0, total);
    count = std::clamp<int64_t>(count, 0, total - firstFrame);
    return std::span<const float>(stereo).subspan(static_cast<size_t>(firstFrame * 2),
                                                  static_cast<size_t>(count * 2));
}

// Index of the first stereo frame with a value above `threshold`; -1 when none.
inline int64_t FirstFrameAbove(std::span<const float> stereo, float threshold) {
    for (size_t i = 0; i < stereo.size(); ++i) {
        if (std::fabs(stereo[i]) > threshold)
            return static_cast<int64_t>(i / 2);
    }
    return -1;
}

// Index one past the last stereo frame with a value above `threshold`; 0 when none.
inline int64_t EndFrameAbove(std::span<const float> stereo, float threshold) {
    for (size_t i = stereo.size(); i-- > 0;) {
        if (std::fabs(stereo[i]) > threshold)
            return static_cast<int64_t>(i / 2) + 1;
    }
    return 0;
}

}  // namespace host::AudioMeasure
