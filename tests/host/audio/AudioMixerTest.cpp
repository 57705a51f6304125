// The mixer asset: levels, group search, snapshots and its file form.
#include <gtest/gtest.h>

#include <fstream>

#include "host/core/Log.h"
#include "support/ExpectCheck.h"
#include "tests/host/audio/AudioTestRig.h"

using namespace host;

namespace {

// Exercises the mixer from decibel conversion up to loading its JSON form. Mixers are built in
// code or parsed from the shared game layout, then read back through group volumes and snapshot
// levels; group lists are reduced to their names so that one comparison covers both content and
// order. Two kinds of failure are kept apart: bad data or a duplicate snapshot name gives null and
// one logged error, while mixing the objects of two mixers trips a host check and leaves both
// unchanged.
std::vector<std::string> Names(const std::vector<std::shared_ptr<AudioMixerGroup>>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups)
        out.push_back(g->Name());
    return out;
}

TEST(AudioMixerTest, DecibelsAndGainConvert) {
    struct Case {
        float db, gain;
    };
    // Gain is 10^(dB/20), so -20 dB gives 0.1 and about 6.02 dB doubles the amplitude. Each pair
    // is checked in both directions.
    for (const Case& c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{6.0206f, 2}}) {
        EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-5f) << c.db;
        EXPECT_NEAR(GainToDecibels(c.gain), c.db, 1e-3f) << c.gain;
    }
    // The floor must give exactly zero, not the tiny gain the formula yields there. In the other
    // direction a gain of 0 has no finite logarithm, so it is pinned to the floor.
    EXPECT_EQ(DecibelsToGain(kSilenceDb), 0.0f);
    EXPECT_EQ(DecibelsToGain(-200), 0.0f);
    EXPECT_EQ(GainToDecibels(0), kSilenceDb);
}

TEST(AudioMixerTest, FindMatchingGroupsKeepsTheFixedOrder) {
    auto mixer = AudioMixer::FromJson(nlohmann::json::parse(audio_test::kGameMixer), "game");
    ASSERT_TRUE(mixer);
    // Drums is a child of Music but is created last, which shows whether results follow the tree
    // or the order of creation.
    mixer->AddGroup("Drums", mixer->FindMatchingGroups("Music").front().get());
    const std::vector<std::string> all = {"Master", "Music", "SFX",       "Music2", "Music3",
                                          "Jump",   "Misc",  "Fireworks", "Drums"};
    struct Case {
        const char* path;
        std::vector<std::string> expected;
    };
    // A search returns the matched group and its descendants. Names match whole, so "Music" does
    // not bring in "Music2" and "usic" finds nothing; the empty path acts like the root.
    const Case cases[] = {
        {"", all},
        {"Master", all},
        {"Music", {"Music", "Drums"}},
        {"Master/Music/Drums", {"Drums"}},
        {"Master/SFX", {"SFX"}},
        {"Music2", {"Music2"}},
        {"usic", {}},
        {"Nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(mixer->FindMatchingGroups(c.path)), c.expected) << '"' << c.path << '"';
    // An index must stay equal to the position in the list, also for a group added after loading.
    for (int i = 0; i < static_cast<int>(mixer->Groups().size()); ++i)
        EXPECT_EQ(mixer->Groups()[static_cast<size_t>(i)]->Index(), i);
}

TEST(AudioMixerTest, SnapshotsSetLevelsAndLeaveOthersAtTheirDefault) {
    auto mixer = AudioMixer::Create("m");
    auto music = mixer->AddGroup("Music", nullptr, -3);
    auto sfx = mixer->AddGroup("SFX");
    auto quiet = mixer->AddSnapshot("quiet");
    // Only SFX gets a level in this snapshot; Music is left out so that its default of -3 has to
    // be used.
    quiet->SetLevelDb(*sfx, -12);
    {
        LogCapture log;
        EXPECT_EQ(mixer->AddSnapshot("quiet"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error, "quiet"), 1);
    }
    // A zero-second transition takes effect at once, without a call to Advance.
    quiet->TransitionTo(0);
    EXPECT_EQ(music->VolumeDb(), -3);
    EXPECT_EQ(sfx->VolumeDb(), -12);
    mixer->TransitionTo(*quiet, 2);
    mixer->SetGroupVolumeDb(*sfx, -40);  // set by hand: the transition leaves it
    // Three seconds pass the end of the two-second transition, so SFX would be at -12 by now had
    // the manual change not taken it out.
    mixer->Advance(3);
    EXPECT_EQ(sfx->VolumeDb(), -40);
    EXPECT_FALSE(mixer->InTransition());
}

// Groups and snapshots belong to one mixer; code that mixes them up is wrong.
TEST(AudioMixerTest, GroupsAndSnapshotsOfAnotherMixerFailHostChecks) {
    auto mixer = AudioMixer::Create("m");
    auto other = AudioMixer::Create("other");
    auto sfx = mixer->AddGroup("SFX", nullptr, -6);
    auto foreign = other->AddGroup("Foreign");
    auto quiet = mixer->AddSnapshot("quiet");
    auto elsewhere = other->AddSnapshot("elsewhere");
    elsewhere->SetLevelDb(*foreign, -30);

    EXPECT_HOST_CHECK_FAILS(quiet->SetLevelDb(*foreign, -12),
                            "snapshot 'quiet' cannot set group 'Foreign' of another mixer");
    // The refused call stored nothing, so the snapshot still answers with the group's own default.
    EXPECT_EQ(quiet->LevelDb(*foreign), foreign->DefaultVolumeDb());
    std::shared_ptr<AudioMixerGroup> added;
    EXPECT_HOST_CHECK_FAILS(added = mixer->AddGroup("Child", foreign.get()),
                            "the parent of group 'Child' belongs to another mixer");
    EXPECT_EQ(added, nullptr);
    // Master, which Create makes by itself, and SFX; the refused child was not added.
    EXPECT_EQ(mixer->Groups().size(), 2u);
    EXPECT_HOST_CHECK_FAILS(mixer->TransitionTo(*elsewhere, 0),
                            "mixer 'm' cannot move to snapshot 'elsewhere' of another mixer");
    EXPECT_EQ(sfx->VolumeDb(), -6);
    EXPECT_EQ(foreign->VolumeDb(), 0);
}

TEST(AudioMixerTest, BadFilesAreRefusedNamingTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Field paths count from zero, so the second group's parent is groups[1].parent. Each text has
    // one fault, which lets the test demand exactly one error.
    const Case cases[] = {
        {R"({"groups": []})", "groups"},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "B"}]})", "groups[1].parent"},
        {R"({"groups": [{"name": "Master"}, {"name": "A"}, {"name": "A"}]})", "groups[2].name"},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "volumeDb": "loud"}]})",
         "groups[1].volumeDb"},
        {R"({"groups": [{"name": "Master"}], "snapshots": [{"name": "s", "levels": {"X": 0}}]})",
         "snapshots[0].levels.X"},
        {R"({"groups": [{"name": "Master"}], "snapshots": [{"levels": {}}]})", "snapshots[0].name"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(AudioMixer::FromJson(nlohmann::json::parse(c.json), "mixers/bad.json"), nullptr)
            << c.json;
        // This has to stop the test on failure, because the lines below read the first log entry.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.json;
        EXPECT_NE(log.Entries()[0].message.find("mixers/bad.json"), std::string::npos);
        EXPECT_NE(log.Entries()[0].message.find(c.field), std::string::npos)
            << log.Entries()[0].message;
    }
}

TEST(AudioMixerTest, LoadFileReadsTheFileForm) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "GameMixer.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << audio_test::kGameMixer;
    auto mixer = AudioMixer::LoadFile(file);
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->Name(), "GameMixer");
    EXPECT_EQ(mixer->Groups().size(), 8u);
    EXPECT_EQ(mixer->Snapshots().size(), 5u);
    // Index 7 is Fireworks, which the "music" snapshot puts at -80.
    EXPECT_EQ(mixer->FindSnapshot("music")->LevelDb(*mixer->Groups()[7]), kSilenceDb);

    LogCapture log;
    EXPECT_EQ(AudioMixer::LoadFile(dir.Path() / "none.json"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "none.json"), 1);
}

}  // namespace
