#pragma once
// What the gates and the animal ask of the game flow: the level whose chunks
// are being created, and the delayed game over after a death. The game flow
// implements it and registers itself when it initialises; until one is set,
// the level is 0 and a death only freezes the animal.

#include <cstdint>

class GameFlow {
public:
    virtual ~GameFlow() = default;

    // The index of the level most recently requested from the streamer.
    virtual int32_t LevelLoading() const = 0;
    // Starts the delayed game-over screen; called once when the animal dies.
    virtual void GameOver() = 0;

    // The registered game flow, or nullptr.
    static GameFlow* Current() { return s_current; }
    // Registers `flow` (nullptr clears); the caller clears it before it goes away.
    static void SetCurrent(GameFlow* flow) { s_current = flow; }

private:
    static inline GameFlow* s_current = nullptr;
};
