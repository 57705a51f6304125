#pragma once
// The hub through which the parts of the jump loop tell each other what
// happened: the character that it landed, gates that they exist and when to
// open, the game flow that a level was completed or the game restarted, the
// intensity manager the music intensity. Senders and listeners never hold
// references to each other.
//
// Listeners subscribe (object, member function) pairs to the static events
// and unsubscribe the same pair before they are destroyed (or hold the
// host::Subscription that SubscribeScoped returns and reset it then); a raise
// calls the list as it stood when the raise began, in subscription order, and
// raises may nest. Nothing ever clears the lists.

#include <cstdint>
#include <string>

#include "game/core-gameplay/MulticastEvent.h"

class Gate;

class GameplayEvents {
public:
    // Handler signatures of the hub's events (and of the few spare kinds no
    // event of the hub carries).
    using BasicDelegate = void();
    using GateDelegate = void(Gate* gate);
    using IntDelegate = void(int32_t integer);
    using StringDelegate = void(const std::string& text);
    using BoolDelegate = void(bool boolean);
    using FloatDelegate = void(float floatValue);
    using LongDelegate = void(int64_t longInteger);

    static inline MulticastEvent<> PreJumpEvent;
    static inline MulticastEvent<> JumpStartEvent;
    static inline MulticastEvent<> JumpEndEvent;
    // A jump ended on a gate other than the one landed on last.
    static inline MulticastEvent<Gate*> LandedEvent;
    // A gate was created, with the number it drew.
    static inline MulticastEvent<int32_t> GateCreated;
    // The gate with this number is to open.
    static inline MulticastEvent<int32_t> OpenGate;
    // The music intensity is now this level, 0 to 4.
    static inline MulticastEvent<int32_t> IntensityChanged;
    // The level after a completed one has been built ahead.
    static inline MulticastEvent<> LevelComplete;
    static inline MulticastEvent<> GameOver;
    static inline MulticastEvent<> RestartedGame;
    static inline MulticastEvent<> GameStarted;

    static void SendPreJumpEvent() { PreJumpEvent.Send(); }
    static void SendJumpStartEvent() { JumpStartEvent.Send(); }
    static void SendJumpEndEvent() { JumpEndEvent.Send(); }
    static void SendLandedEvent(Gate* gate) { LandedEvent.Send(gate); }
    static void SendGateCreatedEvent(int32_t gateNumber) { GateCreated.Send(gateNumber); }
    static void SendOpenGateEvent(int32_t gateNumber) { OpenGate.Send(gateNumber); }
    static void SendIntensityChangedEvent(int32_t intensity) { IntensityChanged.Send(intensity); }
    static void SendLevelCompleteEvent() { LevelComplete.Send(); }
    static void SendGameOverEvent() { GameOver.Send(); }
    // Raises RestartedGame.
    static void SendRestartGameEvent() { RestartedGame.Send(); }
    static void SendGameStartedEvent() { GameStarted.Send(); }
};
