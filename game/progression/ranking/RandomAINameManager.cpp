/*
 * Hands out opponent names from one process-wide state that is filled from an asset on first use.
 * The public calls reach that state through Lists(), which does the loading; ResetForNewRun goes
 * through RawState() instead, so that resetting does not trigger a read. Both name getters end in
 * Next, which picks the name and moves the cursor. Call ShuffleList before drawing names, since
 * until then they come in the order of the asset.
 */
#include "game/progression/ranking/RandomAINameManager.h"

#include "game/framework/extensions/ListExtensions.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/data/Assets.h"
#include "host/data/Reflection.h"

void RandomAINameList::Reflect(host::TypeBuilder<RandomAINameList>& type) {
    type.Field("m_nameList", &RandomAINameList::m_nameList)
        .Field("m_nameListRestricted", &RandomAINameList::m_nameListRestricted);
}

RandomAINameManager::State& RandomAINameManager::RawState() {
    static State s_state;
    return s_state;
}

RandomAINameManager::State& RandomAINameManager::Lists() {
    State& state = RawState();
    if (!state.loaded) {
        // Set before the load, so a failed read is logged once and not tried again: the lists then
        // stay empty until ResetForNewRun.
        state.loaded = true;
        if (auto asset = host::Assets::Load<RandomAINameList>(NAME_LIST_ASSET)) {
            state.nameList = asset->m_nameList;
            state.nameListRestricted = asset->m_nameListRestricted;
        } else {
            host::Log::Error(std::string("RandomAINameManager: the name lists \"") +
                             NAME_LIST_ASSET + "\" could not be read; no names to hand out");
        }
    }
    return state;
}

void RandomAINameManager::ResetForNewRun() {
    RawState() = State{};
}

void RandomAINameManager::ShuffleList(int32_t newSeed) {
    State& state = Lists();
    // With 0 or a negative seed the generator carries on from its current state, so the order
    // depends on what was drawn before.
    if (newSeed > 0)
        host::Random::Seed(newSeed);
    OBCore::Extensions::ListExtensions::Shuffle(state.nameList);
    OBCore::Extensions::ListExtensions::Shuffle(state.nameListRestricted);
}

std::string RandomAINameManager::Next(const std::vector<std::string>& list, const char* field) {
    State& state = Lists();
    if (list.empty()) {
        // One flag serves both lists, so only the first empty one met is logged. The cursor does
        // not move in this case.
        if (!state.reportedEmpty) {
            state.reportedEmpty = true;
            host::Log::Error(std::string("RandomAINameManager: \"") + NAME_LIST_ASSET +
                             "\", field \"" + field + "\" holds no names; an empty name is used");
        }
        return {};
    }
    const auto count = static_cast<int32_t>(list.size());
    // The modulo matters when the longer list has moved the cursor past this one's end: with 3
    // names and a cursor of 5, 5 % 3 picks index 2, then 6 >= 3 sends the cursor to 0.
    std::string name = list[static_cast<size_t>(state.currentIndex % count)];
    state.currentIndex += 1;
    // At or past the end (the other list may be longer): back to the start.
    if (state.currentIndex >= count)
        state.currentIndex = 0;
    return name;
}

std::string RandomAINameManager::GetRandomName() {
    return Next(Lists().nameList, "m_nameList");
}

// Because of the shared cursor, a call here after GetRandomName on a fresh state returns index 1
// of this list, not index 0.
std::string RandomAINameManager::GetRandomNameRestricted() {
    return Next(Lists().nameListRestricted, "m_nameListRestricted");
}

const std::vector<std::string>& RandomAINameManager::NameList() {
    return Lists().nameList;
}

const std::vector<std::string>& RandomAINameManager::NameListRestricted() {
    return Lists().nameListRestricted;
}

int32_t RandomAINameManager::CurrentIndex() {
    return Lists().currentIndex;
}
