// The shipped audio assets (sound list, mixer) and how bad clip and mixer
// files are reported.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/GameModule.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "host/audio/AudioMixerAsset.h"
#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/data/DataFiles.h"
#include "host/data/HostTypes.h"
#include "host/data/Reflection.h"
#include "tests/game/framework/audio/AudioSessionFixture.h"

namespace {

// Registers the host and game types before each test, because asset files name their type as text
// and the loader has to find it in the registry.
class AudioAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterHostTypes();
        game::RegisterGameTypes();
    }
};

TEST_F(AudioAssetsTest, EverySoundListEntryHasARenderedClip) {
    auto list = host::Assets::Load<OBAudio::AudioSoundList>("audio/AudioSoundList");
    ASSERT_NE(list, nullptr);
    const host::TypeInfo* type = host::TypeRegistry::Get().Find<OBAudio::AudioSoundList>();
    // The exact count makes an added or removed sound show up here, so the test has to be
    // revisited with the list.
    ASSERT_EQ(type->Fields().size(), 20u);
    for (const host::FieldInfo& field : type->Fields()) {
        // The cast is unchecked: it relies on each field of the sound list being an
        // AudioClipReference.
        const auto& ref =
            *static_cast<const OBAudio::AudioClipReference*>(field.Get(type->DataOf(*list)));
        EXPECT_TRUE(ref.HasClip()) << field.name;
        // A missing clip is compared as an empty name, so it is reported as a failure instead of
        // being dereferenced. The clip must carry the name of its field.
        EXPECT_EQ(ref.audioClip ? ref.audioClip->Name() : "", field.name)
            << "each entry plays its own score";
        EXPECT_GT(ref.volume, 0.0f) << field.name;
        EXPECT_LE(ref.volume, 1.0f) << field.name;
    }
}

// Which groups each shipped snapshot silences (channel order: Master, Music,
// SFX, Music2, Music3, Jump, Misc, Fireworks).
struct SnapshotCase {
    const char* name;
    // Matched to the mixer's groups by position, one entry per group, so it must follow the group
    // order.
    std::vector<bool> heard;
};

class ShippedSnapshotTest : public AudioAssetsTest,
                            public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(ShippedSnapshotTest, SilencesExactlyItsGroups) {
    auto asset = host::Assets::Load<host::AudioMixerAsset>("audio/GameMixer");
    ASSERT_TRUE(asset && asset->Mixer());
    const auto& mixer = *asset->Mixer();
    std::vector<std::string> names;
    for (const auto& g : mixer.FindMatchingGroups(""))
        names.push_back(g->Name());
    // Pins the group order first, since the loop below pairs group i with heard[i] and a
    // reordering would compare the wrong groups.
    EXPECT_EQ(names, (std::vector<std::string>{"Master", "Music", "SFX", "Music2", "Music3", "Jump",
                                               "Misc", "Fireworks"}));
    auto snapshot = mixer.FindSnapshot(GetParam().name);
    ASSERT_NE(snapshot, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        // Heard means strictly above the silence level, so a group that is merely turned down
        // still counts as heard.
        const bool heard = snapshot->LevelDb(*mixer.Groups()[i]) > host::kSilenceDb;
        EXPECT_EQ(heard, GetParam().heard[i]) << names[i];
    }
}

// Master stays heard in each row. For example, "music" keeps Music, Music2 and Music3 and silences
// SFX, Jump, Misc and Fireworks.
INSTANTIATE_TEST_SUITE_P(Snapshots, ShippedSnapshotTest,
                         ::testing::Values(SnapshotCase{"all", {1, 1, 1, 1, 1, 1, 1, 1}},
                                           SnapshotCase{"none", {1, 0, 0, 0, 0, 0, 0, 0}},
                                           SnapshotCase{"music", {1, 1, 0, 1, 1, 0, 0, 0}},
                                           SnapshotCase{"SFX", {1, 0, 1, 0, 0, 1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Asset files written to a scratch assets root for one test.
class ScratchAssetsTest : public AudioAssetsTest {
protected:
    // The assets root is global, so the current one is saved before it is pointed at the scratch
    // folder. The base set-up still has to register the types.
    void SetUp() override {
        AudioAssetsTest::SetUp();
        m_root = host::AssetsRoot();
        host::SetAssetsRoot(dir.Path());
    }
    // Restores the root while the scratch folder still exists; the folder member is destroyed only
    // after this.
    void TearDown() override { host::SetAssetsRoot(m_root); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test loads it.
        std::ofstream(dir.Path() / name) << text;
    }
    testing_support::TempDir dir;
    host::LogCapture log;

private:
    std::filesystem::path m_root;
};

// A bad clip path still gives an asset, but an empty one, and a reference to it has no clip even
// at volume 1. Each file is reported in exactly one error; "../Jump.wav" is refused for pointing
// outside the assets root.
TEST_F(ScratchAssetsTest, AClipWhoseFileIsMissingIsNamedAndStaysSilent) {
    Write("MissingClip.json", R"({"type": "AudioClip", "fields": {"file": "NoSuchScore.wav"}})");
    Write("EscapingClip.json", R"({"type": "AudioClip", "fields": {"file": "../Jump.wav"}})");
    auto missing = host::Assets::Load<host::AudioClip>("MissingClip");
    auto escaping = host::Assets::Load<host::AudioClip>("EscapingClip");
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(escaping, nullptr);
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_TRUE(escaping->IsEmpty());
    EXPECT_FALSE((OBAudio::AudioClipReference{missing, 1.0f}.HasClip()));
    EXPECT_EQ(log.Count(host::LogLevel::Error, "MissingClip.json"), 1);
    EXPECT_TRUE(log.Contains("NoSuchScore.wav"));
    EXPECT_EQ(log.Count(host::LogLevel::Error, "EscapingClip.json"), 1);
}

// A bad mixer file gives no mixer and names the file and the field.
struct BadMixerCase {
    const char* file;
    const char* fields;
    // The path expected in the message, with list positions counted from zero.
    const char* field;
};

class BadMixerTest : public ScratchAssetsTest,
                     public ::testing::WithParamInterface<BadMixerCase> {};

// The asset object itself loads, and only its mixer is null, so callers have to check both.
TEST_P(BadMixerTest, GivesNoMixerAndNamesTheField) {
    const BadMixerCase c = GetParam();
    Write(std::string(c.file) + ".json",
          std::string(R"({"type": "AudioMixer", "fields": )") + c.fields + "}");
    auto asset = host::Assets::Load<host::AudioMixerAsset>(c.file);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Mixer(), nullptr);
    bool named = false;
    // One entry must hold both the file name and the field; finding them in two separate messages
    // does not count.
    for (const auto& e : log.Entries())
        named |= e.message.find(std::string(c.file) + ".json") != std::string::npos &&
                 e.message.find(c.field) != std::string::npos;
    EXPECT_TRUE(named) << c.field;
}

// The second group names the parent "Bus", which no group has, so the path is groups[1].parent. A
// level is named by its group, as in levels.Music, but one without a group can only be named by
// position, as in levels[0].group.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMixerTest,
    ::testing::Values(BadMixerCase{"NoGroups", R"({"groups": []})", "groups"},
                      BadMixerCase{
                          "UnknownParent",
                          R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Bus"}]})",
                          "groups[1].parent"},
                      BadMixerCase{"TwiceTheSameSnapshot",
                                   R"({"groups": [{"name": "Master"}],
                         "snapshots": [{"name": "all"}, {"name": "all"}]})",
                                   "snapshots[1].name"},
                      BadMixerCase{"LevelOfAnUnknownGroup",
                                   R"({"groups": [{"name": "Master"}],
                         "snapshots": [{"name": "none", "levels": [{"group": "Music"}]}]})",
                                   "snapshots[0].levels.Music"},
                      BadMixerCase{"LevelWithoutAGroup",
                                   R"({"groups": [{"name": "Master"}, {"name": "Music"}],
                         "snapshots": [{"name": "none", "levels": [{"volumeDb": -80}]}]})",
                                   "snapshots[0].levels[0].group"}),
    [](const auto& info) { return std::string(info.param.file); });

}  // namespace
