#pragma once
// The supply of made-up opponent names: two authored name lists (the full
// one, and a restricted one of Latin-script names and player-style handles),
// read from their asset when first used and handed out in turn from one
// shared cursor. Shuffling reorders both lists with the shared random
// generator, optionally reseeding it first.

#include <cstdint>
#include <string>
#include <vector>

#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}

// The authored name lists (assets/names/RandomAINames.json).
class RandomAINameList : public host::Asset {
public:
    static void Reflect(host::TypeBuilder<RandomAINameList>& type);

    std::vector<std::string> m_nameList;
    std::vector<std::string> m_nameListRestricted;
};

class RandomAINameManager {
public:
    // Asset path of the name lists.
    static constexpr const char* NAME_LIST_ASSET = "names/RandomAINames";

    // Seeds the shared random generator with `newSeed` when it is above 0,
    // then shuffles both lists. The cursor stays where it is.
    static void ShuffleList(int32_t newSeed);
    // The name at the cursor (modulo the list's length), then the cursor
    // moves on, back to 0 once it reaches the list's length. Both share the
    // cursor. "" (logged once) when the list is empty.
    static std::string GetRandomName();
    static std::string GetRandomNameRestricted();

    static const std::vector<std::string>& NameList();
    static const std::vector<std::string>& NameListRestricted();
    static int32_t CurrentIndex();

    // Forgets the lists and the cursor: the next use reads the asset again,
    // as in a new process.
    static void ResetForNewRun();

private:
    struct State {
        bool loaded = false;
        int32_t currentIndex = 0;
        std::vector<std::string> nameList;
        std::vector<std::string> nameListRestricted;
        bool reportedEmpty = false;
    };
    static State& RawState();
    // The state with the lists read (on first use).
    static State& Lists();
    static std::string Next(const std::vector<std::string>& list, const char* field);
};
