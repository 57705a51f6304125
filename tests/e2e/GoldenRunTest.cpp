// The golden run: the built-in player plays 2400 frames from seed 7 on fresh
// progress, and the report's stateHash must equal the value checked in here.
// A headless run is deterministic (fixed frame time, seeded random, fixed
// step), so any drift in what moved, wanted or not, changes the hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "RunGatehop.h"
#include "support/TestSupport.h"

namespace {

using e2e::Quoted;
using e2e::ReadJson;
using e2e::RunGatehop;

// The stateHash of `gatehop --headless --autoplay --seed 7 --frames 2400` on fresh progress.
// When play changes on purpose, run this test with GATEHOP_PRINT_GOLDEN=1 to print the new
// value, check that the change is the one meant, and replace this one with it.
constexpr const char* kGoldenStateHash = "f426837c1691e44c";

TEST(GoldenRunTest, TheGoldenRunEndsInTheCheckedInState) {
    testing_support::TempDir dir;
    const auto report = dir.Path() / "report.json";
    const auto run = RunGatehop("--headless --autoplay --seed 7 --frames 2400 --data-dir " +
                                Quoted(dir.Path() / "data") + " --report " + Quoted(report));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json j = ReadJson(report);
    ASSERT_TRUE(j.is_object()) << run.output;
    EXPECT_EQ(j["frames"], 2400);
    ASSERT_TRUE(j["stateHash"].is_string()) << j.dump(2);
    const std::string hash = j["stateHash"].get<std::string>();
    if (std::getenv("GATEHOP_PRINT_GOLDEN"))
        std::printf("stateHash of the golden run: %s\n", hash.c_str());
    EXPECT_EQ(hash, kGoldenStateHash)
        << "play changed. If that is meant, set kGoldenStateHash to the new value (rerun "
           "with GATEHOP_PRINT_GOLDEN=1 to print it) and say why in the commit.\n"
        << run.output;
}

}  // namespace
