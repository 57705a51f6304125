// The run report's frame-time figures: the maximum exactly, the percentiles
// from a histogram within 1% of the exact figures of the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Report.h"

namespace {

// The exact figure: the frame at rank floor(fraction * n) + 1 of the sorted times.
double Exact(std::vector<double> ms, double fraction) {
    std::sort(ms.begin(), ms.end());
    const size_t rank = std::min(ms.size() - 1, static_cast<size_t>(fraction * ms.size()));
    return ms[rank];
}

TEST(FrameTimesTest, PercentilesStayWithinOnePercentOfTheExactFigures) {
    struct Case {
        std::string name;
        std::vector<double> ms;
    };
    std::vector<Case> cases = {{"one frame", {0.25}}, {"two frames", {0.1, 3.0}}};
    Case rising{"rising 1 us to 10 ms", {}};
    for (int i = 1; i <= 10000; ++i)
        rising.ms.push_back(0.001 * i);
    cases.push_back(rising);
    Case spikes{"quiet frames and rare loads", {}};
    for (int i = 0; i < 5000; ++i)
        spikes.ms.push_back(i % 97 == 0 ? 0.45 + 0.001 * (i % 7) : 0.06 + 0.0001 * (i % 13));
    cases.push_back(spikes);
    Case tiny{"below the first bin and zero", {0.0, 0.00001, 0.00005, 2.0}};
    cases.push_back(tiny);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gatehop::FrameTimes times;
        for (double ms : c.ms)
            times.Add(ms);
        EXPECT_EQ(times.Count(), static_cast<int64_t>(c.ms.size()));
        EXPECT_EQ(times.MaxMs(), *std::max_element(c.ms.begin(), c.ms.end()));
        for (double f : {0.0, 0.5, 0.95, 0.99, 1.0}) {
            const double exact = Exact(c.ms, f);
            const double got = times.PercentileMs(f);
            EXPECT_GE(got, exact) << "fraction " << f;
            // Within 1%, or within the first bin's 0.1 us.
            EXPECT_LE(got, std::max(exact * 1.01 + 1e-9, 1e-4)) << "fraction " << f;
            EXPECT_LE(got, times.MaxMs()) << "fraction " << f;
        }
        EXPECT_EQ(times.MedianMs(), times.PercentileMs(0.5));
    }
}

TEST(FrameTimesTest, NoFramesGiveZeros) {
    gatehop::FrameTimes times;
    EXPECT_EQ(times.Count(), 0);
    EXPECT_EQ(times.MaxMs(), 0.0);
    EXPECT_EQ(times.MedianMs(), 0.0);
    EXPECT_EQ(times.PercentileMs(0.99), 0.0);
}

}  // namespace
