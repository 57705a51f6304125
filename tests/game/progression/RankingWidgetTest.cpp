// The ranking's cells and widgets: what a cell shows for a player and a
// position, the real-time widget's cells and its extra cell for a local
// player below them, and the one-off list made from a template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RankingFixture.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"
#include "game/progression/ranking/RankingCell.h"
#include "game/progression/ranking/RankingWidget.h"
#include "game/progression/ranking/RealTimeRankingWidget.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace {

using OBGameplay::RankedPlayer;
using OBGameplay::Ranking;
using OBGameplay::RankingCell;

// A cell with its elements on child objects, as a template would have it.
struct CellParts {
    RankingCell* cell = nullptr;
    host::Image* background = nullptr;
    host::Image* icon = nullptr;
    // Both `name` and `points` stay null when `Cell` is told to leave them out, so a test must not
    // read through them in that case.
    host::Text* name = nullptr;
    host::Text* points = nullptr;
    host::Text* position = nullptr;
};

// The fixture assembles cells by hand: `Child` makes one parented object with one component,
// `Cell` joins such objects into a cell through `SetParts`, and `Shown` reads the result of the
// widgets' hiding. A typical test creates players, runs `Frames` so that the ranking is sorted and
// announced, and then compares texts.
class RankingWidgetTest : public ranking_test::RankingTest {
protected:
    template <class T>
    T* Child(host::GameObject& parent, const char* name) {
        host::GameObject* go = engine.CreateGameObject(name);
        go->GetTransform().SetParent(&parent.GetTransform());
        return go->AddComponent<T>();
    }
    // An element that is left out is handed to `SetParts` as null, which is how a test models a
    // template that lacks it.
    CellParts Cell(const std::string& name, bool withPoints = true, bool withName = true) {
        CellParts c;
        host::GameObject* go = engine.CreateGameObject(name);
        c.background = go->AddComponent<host::Image>();
        c.cell = go->AddComponent<RankingCell>();
        c.icon = Child<host::Image>(*go, "Icon");
        if (withName) {
            c.name = Child<host::Text>(*go, "Name");
            // The size is the base of the font check: a cell that shrinks by 2 per position has a
            // maximum of 30 - 2 * position.
            c.name->SetFontSize(30);
        }
        if (withPoints)
            c.points = Child<host::Text>(*go, "Points");
        c.position = Child<host::Text>(*go, "Position");
        // The parts are matched by order alone. Name, points and position are all text pointers,
        // so swapping two of them would still compile and put the values on the wrong labels.
        c.cell->SetParts({c.background, c.icon, c.name, c.points, c.position});
        return c;
    }
    static bool Shown(const CellParts& c) { return c.cell->GetGameObject().ActiveSelf(); }
};

// Positions count from 0 and are shown from 1. The icon's colour depends on the position, while
// the colour of the background and the name depends on whether the player is the local one.
TEST_F(RankingWidgetTest, ACellShowsThePlayerAtItsPosition) {
    struct Case {
        int position;
        bool local;
        host::Color icon;
        const char* positionText;
    };
    // The first three positions have an icon colour each and later ones are black. The local
    // player at position 3 keeps the two rules apart: its icon is black although its background is
    // grey.
    const Case cases[] = {
        {0, false, RankingCell::YELLOW, "1"},    {1, true, RankingCell::GREY, "2"},
        {2, false, RankingCell::MAGENTA, "3"},   {3, true, host::Color::Black(), "4"},
        {11, false, host::Color::Black(), "12"},
    };
    for (const Case& c : cases) {
        CellParts cell = Cell("Cell");
        // Both settings are made before `Init` because the texts and colours are compared right
        // after it, without a frame in between.
        cell.cell->SetColorLocalPlayerDifferent(true);
        cell.cell->SetFontSizeChangePerPosition(2);
        RankedPlayer* player = Player("Liz", 42, c.local);
        cell.cell->Init(*player, c.position);
        EXPECT_EQ(cell.name->GetText(), "Liz");
        EXPECT_EQ(cell.points->GetText(), "42pts");
        EXPECT_EQ(cell.position->GetText(), c.positionText);
        EXPECT_EQ(cell.icon->GetColor(), c.icon) << "position " << c.position;
        EXPECT_EQ(cell.background->GetColor(), c.local ? RankingCell::GREY : host::Color::Black());
        EXPECT_EQ(cell.name->GetColor(), c.local ? RankingCell::GREY : host::Color::Black());
        // At position 11 the rule gives 30 - 22 = 8, so the shrinking goes on past the coloured
        // positions.
        EXPECT_EQ(cell.name->MaxSize(), 30 - 2 * c.position);
    }
}

// A local player in first place is where both colourings would apply. White is what the cell had
// before `Init`, so finding it afterwards shows that neither colouring wrote anything.
TEST_F(RankingWidgetTest, ColouringIsTheAuthorsChoice) {
    CellParts cell = Cell("Cell");
    cell.background->SetColor(host::Color::White());
    cell.name->SetColor(host::Color::White());
    cell.icon->SetColor(host::Color::White());
    cell.cell->SetColorWinningPositions(false);  // the local colouring is off by default
    cell.cell->Init(*Player("You", 1, true), 0);
    EXPECT_EQ(cell.background->GetColor(), host::Color::White());
    EXPECT_EQ(cell.name->GetColor(), host::Color::White());
    EXPECT_EQ(cell.icon->GetColor(), host::Color::White());
}

// Points are optional and their absence is silent, whereas a missing name is an error. Neither
// keeps the remaining elements from being filled.
TEST_F(RankingWidgetTest, ACellWithoutPointsSkipsThemAndAMissingNameIsReportedOnce) {
    host::LogCapture log;
    CellParts noPoints = Cell("NoPoints", /*withPoints=*/false);
    noPoints.cell->Init(*Player("Ava", 3), 0);
    EXPECT_EQ(noPoints.name->GetText(), "Ava");
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);

    CellParts noName = Cell("NoName", true, /*withName=*/false);
    RankedPlayer* p = Player("Ava", 3);
    noName.cell->Init(*p, 0);
    // The second `Init` on the same cell must still update the position to "2", yet add no second
    // error about the name.
    noName.cell->Init(*p, 1);
    EXPECT_EQ(noName.points->GetText(), "3pts");
    EXPECT_EQ(noName.position->GetText(), "2");
    EXPECT_EQ(log.Count(host::LogLevel::Error, "m_nameText"), 1);
    // The message has to contain the object's name as well as the field, so that the faulty cell
    // can be found among many.
    EXPECT_TRUE(log.Contains("NoName"));
}

// `FormatPoints` is called without a cell, so this test needs neither an engine nor the fixture.
TEST(RankingCellFormatTest, PointsFollowTheFormat) {
    struct Case {
        const char* format;
        int points;
        const char* expected;
    };
    // Each `{0}` becomes the number, and anything after a colon inside the braces is ignored, so
    // 1200 gets no separator. Doubled braces give literal ones: with 5, "{{0}} is {0}" becomes
    // "{0} is 5". Another index or an unclosed brace is kept as it stands.
    const Case cases[] = {
        {"{0}pts", 42, "42pts"},  {"{0} pts", -7, "-7 pts"},
        {"{0:N0}", 1200, "1200"}, {"{{0}} is {0}", 5, "{0} is 5"},
        {"pts", 9, "pts"},        {"{1} {0}", 2, "{1} 2"},
        {"{0", 3, "{0"},          {"{0}{0}", 4, "44"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankingCell::FormatPoints(c.format, c.points), c.expected) << c.format;
}

// The extra cell is for a local player ranked below the last ordinary cell. The test takes it
// through three states: needed, not needed because the player has climbed into the list, and no
// local player at all.
TEST_F(RankingWidgetTest, TheExtraCellShowsTheLocalPlayerBelowTheShownCells) {
    std::vector<CellParts> cells{Cell("A"), Cell("B"), Cell("C")};
    CellParts extra = Cell("Extra");
    host::GameObject* go = engine.CreateGameObject("Widget");
    // The object is inactive while the widget is added and configured, so its cells and its extra
    // cell are in place by the time it becomes active.
    go->SetActive(false);
    auto* widget = go->AddComponent<OBGameplay::RealTimeRankingWidget>();
    widget->SetElements({cells[0].cell, cells[1].cell, cells[2].cell});
    widget->SetExtraElement(extra.cell);
    go->SetActive(true);

    // With 10 points the local player comes after 90, 80, 70 and 60. That is index 4, shown as
    // "5", and outside the three ordinary cells.
    RankedPlayer* you = Player("You", 10, true);
    for (auto [name, points] : {std::pair{"Zoe", 90}, {"Mia", 80}, {"Leo", 70}, {"Ava", 60}})
        Player(name, points);
    Frames();
    EXPECT_EQ(cells[0].name->GetText(), "Zoe");
    EXPECT_EQ(cells[2].name->GetText(), "Leo");
    ASSERT_TRUE(Shown(extra));
    EXPECT_EQ(extra.name->GetText(), "You");
    EXPECT_EQ(extra.position->GetText(), "5");

    // With 85 points the player lands between 90 and 80, so the second cell shows them and the
    // extra cell would only repeat it.
    you->SetPoints(85);
    Frames();
    EXPECT_EQ(cells[1].name->GetText(), "You");
    EXPECT_EQ(cells[1].position->GetText(), "2");
    EXPECT_FALSE(Shown(extra));

    // After the player is gone the ranking is notified by hand, and the next frame has to update
    // the widget with no local player to look up.
    engine.DestroyImmediate(&you->GetGameObject());
    Ranking::ScoreChanged();
    Frames();
    // The extra cell was hidden a moment ago, so this also checks that it comes back, with "You"
    // still in it from the earlier update.
    EXPECT_TRUE(Shown(extra)) << "no local player: the extra cell keeps its last content";
    EXPECT_EQ(extra.name->GetText(), "You");
}

// Two players for three cells leave the last one hidden. Hiding must be reversible, as a third
// player joining later makes the same cell visible again with the new name.
TEST_F(RankingWidgetTest, CellsWithoutAPlayerAreHidden) {
    std::vector<CellParts> cells{Cell("A"), Cell("B"), Cell("C")};
    auto* widget =
        engine.CreateGameObject("Widget")->AddComponent<OBGameplay::RealTimeRankingWidget>();
    widget->SetElements({cells[0].cell, cells[1].cell, cells[2].cell});
    Player("Zoe", 5);
    Player("You", 3, true);
    Frames();
    EXPECT_TRUE(Shown(cells[0]));
    EXPECT_TRUE(Shown(cells[1]));
    EXPECT_FALSE(Shown(cells[2]));
    EXPECT_EQ(cells[1].name->GetText(), "You");
    Player("Mia", 1);
    Frames();
    EXPECT_TRUE(Shown(cells[2]));
    EXPECT_EQ(cells[2].name->GetText(), "Mia");
}

// Points reach a cell in two steps: the player's change, then the ranking's event once the frame
// has sorted. The label therefore stays at "5pts" after `AddPoints(4)` and turns to "9pts" only
// after `Frames`.
TEST_F(RankingWidgetTest, TheWidgetFollowsOnlyTheRankingEvent) {
    CellParts cell = Cell("A");
    RankedPlayer* zoe = Player("Zoe", 5);
    auto* widget =
        engine.CreateGameObject("Widget")->AddComponent<OBGameplay::RealTimeRankingWidget>();
    widget->SetElements({cell.cell});
    // A direct call fills the cell at once, which gives the test a known text before any frame has
    // run.
    widget->UpdateScore();
    EXPECT_EQ(cell.points->GetText(), "5pts");
    zoe->AddPoints(4);
    EXPECT_EQ(cell.points->GetText(), "5pts") << "nothing before the frame's sort";
    Frames();
    EXPECT_EQ(cell.points->GetText(), "9pts");
    // The cell is not a child of the widget, so it outlives it and its label can still be read.
    // The player has 10 points by the end, but the label stays at 9.
    engine.DestroyImmediate(&widget->GetGameObject());
    zoe->AddPoints(1);
    Frames();
    EXPECT_EQ(cell.points->GetText(), "9pts") << "a destroyed widget no longer listens";
}

// Unlike the real-time widget, the list takes the ranking as it is when it starts and never looks
// again.
TEST_F(RankingWidgetTest, TheListMakesOneCellPerPlayerWhenItStartsAndNoMore) {
    Player("Ava", 10);
    Player("You", 30, true);
    Player("Zoe", 20);
    // The players are sorted before the list exists, so its rows can be expected in descending
    // order of points: 30, 20, 10.
    Frames();
    host::GameObject* go = engine.CreateGameObject("List");
    auto* layout = go->AddComponent<host::VerticalLayoutGroup>();
    auto* list = go->AddComponent<OBGameplay::RankingWidget>();
    list->SetLayout(layout);
    list->SetCellModel("Prefabs/Showcase/RankingRow");
    Frames();
    // The names are read from the layout's children in order, so the comparison covers the number
    // of rows and their order together. A row without a "Name" child gives an empty string and
    // fails the comparison.
    auto rows = [&] {
        std::vector<std::string> names;
        for (host::Transform* t : go->GetTransform().Children()) {
            auto* cell = t->GetGameObject().GetComponent<RankingCell>();
            EXPECT_NE(cell, nullptr);
            host::Transform* name = t->Find("Name");
            names.push_back(name ? name->GetGameObject().GetComponent<host::Text>()->GetText()
                                 : "");
        }
        return names;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"You", "Zoe", "Ava"}));
    // With 50 points this player would head the list if it were rebuilt, so an unchanged list
    // rules out both a new row and a new order.
    Player("Mia", 50);
    Frames();
    EXPECT_EQ(rows(), (std::vector<std::string>{"You", "Zoe", "Ava"}));
}

// Whatever is wrong with the set-up, the list must end up without rows and log an error that names
// the field to correct and the object it is on.
TEST_F(RankingWidgetTest, AListWithoutATemplateOrLayoutReportsTheField) {
    struct Case {
        const char* model;
        bool layout;
        const char* field;
    };
    for (const Case c :
         {Case{"Prefabs/Showcase/Missing", true, "m_cellModel"}, Case{"", true, "m_cellModel"},
          Case{"Prefabs/Popups/PopUpInfo", true, "m_cellModel"},
          Case{"Prefabs/Showcase/RankingRow", false, "m_layout"}}) {
        // The capture lives for one round, so errors from earlier cases cannot satisfy the count
        // of a later one.
        host::LogCapture log;
        // At least one player is ranked, so an empty list can only come from the bad set-up and
        // not from having nobody to show.
        Player("Ava", 1);
        host::GameObject* go = engine.CreateGameObject("BadList");
        auto* list = go->AddComponent<OBGameplay::RankingWidget>();
        if (c.layout)
            list->SetLayout(go->AddComponent<host::VerticalLayoutGroup>());
        list->SetCellModel(c.model);
        Frames();
        EXPECT_TRUE(go->GetTransform().Children().empty()) << c.model;
        // One error or more is accepted, as the number of reports is not part of the rule here.
        EXPECT_GE(log.Count(host::LogLevel::Error, c.field), 1) << c.model;
        EXPECT_TRUE(log.Contains("BadList")) << c.model;
    }
}

}  // namespace
