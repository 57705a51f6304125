// Experience: the level arithmetic in both modes, the manager's events and
// what it keeps between boots, the end of the table, and saved levels that
// the table does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EconomyFixture.h"
#include "game/progression/ExpData.h"
#include "game/progression/Experience.h"
#include "game/progression/ExperienceManager.h"
#include "host/core/Log.h"

namespace {

using OBGameplay::Experience;
using OBGameplay::ExperienceManager;

// Three rows of XP threshold and reward, for levels 0 to 2. Leaving level 0 takes 100 XP and
// leaving level 1 takes 250; a level-up pays the reward of the row it reaches, so level 1 pays 5.
std::shared_ptr<OBGameplay::ExpData> Table() {
    auto data = std::make_shared<OBGameplay::ExpData>();
    data->levelData = {{100, 0}, {250, 5}, {500, 10}};
    return data;
}

// The manager and its Experience on one object, as a scene places them.
std::string ManagerScene(bool accumulative, bool save) {
    // The object starts inactive so that Place() can hand over the table before Init runs.
    return std::string(R"({"objects": [{"name": "XP", "active": false, "components": [
        {"type": "ExperienceManager", "fields": {"m_saveBetweenBoots": )") +
           (save ? "true" : "false") + R"(}},
        {"type": "Experience", "fields": {"m_accumulativeXP": )" +
           (accumulative ? "true" : "false") + "}}]}]}";
}

class ExperienceTest : public economy_test::BareEngineTest {
protected:
    // The events are static and outlive the fixture, while the handlers capture `this`; leaving
    // them subscribed would call into a destroyed test.
    void TearDown() override { Unsubscribe(); }
    // Places the manager (its Init runs as the object switches on).
    ExperienceManager& Place(bool accumulative = true, bool save = true,
                             std::shared_ptr<OBGameplay::ExpData> table = Table()) {
        // A test may call Place() several times, so earlier handlers go first; otherwise an event
        // would be recorded twice.
        Unsubscribe();
        std::vector<host::GameObject*> roots =
            economy_test::Build(*engine, ManagerScene(accumulative, save));
        // The table must be set before SetActive, because Init looks for it then and reports an
        // error if it is missing.
        roots.at(0)->GetComponent<Experience>()->SetXPData(std::move(table));
        roots[0]->SetActive(true);
        // Both handlers also note what the preferences hold at that moment, -1 if nothing, which
        // exposes the order of announcing and storing. They subscribe after Init, so anything
        // raised while loading is not recorded.
        levelUpToken = ExperienceManager::LevelUp.Subscribe([this](int level, int reward) {
            events.push_back("level " + std::to_string(level) + " reward " +
                             std::to_string(reward) + " stored " +
                             std::to_string(Prefs().GetInt("current_level", -1)));
        });
        xpToken = ExperienceManager::XPChanged.Subscribe([this](float value) {
            events.push_back("xp " + std::to_string(value) + " stored " +
                             std::to_string(Prefs().GetInt("current_xp", -1)));
        });
        return *ExperienceManager::Instance();
    }
    void Unsubscribe() {
        ExperienceManager::LevelUp.Unsubscribe(levelUpToken);
        ExperienceManager::XPChanged.Unsubscribe(xpToken);
    }
    static std::string Xp(float value) { return std::to_string(value); }

    host::EventToken levelUpToken, xpToken;
    std::vector<std::string> events;
};

TEST_F(ExperienceTest, AnAwardRaisesOneLevelInEitherMode) {
    struct Case {
        bool accumulative;
        int level, xp;
        float progress;
    };
    // With accumulative XP the total of 120 is kept and measured between thresholds. Otherwise the
    // 100 is spent, and the remaining 20 counts towards the 250 of the next row.
    const Case cases[] = {
        {true, 1, 120, 20.0f / 150.0f},  // (120 - 100) / (250 - 100)
        {false, 1, 20, 20.0f / 250.0f},  // the surplus starts the next level
    };
    for (const Case& c : cases) {
        Restart();
        // Restart() flushes the preferences and reopens the same file, so the values of the
        // previous case come back and have to be deleted after it, not before.
        Prefs().DeleteAll();
        events.clear();
        ExperienceManager& m = Place(c.accumulative);
        m.GiveXP(120);
        EXPECT_EQ(m.Level(), c.level);
        EXPECT_EQ(m.CurrentXP(), c.xp);
        EXPECT_FLOAT_EQ(m.CurrentXPNormalized(), c.progress);
        // The level-up comes first, then the progress; each is stored after it is announced.
        EXPECT_EQ(events, (std::vector<std::string>{"level 1 reward 5 stored -1",
                                                    "xp " + Xp(c.progress) + " stored -1"}))
            << c.accumulative;
        EXPECT_EQ(Prefs().GetInt("current_level", -1), 1);
        EXPECT_EQ(Prefs().GetInt("current_xp", -1), c.xp);
    }
}

TEST_F(ExperienceTest, ALargeAwardRaisesOneLevelAndTheSurplusRaisesTheNextLater) {
    ExperienceManager& m = Place();
    // 1000 XP exceeds all three thresholds, yet one award raises at most one level. The next call,
    // even with 0 XP, raises the second.
    m.GiveXP(1000);
    EXPECT_EQ(m.Level(), 1);
    m.GiveXP(0);
    EXPECT_EQ(m.Level(), 2);
    EXPECT_EQ(m.CurrentXP(), 1000);
    EXPECT_EQ(events.size(), 4u) << "two level-ups, two progress events";
}

TEST_F(ExperienceTest, PastTheLastRowTheBarStaysFullAndNoLevelUpIsRaised) {
    for (bool accumulative : {true, false}) {
        Restart();
        Prefs().DeleteAll();
        events.clear();
        ExperienceManager& m = Place(accumulative);
        // Starts on the last row with no XP. The four awards pass its 500 at the second one (800),
        // where no further level exists.
        m.GetExperience()->Init(2, 0);
        for (int i = 0; i < 4; ++i)
            m.GiveXP(400);
        EXPECT_EQ(m.Level(), 2) << accumulative;
        // The total stays at 4 * 400 = 1600 in both modes: without a level-up, the
        // non-accumulative mode subtracts nothing either.
        EXPECT_EQ(m.CurrentXP(), 1600) << "the XP is kept";
        const float progress = m.CurrentXPNormalized();
        EXPECT_TRUE(std::isfinite(progress));
        EXPECT_EQ(progress, 1.0f);
        // rfind with position 0 tests only the start of the string, so npos means the entry is not
        // a level-up.
        for (const std::string& e : events)
            EXPECT_EQ(e.rfind("level", 0), std::string::npos) << e;
    }
}

TEST_F(ExperienceTest, NothingIsKeptUnlessSavingBetweenBoots) {
    Place(true, false).GiveXP(300);
    EXPECT_FALSE(Prefs().HasKey("current_level"));
    EXPECT_FALSE(Prefs().HasKey("current_xp"));
    Restart();
    ExperienceManager& m = Place(true, false);
    EXPECT_EQ(m.Level(), 0);
    EXPECT_EQ(m.CurrentXP(), 0);
}

TEST_F(ExperienceTest, SavedLevelAndXPAreRestoredAtTheNextBoot) {
    ExperienceManager& first = Place();
    first.GiveXP(120);
    first.GiveXP(40);
    Restart();
    ExperienceManager& m = Place();
    EXPECT_EQ(m.Level(), 1);
    EXPECT_EQ(m.CurrentXP(), 160);
    // 120 + 40 = 160 XP at level 1, which gives (160 - 100) / (250 - 100).
    EXPECT_FLOAT_EQ(m.CurrentXPNormalized(), 60.0f / 150.0f);
}

TEST_F(ExperienceTest, ASavedLevelOutsideTheTableIsClampedWithAnError) {
    struct Case {
        int stored;
        int level;
    };
    // Valid levels are 0 to 2, so a negative one becomes 0 and anything above becomes 2.
    const Case cases[] = {{-5, 0}, {3, 2}, {std::numeric_limits<int>::max(), 2}};
    for (const Case& c : cases) {
        Restart();
        // Stored values must be written between Restart() and Place(), because Init reads them as
        // the object switches on.
        Prefs().SetInt("current_level", c.stored);
        Prefs().SetInt("current_xp", 260);
        host::LogCapture log;
        ExperienceManager& m = Place();
        // For the stored -5 the level stays 0 although 260 XP is past the first threshold: loading
        // does not raise levels.
        EXPECT_EQ(m.Level(), c.level) << c.stored;
        EXPECT_EQ(m.CurrentXP(), 260) << "the XP survives";
        EXPECT_EQ(log.Count(host::LogLevel::Error, "\"current_level\""), 1) << c.stored;
    }
}

TEST_F(ExperienceTest, ASavedValueThatIsNotANumberStartsFromItsDefault) {
    Prefs().SetString("current_level", "high");
    Prefs().SetInt("current_xp", 130);
    host::LogCapture log;
    ExperienceManager& m = Place();
    // The two values are read independently: the unreadable level falls back to 0 while the 130 XP
    // is kept.
    EXPECT_EQ(m.Level(), 0);
    EXPECT_EQ(m.CurrentXP(), 130);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"current_level\""), 1);
}

TEST_F(ExperienceTest, AMissingTableOrComponentIsReportedAndHarmless) {
    host::LogCapture log;
    // Without a table the manager still runs: the award is accepted, the level stays 0 and the
    // progress reads 0.
    ExperienceManager& m = Place(true, true, nullptr);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "m_xpData"), 1);
    m.GiveXP(50);
    EXPECT_EQ(m.Level(), 0);
    EXPECT_EQ(m.CurrentXPNormalized(), 0.0f) << "no division by zero";

    Restart();
    // Drops the messages of the first half, so the next count covers only the manager made by
    // Instance().
    log.Clear();
    ExperienceManager* bare = ExperienceManager::Instance();  // a temporary one, no Experience
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "needs an Experience"), 1);
    bare->GiveXP(10);
    EXPECT_EQ(bare->Level(), 0);
}

TEST(ExperienceRewardTest, TheRewardIsTheCurrentRowsWhateverLevelIsAsked) {
    host::RegisterHostTypes();
    game::RegisterGameTypes();
    host::Engine engine(host::EngineConfig{}.WithoutPhysics());
    host::GameObject* go = engine.CreateGameObject("XP");
    host::LogCapture log;  // created without a table first
    auto* xp = go->AddComponent<Experience>();
    xp->SetXPData(Table());
    // Level 1 is the current row, so GetReward answers 5 for levels 0 and 2 as well, though their
    // own rows hold 0 and 10. MaxLevel is the number of rows, 3, one more than the highest level
    // reached.
    xp->Init(1, 100);
    EXPECT_EQ(xp->GetReward(0), 5);
    EXPECT_EQ(xp->GetReward(2), 5);
    EXPECT_EQ(xp->MaxLevel(), 3);
    EXPECT_TRUE(xp->IsInitialized());
}

}  // namespace
