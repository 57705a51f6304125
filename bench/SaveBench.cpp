// Save-store timings for a store holding 200 values over the five buckets the game creates:
// saving every bucket (encode, gzip, Base64 into the preferences, then the atomic flush to a
// file), the same without the flush, loading every bucket back from the preferences, and the
// boot's load from the preferences file. Goal: saving and loading each under 2 ms.
// BM_LevelSaveMainThreadCost is the part of a finished level's save that the main thread
// waits for: the frame budget is 16.7 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "host/platform/Preferences.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStoredValues = 200;

// 200 values as the game would hold them: switches and counters in the framework buckets,
// progress, money, per-upgrade values, cosmetic lists and reward progress in the game's own.
void Fill(OBCore::SaveDataManager& store) {
    store.SetString("vendor_id", "", "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    const char* stats[] = {"stats_session_count",
                           "stats_boot_count",
                           "stats_session_count_this_version",
                           "stats_boot_count_this_version",
                           "total_number_of_plays",
                           "interstitials_watched"};
    for (const char* key : stats)
        store.SetInt(key, "", 1234);
    store.SetLong("stats_install_time", "", 1717171717000);
    store.SetLong("stats_session_finished_time_stamp", "", 1717181717000);
    store.SetFloat("accumulative_session_time", "", 98765.4f);
    store.SetString("current_install_version", "", "0.0.1.0");
    store.SetString("original_install_version", "", "0.0.1.0");
    store.SetBool("MUSIC_ENABLED", "", true);
    store.SetBool("SFX_ENABLED", "", false);
    store.SetBool("haptic_enabled", "", true);

    store.SetInt("progress_manager_level", "", 57);
    store.SetInt("progress_manager_stage", "", 3);
    store.SetLong("simple_bank_money", "", 9007199254740993);
    store.SetInt("while_away_time_stamp", "", 1717171717);
    store.SetString("current_cosmetic", "", "hat_07");
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i)
        items.push_back("cosmetic_item_" + std::to_string(i));
    store.SetList("unlocked_items", "", items);
    store.SetList("skipped_items", "", std::vector<std::string>(items.begin(), items.begin() + 5));
    store.SetList("seen_cosmetics", "", items);
    for (int i = 0; i < 45; ++i) {
        const std::string upgrade = "UPGRADE_" + std::to_string(i);
        store.SetInt("upgrade_manager_upgrade", upgrade, i % 7);
        store.SetBool("upgrade_purchased", upgrade, i % 2 == 0);
        store.SetInt("upgrade_afford_cost", upgrade, i * 3);
    }
    for (int i = 0; i < 32; ++i)
        store.SetInt("upgrade_unafford_cost", "UPGRADE_" + std::to_string(i), i);
    for (int i = 0; i < 10; ++i)
        store.SetFloat("progress_reward_current_progress", "client_" + std::to_string(i),
                       0.1f * static_cast<float>(i));
}

std::size_t StoredValues(const OBCore::SaveDataManager& store) {
    std::size_t count = 0;
    for (const auto& bucket : store.Buckets())
        count += bucket->GetData().Size();
    return count;
}

// Changes one value in every bucket, so each one is written again.
void TouchEveryBucket(OBCore::SaveDataManager& store, int round) {
    store.SetInt("stats_boot_count", "", round);
    store.SetString("vendor_id", "", "vendor-" + std::to_string(round % 10));
    store.SetBool("MUSIC_ENABLED", "", round % 2 == 0);
    store.SetBool("haptic_enabled", "", round % 2 == 0);
    store.SetInt("progress_manager_level", "", round);
}

// A store booted over preferences in a fresh folder, filled with kStoredValues values.
struct BenchStore {
    BenchStore() {
        static int counter = 0;
        dir = fs::temp_directory_path() / ("gatehop-save-bench-" + std::to_string(::getpid()) +
                                           "-" + std::to_string(counter++));
        fs::create_directories(dir);
        prefs = std::make_unique<host::Preferences>(dir / "prefs.json");
        store = std::make_unique<OBCore::SaveDataManager>(prefs.get());
        store->Initialise(&delegate);
        Fill(*store);
    }
    ~BenchStore() {
        store.reset();
        prefs.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    bool Ready(benchmark::State& state) const {
        if (StoredValues(*store) == kStoredValues)
            return true;
        state.SkipWithError("the store does not hold the expected number of values");
        return false;
    }

    fs::path dir;
    ProjectSaveDataInterface delegate;
    std::unique_ptr<host::Preferences> prefs;
    std::unique_ptr<OBCore::SaveDataManager> store;
};

void BM_SaveAllBucketsWithFlush(benchmark::State& state) {
    BenchStore bench;
    if (!bench.Ready(state))
        return;
    int round = 0;
    for (auto _ : state) {
        TouchEveryBucket(*bench.store, ++round);
        if (!bench.store->Save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveAllBucketsWithFlush)->Unit(benchmark::kMicrosecond);

// The earlier in-play save, kept for comparison: the changed buckets encoded, compressed and
// set into the preferences on the calling thread, then only the file write handed over.
void SaveEncodingHere(OBCore::SaveDataManager& store, host::Preferences& prefs) {
    for (const auto& bucket : store.Buckets())
        bucket->SaveToDisk();
    prefs.FlushInBackground();
}

// What the save of a finished level costs the main thread as the game makes it: the changed
// buckets copied and handed to the writer thread (which encodes, compresses and writes them),
// then, one frame (1/60 s) later, the wait for the file to be on disk before the level is
// announced. Only those two parts are timed; BM_SaveAllBucketsWithFlush is the same save
// written on the main thread. With `encodeHere` the buckets are encoded on the main thread
// first, as the earlier in-play save did.
template <bool encodeHere>
void BM_LevelSaveMainThreadCost(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchStore bench;
    if (!bench.Ready(state))
        return;
    int round = 0;
    double posting = 0, waiting = 0;
    for (auto _ : state) {
        TouchEveryBucket(*bench.store, ++round);
        const auto start = Clock::now();
        if (encodeHere)
            SaveEncodingHere(*bench.store, *bench.prefs);
        else
            bench.store->SaveInBackground();
        const auto posted = Clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        const auto waitStart = Clock::now();
        if (!bench.prefs->WaitForBackgroundFlush())
            state.SkipWithError("save failed");
        const auto end = Clock::now();
        const double post = std::chrono::duration<double>(posted - start).count();
        const double wait = std::chrono::duration<double>(end - waitStart).count();
        posting += post;
        waiting += wait;
        state.SetIterationTime(post + wait);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["post_us"] = n > 0 ? posting / n * 1e6 : 0;
    state.counters["wait_us"] = n > 0 ? waiting / n * 1e6 : 0;
}
BENCHMARK(BM_LevelSaveMainThreadCost<false>)
    ->Name("BM_LevelSaveMainThreadCost")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelSaveMainThreadCost<true>)
    ->Name("BM_LevelSaveMainThreadCostEncodingHere")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_SaveAllBucketsToPreferences(benchmark::State& state) {
    BenchStore bench;
    if (!bench.Ready(state))
        return;
    int round = 0;
    for (auto _ : state) {
        TouchEveryBucket(*bench.store, ++round);
        for (const auto& bucket : bench.store->Buckets())
            bucket->SaveToDisk();
    }
}
BENCHMARK(BM_SaveAllBucketsToPreferences)->Unit(benchmark::kMicrosecond);

void BM_LoadAllBuckets(benchmark::State& state) {
    BenchStore bench;
    if (!bench.Ready(state) || !bench.store->Save())
        return;
    for (auto _ : state)
        bench.store->LoadFromDisk();
    if (StoredValues(*bench.store) != kStoredValues)
        state.SkipWithError("the reloaded store lost values");
}
BENCHMARK(BM_LoadAllBuckets)->Unit(benchmark::kMicrosecond);

// The boot's whole path: the preferences file read, then a new store initialised over it,
// which creates the buckets and loads each one.
void BM_BootFromPreferencesFile(benchmark::State& state) {
    BenchStore bench;
    if (!bench.Ready(state) || !bench.store->Save())
        return;
    const fs::path file = bench.dir / "prefs.json";
    std::size_t loaded = 0;
    for (auto _ : state) {
        host::Preferences prefs(file);
        OBCore::SaveDataManager store(&prefs);
        ProjectSaveDataInterface delegate;
        store.Initialise(&delegate);
        loaded = StoredValues(store);
    }
    if (loaded != kStoredValues)
        state.SkipWithError("the booted store lost values");
}
BENCHMARK(BM_BootFromPreferencesFile)->Unit(benchmark::kMicrosecond);

}  // namespace
