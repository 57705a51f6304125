#pragma once
// A fingerprint of a run's end state for the report's stateHash: the live
// objects (name, active flag, world position to a thousandth of a unit) in
// creation order, then the game's counters. Two headless runs with the same
// seed and input end with the same hash; any drift in what moved shows.

#include <cstdint>
#include <string>

namespace gatehop {

class GameSession;

// 64-bit FNV-1a, as 16 lowercase hex digits.
std::string StateHash(const GameSession& session);

}  // namespace gatehop
