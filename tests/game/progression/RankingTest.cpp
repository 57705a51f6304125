// The live ranking: its order (points, the local player, names), one sort
// and one event per frame however many changes, and which operations mark
// the ranking changed.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RankingFixture.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"

namespace {

using OBGameplay::RankedPlayer;
using OBGameplay::Ranking;
using ranking_test::RankingTest;

// Reduces a comparison to -1, 0 or 1, since only the sign of the result counts: Sign(-7) is 0 - 1
// = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// A player as plain data, so the case table can be written before any object exists; the loop
// turns each one into a real ranked player.
struct Who {
    const char* name;
    int points;
    bool local;
};

TEST_F(RankingTest, CompareOrdersByPointsThenTheLocalPlayerThenNamesDescending) {
    struct Case {
        Who x, y;
        int expected;  // sign of Compare(x, y): -1 when x ranks above y
        const char* why;
    };
    // Names decide last and in reverse: Zoe ranks above Aiden at equal points although Aiden sorts
    // first by name. The local flag matters only at equal points and only when one of the two has
    // it; between two local players the names decide again.
    const Case cases[] = {
        {{"Aiden", 10, false}, {"Zoe", 5, false}, -1, "more points first"},
        {{"Zoe", 5, false}, {"Aiden", 10, false}, 1, "fewer points after"},
        {{"You", 5, true}, {"Zoe", 9, false}, 1, "points beat the local flag"},
        {{"Zoe", 5, false}, {"Aiden", 5, false}, -1, "equal points: Zoe before Aiden"},
        {{"Aiden", 5, false}, {"Zoe", 5, false}, 1, "equal points: Aiden after Zoe"},
        {{"Aiden", 5, true}, {"Zoe", 5, false}, -1, "equal points: the local player first"},
        {{"Zoe", 5, false}, {"Aiden", 5, true}, 1, "equal points: the local player first"},
        {{"Aiden", 5, true}, {"Zoe", 5, true}, 1, "two local players: by name"},
        {{"Zoe", 5, true}, {"Aiden", 5, true}, -1, "two local players: by name"},
        {{"alex", 5, false}, {"Alex", 5, false}, 1, "descending: upper case before lower"},
        {{"zach", 5, false}, {"Alex", 5, false}, -1, "case does not decide the letter order"},
        {{"1995", 5, false}, {"Aiden", 5, false}, 1, "descending: letters before digits"},
        {{"Jordan", 5, false}, {"Jordan", 5, false}, 0, "two players of one name"},
        {{"Ann", -3, false}, {"Bob", 0, false}, 1, "negative points after zero"},
    };
    for (const Case& c : cases) {
        RankedPlayer* x = Player(c.x.name, c.x.points, c.x.local);
        RankedPlayer* y = Player(c.y.name, c.y.points, c.y.local);
        EXPECT_EQ(Sign(Ranking::Compare(*x, *y)), c.expected) << c.why;
        // Sorting needs a consistent comparison, so swapping the arguments must flip the sign, and
        // a player compared with itself must give 0.
        EXPECT_EQ(Sign(Ranking::Compare(*y, *x)), -c.expected) << c.why << " (swapped)";
        EXPECT_EQ(Ranking::Compare(*x, *x), 0) << "a player equals itself";
    }
}

TEST(RankingNamesTest, NamesFollowTheCultureAwareOrder) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Ascending order here, the opposite of its use in the ranking. Symbols come before digits and
    // digits before letters. Case only breaks a tie between otherwise equal names: "alex" comes
    // before "Alex", but both before "Bob", and "Ben" comes before "ben10" because the longer name
    // decides before case does.
    const Case cases[] = {
        {"Aiden", "Zoe", -1},  {"Zoe", "Aiden", 1},   {"alex", "Alex", -1},
        {"Alex", "alex", 1},   {"alex", "Bob", -1},   {"Ben", "ben10", -1},
        {"&*£$^", "1995", -1}, {"1995", "Aiden", -1}, {"Zoe", "\u5f20\u4f1f", -1},
        {"Wiz", "Wiz", 0},     {"Mia", "Mia99", -1},  {"qwe,", "qwe", 1},
        {"\xff", "\xfe", 1},  // bytes that are no UTF-8 still order consistently
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(Ranking::CompareNames(c.a, c.b)), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(Ranking::CompareNames(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
    }
}

TEST_F(RankingTest, TiesPutTheLocalPlayerFirstAndOthersByNameDescending) {
    Player("Aiden", 50);
    Player("Zoe", 50);
    Player("You", 50, true);
    Player("Mia", 80);
    Player("Ben", 10);
    Frames();
    // Mia leads with 80. Of the three at 50 the local player comes first, then Zoe before Aiden by
    // descending name, and Ben follows with 10.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Mia", "You", "Zoe", "Aiden", "Ben"}));
}

TEST_F(RankingTest, ManyChangesInOneFrameGiveOneSortAndOneEvent) {
    RankedPlayer* a = Player("Aiden", 0);
    RankedPlayer* b = Player("Ben", 5);
    Frames();
    // Creating, naming and scoring two players all fell before the first frame, so they gave one
    // event together.
    ASSERT_EQ(changes, 1);
    for (int i = 0; i < 10; ++i)
        a->AddPoints(1);
    // Aiden has 10 points by now, but the list keeps the order of the last sort until the frame
    // runs.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Ben", "Aiden"}))
        << "not sorted before the frame ends";
    EXPECT_TRUE(Ranking::Instance()->IsMarkedChanged());
    Frames();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(a->Points(), 10);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Aiden", "Ben"}));
    EXPECT_FALSE(Ranking::Instance()->IsMarkedChanged());
    Frames(5);
    EXPECT_EQ(changes, 2) << "frames without a change raise nothing";
    // Going from 5 to 7 leaves Ben behind Aiden's 10. The event is still raised, because it
    // follows from a marked change and not from a different order.
    b->SetPoints(7);
    Frames();
    EXPECT_EQ(changes, 3);
}

TEST_F(RankingTest, ResetAndInitDoNotMarkTheRanking) {
    RankedPlayer* a = Player("Aiden", 30);
    Player("Ben", 20);
    Frames();
    ASSERT_EQ(Order(), (std::vector<std::string>{"Aiden", "Ben"}));
    const int before = changes;
    // Reset clears the points without marking the ranking, so Aiden stays listed above Ben with 0
    // points against 20.
    a->Reset();
    Frames();
    EXPECT_EQ(a->Points(), 0);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Aiden", "Ben"})) << "stale until another change";
    a->Init("Zed", false);
    a->ChangeName("Abe");
    Frames();
    EXPECT_EQ(changes, before);
    // Marks the ranking by hand. The next frame then sorts with everything changed silently so
    // far: Ben with 20 points comes before the renamed player with 0.
    Ranking::ScoreChanged();
    Frames();
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Ben", "Abe"}));
}

TEST_F(RankingTest, PlayersJoinOnceAndLeaveWhenDestroyed) {
    RankedPlayer* a = Player("Aiden", 1);
    RankedPlayer* b = Player("Ben", 2);
    Ranking::RegisterElement(a);
    EXPECT_EQ(Ranking::RankedPlayers().size(), 2u) << "registering twice lists it once";
    Frames();
    const int before = changes;
    // The player leaves the list at once, without waiting for a frame, and b must not be used
    // after this line.
    engine.DestroyImmediate(&b->GetGameObject());
    EXPECT_EQ(Order(), (std::vector<std::string>{"Aiden"}));
    Ranking::DeregisterElement(a);
    // Removing a player that is no longer listed has no effect.
    Ranking::DeregisterElement(a);
    EXPECT_TRUE(Ranking::RankedPlayers().empty());
    Ranking::RegisterElement(a);
    // The destruction, the removals and the new registration all precede this single frame, so
    // they cannot raise more than one event between them.
    Frames();
    EXPECT_EQ(changes, before + 1) << "only the registration marked the ranking";
    Ranking::Clear();
    Frames();
    EXPECT_TRUE(Ranking::RankedPlayers().empty());
    EXPECT_EQ(changes, before + 1) << "clearing raises nothing";
}

TEST_F(RankingTest, AChangeMadeWhileTheEventRunsIsSortedOnTheNextFrame) {
    RankedPlayer* a = Player("Aiden", 1);
    Player("Ben", 2);
    bool boosted = false;
    const host::EventToken token = Ranking::RankingChanged.Subscribe([&] {
        // Without this guard each event would add points and mark the ranking again, so every
        // following frame would raise another event.
        if (!boosted) {
            boosted = true;
            a->AddPoints(10);
        }
    });
    Frames();
    // The event comes after the sort, so this frame ordered Ben's 2 points above Aiden's 1. The
    // boost to 11 has marked the ranking for the next frame.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Ben", "Aiden"}));
    Frames();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Aiden", "Ben"}));
    EXPECT_EQ(changes, 2);
    // The handler refers to local variables of this test, so it must be gone from the static event
    // before they are.
    Ranking::RankingChanged.Unsubscribe(token);
}

TEST_F(RankingTest, PointsStayWithinTheIntRange) {
    struct Case {
        int start, add, expected;
    };
    // Sums beyond the int range stop at its end instead of wrapping: INT_MAX - 1 plus 5 gives
    // INT_MAX. There is no floor at zero, so 10 - 15 is -5.
    for (const Case c : {Case{INT_MAX - 1, 5, INT_MAX}, Case{INT_MIN + 1, -5, INT_MIN},
                         Case{10, -15, -5}, Case{0, INT_MAX, INT_MAX}}) {
        RankedPlayer* p = Player("P", c.start);
        p->AddPoints(c.add);
        EXPECT_EQ(p->Points(), c.expected) << c.start << " + " << c.add;
    }
}

TEST_F(RankingTest, TheFirstRegistrationCreatesTheRanking) {
    // Looking for the ranking does not create it, and neither does the fixture's subscription to
    // its event.
    EXPECT_EQ(Ranking::ExistingInstance(), nullptr);
    Player("Aiden", 0);
    ASSERT_NE(Ranking::ExistingInstance(), nullptr);
    // The ranking is already marked after the first player joins, so the next frame sorts it and
    // raises the event.
    EXPECT_TRUE(Ranking::ExistingInstance()->IsMarkedChanged());
}

}  // namespace
