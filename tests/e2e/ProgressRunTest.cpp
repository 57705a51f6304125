// Progress across runs of the executable: the saved level reaches the
// preferences file in the save format and the next run starts there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "RunGatehop.h"
#include "game/framework/save/Compression.h"
#include "support/TestSupport.h"

namespace {

using e2e::Quoted;
using e2e::ReadJson;
using e2e::RunGatehop;

// The inner object of a bucket's preference entry: the entry is a JSON text
// {"version", "compressed", "data"} whose data is Base64 of a gzip stream.
std::optional<nlohmann::json> DecodeBucket(const nlohmann::json& prefs, const std::string& key) {
    if (!prefs.contains(key) || prefs[key]["type"] != "string")
        return std::nullopt;
    nlohmann::json entry =
        nlohmann::json::parse(prefs[key]["value"].get<std::string>(), nullptr, false);
    if (!entry.is_object() || entry["compressed"] != true || !entry["data"].is_string())
        return std::nullopt;
    std::optional<std::string> inner =
        OBCore::Compression::DecompressStringGZip(entry["data"].get<std::string>());
    if (!inner)
        return std::nullopt;
    nlohmann::json object = nlohmann::json::parse(*inner, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    return object;
}

TEST(ProgressRunTest, StartLevelIsSavedAtQuitAndTheNextRunStartsThere) {
    testing_support::TempDir dir;
    const auto data = Quoted(dir.Path());
    auto first = RunGatehop("--headless --frames 10 --start-level 12 --data-dir " + data +
                            " --report " + Quoted(dir.Path() / "first.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(ReadJson(dir.Path() / "first.json")["level"], 12);

    nlohmann::json prefs = ReadJson(dir.Path() / "prefs.json");
    ASSERT_TRUE(prefs.is_object()) << "quit writes the preferences file";
    std::optional<nlohmann::json> gameplay = DecodeBucket(prefs, "BUCKET_GAMEPLAYSUBMODULE");
    ASSERT_TRUE(gameplay.has_value()) << prefs.dump(2);
    EXPECT_EQ((*gameplay)["progress_manager_level"], 12) << gameplay->dump();

    auto second = RunGatehop("--headless --frames 10 --data-dir " + data + " --report " +
                             Quoted(dir.Path() / "second.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(ReadJson(dir.Path() / "second.json")["level"], 12);
}

TEST(ProgressRunTest, ACorruptBucketEntryBootsWithDefaultsAndKeepsTheOtherBuckets) {
    testing_support::TempDir dir;
    const auto data = Quoted(dir.Path());
    ASSERT_EQ(RunGatehop("--headless --frames 5 --start-level 7 --data-dir " + data).exitCode, 0);
    nlohmann::json prefs = ReadJson(dir.Path() / "prefs.json");
    ASSERT_TRUE(prefs.contains("BUCKET_USE_STATS")) << prefs.dump(2);
    const nlohmann::json stats = prefs["BUCKET_USE_STATS"];
    // A hostile entry: valid outer JSON, data that is not Base64 of gzip.
    prefs["BUCKET_GAMEPLAYSUBMODULE"]["value"] =
        R"({"version":"0.0.1.0", "compressed":true, "data":"!!not base64!!"})";
    std::ofstream(dir.Path() / "prefs.json") << prefs.dump();

    auto run = RunGatehop(
        "--headless --frames 5 --data-dir " + data + " --report " + Quoted(dir.Path() / "r.json"),
        e2e::ExpectErrors(
            {"bucket \"BUCKET_GAMEPLAYSUBMODULE\": \"data\": data is not valid Base64"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadJson(dir.Path() / "r.json")["level"], 0) << "that bucket starts empty";
    EXPECT_NE(run.output.find("BUCKET_GAMEPLAYSUBMODULE"), std::string::npos)
        << "the error names the bucket:\n"
        << run.output;
    nlohmann::json after = ReadJson(dir.Path() / "prefs.json");
    ASSERT_TRUE(after.contains("BUCKET_USE_STATS"));
    EXPECT_TRUE(DecodeBucket(after, "BUCKET_USE_STATS").has_value());
}

TEST(ProgressRunTest, SigtermEndsTheRunWithTheQuitHandlingSoNothingIsLost) {
    testing_support::TempDir dir;
    // A run far longer than the test, stopped from outside once it is going.
    const std::string cmd =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + GATEHOP_BINARY_PATH +
        "' --headless --frames 2000000000 --start-level 9 --data-dir " + Quoted(dir.Path()) +
        " >/dev/null & pid=$!; "
        // Signal once the game catches SIGTERM (bit 15 of SigCgt) and has booted.
        "for i in $(seq 400); do m=$(awk '/^SigCgt/ {print $2}' /proc/$pid/status 2>/dev/null); "
        "[ -n \"$m\" ] && [ $(( 0x$m & 0x4000 )) -ne 0 ] && break; sleep 0.05; done; "
        "sleep 0.5; kill -TERM $pid; wait $pid; echo exit=$?";
    auto run = e2e::RunShell(cmd);
    EXPECT_NE(run.output.find("exit=0"), std::string::npos) << run.output;
    nlohmann::json prefs = ReadJson(dir.Path() / "prefs.json");
    std::optional<nlohmann::json> gameplay = DecodeBucket(prefs, "BUCKET_GAMEPLAYSUBMODULE");
    ASSERT_TRUE(gameplay.has_value()) << prefs.dump(2);
    EXPECT_EQ((*gameplay)["progress_manager_level"], 9);
}

}  // namespace
