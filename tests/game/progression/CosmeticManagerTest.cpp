// The cosmetic unlock state and catalogue: a fresh install, unlock, skip,
// equip and cycle steps with their events and writes, the seen-list rule,
// ids outside the catalogue, lookups, and stored state that is damaged or
// names items the catalogue no longer holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CosmeticsFixture.h"
#include "host/core/Log.h"

namespace {

using cosmetics_test::CosmeticsTest;
using OBGameplay::CosmeticData;
using OBGameplay::CosmeticManager;
using Ids = std::vector<std::string>;

// Drives the cosmetic manager through unlocks, skips, equips and cycling, and checks that the live
// state, the stored state, the events and the logged errors agree. State is the common yardstick:
// Now() fills it from the running manager and Stored() from the store, so one comparison covers
// the three lists and the worn id. Order within a list counts, and so do repeats. Tests that need
// prepared or damaged storage boot without the manager, write the keys and then start it, because
// the manager reads them as it starts.
struct State {
    Ids unlocked, skipped, seen;
    std::string worn;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    auto list = [&](const Ids& ids) {
        out << "[";
        // The separator test compares addresses, not text. By value, the list B, C, C would lose
        // the space after its first C and print as "B CC".
        for (const std::string& id : ids)
            out << id << (&id == &ids.back() ? "" : " ");
        out << "]";
    };
    out << "{unlocked ";
    list(s.unlocked);
    out << ", skipped ";
    list(s.skipped);
    out << ", seen ";
    list(s.seen);
    return out << ", worn " << s.worn << "}";
}

class CosmeticManagerTest : public CosmeticsTest {
protected:
    State Now() {
        return {manager->GetUnlockManager().GetUnlockedItems(),
                manager->GetUnlockManager().GetSkippedItems(),
                manager->GetUnlockManager().GetSeenCosmetics(),
                manager->GetClientIDOfCurrentCosmetic()};
    }
    // What the store holds for the four keys.
    State Stored() {
        // The "?" is what a missing current_cosmetic reads as, so it cannot be mistaken for an id
        // or an empty value.
        return {StoredList("unlocked_items"), StoredList("skipped_items"),
                StoredList("seen_cosmetics"), store->GetString("current_cosmetic", {}, "?")};
    }
};

TEST_F(CosmeticManagerTest, AFreshInstallOwnsAndWearsTheDefaultAndWritesTheFourKeysAtStart) {
    Boot(/*startManager=*/false);
    for (const char* key :
         {"unlocked_items", "current_cosmetic", "skipped_items", "seen_cosmetics"})
        EXPECT_FALSE(Bucket().GetData().Contains(key)) << key << " before start";
    StartManager();
    const State fresh{{"A"}, {}, {}, "A"};
    EXPECT_EQ(Now(), fresh);
    EXPECT_EQ(Stored(), fresh);
    for (const char* key :
         {"unlocked_items", "current_cosmetic", "skipped_items", "seen_cosmetics"})
        EXPECT_TRUE(Bucket().GetData().Contains(key)) << key << " written at start";
    EXPECT_TRUE(log.empty()) << "no events at start";
}

TEST_F(CosmeticManagerTest, StepsChangeTheStateRaiseTheirEventsAndWriteOnlyWhenTheyShould) {
    Boot();
    // Events and writes are expected separately because they can part: skipping the unlocked B
    // raises no event but still writes.
    struct Step {
        const char* what;
        std::function<void(CosmeticManager&)> act;
        State after;
        Ids events;
        bool writes;
        const char* error;  // the logged error, if any
    };
    // The steps share one manager, so a row gives the whole state carried on from the rows above
    // it, and their order matters. On the second skip of C the seen list grows from B, C to B, C,
    // C; at length 3, the catalogue's size, one C is dropped from it and C leaves the skipped
    // list. The later unlock of C makes it B, C, C again, and there it stays, since an unlock does
    // not run that check.
    const Step steps[] = {
        {"unlock B and wear it",
         [](CosmeticManager& m) { m.UnlockItemWithClientID("B", true); },
         {{"A", "B"}, {}, {"B"}, "B"},
         {"equipped B", "unlocked B"},
         true,
         nullptr},
        {"unlock B again",
         [](CosmeticManager& m) { m.UnlockItemWithClientID("B", true); },
         {{"A", "B"}, {}, {"B"}, "B"},
         {},
         false,
         nullptr},
        {"cycle forwards from B",
         [](CosmeticManager& m) { m.CycleForwardsThroughCosmetics(); },
         {{"A", "B"}, {}, {"B"}, "A"},
         {"equipped A"},
         true,
         nullptr},
        {"cycle backwards from A",
         [](CosmeticManager& m) { m.CycleBackwardThroughCosmetics(); },
         {{"A", "B"}, {}, {"B"}, "B"},
         {"equipped B"},
         true,
         nullptr},
        {"equip locked C",
         [](CosmeticManager& m) { m.EquipCosmetic("C"); },
         {{"A", "B"}, {}, {"B"}, "B"},
         {},
         false,
         nullptr},
        {"skip C",
         [](CosmeticManager& m) { m.SkipItemWithClientID("C"); },
         {{"A", "B"}, {"C"}, {"B", "C"}, "B"},
         {"skipped C"},
         true,
         nullptr},
        // The seen list reaches the catalogue's length: C comes back once.
        {"skip C a second time",
         [](CosmeticManager& m) { m.SkipItemWithClientID("C"); },
         {{"A", "B"}, {}, {"B", "C"}, "B"},
         {"skipped C"},
         true,
         nullptr},
        {"skip unlocked B",
         [](CosmeticManager& m) { m.SkipItemWithClientID("B"); },
         {{"A", "B"}, {}, {"B", "C"}, "B"},
         {},
         true,
         nullptr},
        {"unlock an id outside the catalogue",
         [](CosmeticManager& m) { m.UnlockItemWithClientID("Z", true); },
         {{"A", "B"}, {}, {"B", "C"}, "B"},
         {},
         false,
         "Z  is not a valid unlock id"},
        {"skip an id outside the catalogue",
         [](CosmeticManager& m) { m.SkipItemWithClientID("Z"); },
         {{"A", "B"}, {}, {"B", "C"}, "B"},
         {},
         false,
         "Z  is not a valid client id to skip"},
        {"unlock an empty id",
         [](CosmeticManager& m) { m.UnlockItemWithClientID("", false); },
         {{"A", "B"}, {}, {"B", "C"}, "B"},
         {},
         false,
         "  is not a valid unlock id"},
        {"unlock a differently cased id",
         [](CosmeticManager& m) { m.UnlockItemWithClientID("c", false); },
         {{"A", "B"}, {}, {"B", "C"}, "B"},
         {},
         false,
         "c  is not a valid unlock id"},
        {"unlock C without wearing it",
         [](CosmeticManager& m) { m.UnlockItemWithClientID("C", false); },
         {{"A", "B", "C"}, {}, {"B", "C", "C"}, "B"},
         {"unlocked C"},
         true,
         nullptr},
        {"cycle forwards from B with three owned",
         [](CosmeticManager& m) { m.CycleForwardsThroughCosmetics(); },
         {{"A", "B", "C"}, {}, {"B", "C", "C"}, "C"},
         {"equipped C"},
         true,
         nullptr},
        {"cycle forwards from the last wraps",
         [](CosmeticManager& m) { m.CycleForwardsThroughCosmetics(); },
         {{"A", "B", "C"}, {}, {"B", "C", "C"}, "A"},
         {"equipped A"},
         true,
         nullptr},
        {"cycle backwards from the first wraps",
         [](CosmeticManager& m) { m.CycleBackwardThroughCosmetics(); },
         {{"A", "B", "C"}, {}, {"B", "C", "C"}, "C"},
         {"equipped C"},
         true,
         nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Settles the previous step's writes and, with the next line, forgets its events, so that
        // Wrote() and log tell of this step alone.
        Saved();
        log.clear();
        host::LogCapture capture;
        s.act(*manager);
        EXPECT_EQ(Now(), s.after);
        EXPECT_EQ(log, s.events);
        EXPECT_EQ(Wrote(), s.writes);
        EXPECT_EQ(Stored(), s.after) << "the store follows the state";
        if (s.error) {
            // ASSERT rather than EXPECT, since the next line reads the first entry and there has
            // to be one.
            ASSERT_EQ(capture.Count(host::LogLevel::Error), 1);
            EXPECT_EQ(capture.Entries()[0].message, s.error) << "the text begins with the id";
        } else {
            EXPECT_EQ(capture.Count(host::LogLevel::Error), 0);
        }
    }
}

TEST_F(CosmeticManagerTest, TheSeenCheckRunsOnlyWhenTheSeenListIsAsLongAsTheCatalogue) {
    Boot();
    struct Case {
        const char* what;
        Ids skips;  // skipped in order (after unlocking B)
        Ids seen, skipped;
    };
    // Unlocking B puts B in the seen list. One skip gives B, C, which is below the catalogue's 3,
    // and C stays skipped. A second gives B, C, C, which falls back to B, C and clears the skip.
    // The third starts from length 2 again and ends the same way.
    const Case cases[] = {
        {"one skip: shorter than the catalogue", {"C"}, {"B", "C"}, {"C"}},
        {"two skips of C: as long, one C comes back", {"C", "C"}, {"B", "C"}, {}},
        {"three skips: each time it reaches the length it shrinks back",
         {"C", "C", "C"},
         {"B", "C"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one manager, so its state is taken back by hand. B has to leave the
        // unlocked list, because unlocking an owned item changes nothing and B would then be
        // missing from the seen list.
        manager->GetUnlockManager().RemoveUnlock("B");
        manager->GetUnlockManager().ClearSkippedItems();
        // Removes by id until the count is 0, which works whether a removal takes one entry or all
        // repeats of it.
        while (manager->GetUnlockManager().GetSeenCosmeticCount() > 0)
            manager->GetUnlockManager().RemoveFromSeenCosmetics(
                manager->GetUnlockManager().GetSeenCosmetics().front());
        manager->UnlockItemWithClientID("B", false);
        for (const std::string& id : c.skips)
            manager->SkipItemWithClientID(id);
        EXPECT_EQ(manager->GetUnlockManager().GetSeenCosmetics(), c.seen);
        EXPECT_EQ(manager->GetUnlockManager().GetSkippedItems(), c.skipped);
    }
}

TEST_F(CosmeticManagerTest, LookupsAnswerForKnownAndUnknownIds) {
    Boot();
    // A and C are now owned and B is not. The gap in the middle makes places in the unlocked list
    // differ from places in the catalogue, which the index checks below rely on.
    manager->UnlockItemWithClientID("C", true);
    struct Lookup {
        std::string id;
        bool valid, unlocked;
        std::string resolved;  // GetCosmeticFromClientID
    };
    const Lookup lookups[] = {
        {"A", true, true, "A"},  {"B", true, false, "B"},
        {"C", true, true, "C"},  {"Z", false, false, "A"},  // the default
        {"", false, false, "A"}, {"a", false, false, "A"},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE("id \"" + l.id + "\"");
        EXPECT_EQ(manager->IsClientIDValid(l.id), l.valid);
        EXPECT_EQ(manager->HasUnlockedCosmetic(l.id), l.unlocked);
        ASSERT_TRUE(manager->GetCosmeticFromClientID(l.id));
        EXPECT_EQ(manager->GetCosmeticFromClientID(l.id)->clientID, l.resolved);
    }
    EXPECT_EQ(manager->GetEquippedCosmetic()->clientID, "C");
    EXPECT_EQ(manager->GetEquipped(), "Prefabs/Cosmetics/C");
    EXPECT_EQ(manager->NumberOfUnlocks(), 2);
    EXPECT_EQ(manager->GetIndexBasedOnCurrentEquipped(true), 1) << "C among A, C";
    EXPECT_EQ(manager->GetIndexBasedOnCurrentEquipped(false), 2) << "C among A, B, C";
    // The same index 1 names C in the unlocked list A, C but B in the whole catalogue A, B, C, so
    // an index has to be used with the flag it was obtained with.
    EXPECT_EQ(manager->ClientIDFromUnlockedIndex(1, true), "C");
    EXPECT_EQ(manager->ClientIDFromUnlockedIndex(1, false), "B");
    EXPECT_EQ(manager->ClientIDFromUnlockedIndex(2, true), "") << "past the unlocked list";
    EXPECT_EQ(manager->ClientIDFromUnlockedIndex(-1, false), "");
    // The seen list becomes C, B, one short of the catalogue, so B stays skipped and joins the
    // owned items in the skippable list A, B, C.
    manager->SkipItemWithClientID("B");
    EXPECT_EQ(manager->GetIndexBasedOnSkippableEquipped(true), 2) << "C among A, B, C";
    EXPECT_EQ(manager->ClientIDFromUnlockedSkipIndex(1, true), "B");
    EXPECT_EQ(manager->GetNextCosmetic()->clientID, "A") << "forwards from the last wraps";
    EXPECT_EQ(manager->GetNextSkippableCosmetic(), manager->GetNextCosmetic());
    EXPECT_EQ(manager->GetClientIDOfCurrentCosmetic(), "C") << "looking ahead wears nothing";
    EXPECT_EQ(manager->GetNextUnlock(), nullptr);
    EXPECT_TRUE(manager->HasUnlockedAllItemsInCosmeticOrder());
}

TEST_F(CosmeticManagerTest, TheDefaultItemIsNotCountedAmongTheCosmetics) {
    Boot();
    struct Case {
        size_t size;
        int expected;
    };
    // The default is taken off the count, 3 items giving 2, but the result does not fall to 0 when
    // the default is the only item.
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}}) {
        std::vector<host::AssetRef<CosmeticData>> items(catalogue.begin(),
                                                        catalogue.begin() + c.size);
        manager->SetCatalogue(items, catalogue.front());
        EXPECT_EQ(manager->NumberOfCosmetics(), c.expected) << c.size << " items";
    }
}

TEST_F(CosmeticManagerTest, TheStateSurvivesARestartOfTheStore) {
    Boot();
    manager->UnlockItemWithClientID("C", true);
    manager->SkipItemWithClientID("B");
    // Has to come before the teardown, as the second run starts from what has reached the prefs
    // file.
    Saved();
    const State before = Now();

    // A second process on the same folder.
    store.reset();
    engine.reset();
    // This instance outlives the engine and the store, so it is emptied by hand to begin the
    // second run as a new process would.
    OBCore::Umbrella::Instance().Clear();
    game::StartNewRun();
    engine = std::make_unique<host::Engine>(
        host::EngineConfig{}.WithoutPhysics().WithPrefsFile(dir.Path() / "prefs.json"));
    Boot();
    EXPECT_EQ(Now(), before);
    // The literal guards against two states that agree but are both wrong, such as both empty.
    EXPECT_EQ(before, (State{{"A", "C"}, {"B"}, {"C", "B"}, "C"}));
}

TEST_F(CosmeticManagerTest, AnUnreadableUnlockedListStartsFromTheDefaultAndKeepsTheOtherLists) {
    Boot(/*startManager=*/false);
    store->SetString("unlocked_items", {}, "{not a list");
    // C is stored as worn but is not in the recovered unlocked list, which holds just the default,
    // so the worn item falls back to A.
    store->SetString("current_cosmetic", {}, "C");
    store->SetList<std::string>("skipped_items", {}, {"B"});
    store->SetList<std::string>("seen_cosmetics", {}, {"B", "C"});
    host::LogCapture capture;
    StartManager();
    EXPECT_EQ(capture.Count(host::LogLevel::Error, "unlocked_items"), 1);
    const State expected{{"A"}, {"B"}, {"B", "C"}, "A"};
    EXPECT_EQ(Now(), expected);
    EXPECT_EQ(Stored(), expected) << "the skipped and seen lists are not written over";
}

TEST_F(CosmeticManagerTest, StoredIdsTheCatalogueNoLongerHoldsDoNotBreakCycling) {
    Boot(/*startManager=*/false);
    // "Old" and "Gone" sit between two ids the catalogue does hold. A cycle that stepped by place
    // in this list would land on "Old" after A.
    store->SetList<std::string>("unlocked_items", {}, {"A", "Old", "Gone", "B"});
    store->SetString("current_cosmetic", {}, "B");
    StartManager();
    struct Step {
        bool forwards;
        std::string worn;
    };
    // From B, forwards wraps to A and forwards again goes straight to B; backwards then visits the
    // same two, passing over the unknown ids in both directions.
    for (const Step& s : {Step{true, "A"}, Step{true, "B"}, Step{false, "A"}, Step{false, "B"}}) {
        if (s.forwards)
            manager->CycleForwardsThroughCosmetics();
        else
            manager->CycleBackwardThroughCosmetics();
        EXPECT_EQ(manager->GetClientIDOfCurrentCosmetic(), s.worn);
    }
    EXPECT_EQ(manager->GetNextCosmetic()->clientID, "A");
}

}  // namespace
