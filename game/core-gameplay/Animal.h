#pragma once
// The animal the game uses: a Character whose animation states carry the
// names of the animal animator controllers.

#include "game/core-gameplay/Character.h"

class Animal : public Character {
public:
    // Played by no code; animal controllers hold it all the same.
    static constexpr const char* PRE_JUMP_LOOP_STATE = "BouncyPreJumpLoop";

    static void Reflect(host::TypeBuilder<Animal>& type);

protected:
    void OnCreate() override;
};
