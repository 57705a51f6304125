// The enabled list: whatever mix of enables, disables and reads, a read gives
// the enabled items in creation order, and each item knows its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "host/render/EnabledList.h"

namespace {

// The list is a template over its item type and works with these members: the id gives the order,
// and m_enabledSlot holds the item's index in the list. It must start as kNotListed, since an item
// may be removed before it was ever added.
struct Item {
    explicit Item(int64_t id) : id(id) {}
    int64_t GetInstanceID() const { return id; }
    int64_t id;
    size_t m_enabledSlot = host::EnabledList<Item>::kNotListed;
};

std::vector<int64_t> Ids(const std::vector<Item*>& items) {
    std::vector<int64_t> ids;
    for (const Item* item : items)
        ids.push_back(item->id);
    return ids;
}

// A std::set iterates in ascending order and ids grow with creation, so the set spelled out as a
// vector is exactly the order a read must give.
void ExpectListed(host::EnabledList<Item>& list, const std::set<int64_t>& enabled) {
    const std::vector<Item*>& items = list.Items();
    EXPECT_EQ(Ids(items), std::vector<int64_t>(enabled.begin(), enabled.end()));
    for (size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(items[i]->m_enabledSlot, i) << "item " << items[i]->id;
}

struct Steps {
    const char* name;
    std::vector<int> ops;  // +n enables item n, -n disables it, 0 reads
};

TEST(EnabledListTest, ReadsGiveTheEnabledItemsInCreationOrder) {
    const std::vector<Steps> cases = {
        {"new ones in order", {+1, +2, +3, 0}},
        {"an old one back at the front", {+1, +2, +3, 0, -1, 0, +1, 0}},
        {"old ones back in reverse, unread between",
         {+1, +2, +3, +4, 0, -1, -2, -3, +3, +1, +2, 0}},
        {"a late one then a new one", {+1, +2, 0, -1, +1, +5, 0}},
        {"a late one disabled before the read", {+1, +2, 0, -1, +1, -1, 0}},
        {"twice enabled counts once", {+2, +2, +1, +1, 0}},
        {"disabled when not listed", {-3, +1, -1, -1, 0}},
        {"everything off and on again", {+1, +2, +3, 0, -3, -2, -1, 0, +2, +3, +1, 0}},
    };
    for (const Steps& c : cases) {
        SCOPED_TRACE(c.name);
        // The list holds pointers to these items, so the vector is filled completely before the
        // first Add; growing it later could move the items and leave those pointers dangling.
        std::vector<Item> items;
        for (int64_t id = 1; id <= 6; ++id)
            items.emplace_back(id);
        host::EnabledList<Item> list;
        std::set<int64_t> enabled;
        for (int op : c.ops) {
            if (op > 0) {
                list.Add(items[op - 1]);
                enabled.insert(op);
            } else if (op < 0) {
                // Ids start at 1 and indices at 0, so op -3 removes items[2].
                list.Remove(items[-op - 1]);
                enabled.erase(-op);
            } else {
                ExpectListed(list, enabled);
            }
        }
        // Each case already ends in a read, so this one comes with nothing changed in between and
        // must give the same answer again.
        ExpectListed(list, enabled);
    }
}

// The seed is fixed, so a failure repeats with the same steps. The set takes the same changes as
// the list and serves as the reference.
TEST(EnabledListTest, ARandomMixAgreesWithASortedReference) {
    std::mt19937 rng(11);
    std::vector<Item> items;
    for (int64_t id = 1; id <= 200; ++id)
        items.emplace_back(id * 3);  // ids grow, with gaps
    host::EnabledList<Item> list;
    std::set<int64_t> enabled;
    for (int step = 0; step < 5000; ++step) {
        Item& item = items[rng() % items.size()];
        // Of seven equally likely values one reads, three enable and three disable, so repeated
        // enables and disables of an item in the same state come up often.
        switch (rng() % 7) {
            case 0:
                ExpectListed(list, enabled);
                break;
            case 1:
            case 2:
            case 3:
                list.Add(item);
                enabled.insert(item.id);
                break;
            default:
                list.Remove(item);
                enabled.erase(item.id);
        }
    }
    ExpectListed(list, enabled);
}

// Nothing reads the list in a headless run: switching the same items on and
// off must not make it grow, and what it holds stays right for the next read.
TEST(EnabledListTest, UnreadSwitchingKeepsTheStorageBounded) {
    struct Case {
        const char* name;
        bool reverse;  // items switched on newest first
        size_t rounds;
    };
    const std::vector<Case> cases = {
        {"oldest first", false, 500},
        {"newest first", true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> items;
        for (int64_t id = 1; id <= 300; ++id)
            items.emplace_back(id);
        host::EnabledList<Item> list;
        size_t most = 0;
        for (size_t round = 0; round < c.rounds; ++round) {
            // In reverse, i = 0 picks index 299, so every item arrives before the ones already
            // added, the opposite of creation order.
            for (size_t i = 0; i < items.size(); ++i)
                list.Add(items[c.reverse ? items.size() - 1 - i : i]);
            for (Item& item : items)
                list.Remove(item);
            most = std::max(most, list.StoredCount());
        }
        // For 300 items the limit is 900 stored entries. Keeping one entry for every enable would
        // reach 150000 after 500 rounds, so leftovers have to be cleared without waiting for a
        // read.
        EXPECT_LE(most, 3 * items.size());
        std::set<int64_t> enabled;
        for (size_t i = 0; i < items.size(); i += 7) {
            list.Add(items[i]);
            enabled.insert(items[i].id);
        }
        ExpectListed(list, enabled);
    }
}

// About one step in a thousand reads, roughly 40 over the whole run, so long stretches of changes
// pile up between reads. Disables are somewhat likelier than enables, at 550 against 449 in a
// thousand.
TEST(EnabledListTest, ARandomMixReadRarelyAgreesWithASortedReference) {
    std::mt19937 rng(5);
    std::vector<Item> items;
    for (int64_t id = 1; id <= 400; ++id)
        items.emplace_back(id * 2);
    host::EnabledList<Item> list;
    std::set<int64_t> enabled;
    for (int step = 0; step < 40000; ++step) {
        Item& item = items[rng() % items.size()];
        const unsigned roll = rng() % 1000;
        if (roll == 0) {
            ExpectListed(list, enabled);
        } else if (roll < 450) {
            list.Add(item);
            enabled.insert(item.id);
        } else {
            list.Remove(item);
            enabled.erase(item.id);
        }
    }
    // Taken before the last read, so it measures what the switching left behind and not the state
    // after a read.
    EXPECT_LE(list.StoredCount(), 3 * items.size());
    ExpectListed(list, enabled);
}

}  // namespace
