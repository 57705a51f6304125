#pragma once
// Scripted pointer input: the events a headless run replays (--input) or
// records (--record-input), frame by frame, so runs and tests are repeatable.
// The file is JSON:
//   {"events": [{"frame": 30, "type": "down", "x": 0.5, "y": 0.5},
//               {"frame": 75, "type": "up"}]}
// "type" is "down", "up" or "move"; x and y are fractions of the screen in
// [0, 1], origin at the bottom left, required for down and move and optional
// for up. Two events of the app carry no position: "back" (the back key,
// Escape) and "away" (the app goes away and comes back before the frame, as
// a window losing and regaining focus: a press in progress is dropped).
// A "key" event is a menu key, named by its "key": "up", "down", "left",
// "right", "next", "previous" or "submit" (as the arrows, Tab, Enter and a
// controller's pad and face buttons give them while a menu is open).
// Frames never go backwards; events of one frame apply in file order.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/platform/NavKey.h"

namespace host {

class PointerInput;

// One pointer event of a script.
struct InputEvent {
    enum class Type { Down, Up, Move, Back, Away, Key };

    int frame = 0;  // frame index, >= 0
    Type type = Type::Down;
    float x = 0, y = 0;           // fractions of the screen in [0, 1]; 0, 0 without a position
    bool hasPosition = false;     // always true for Down and Move; optional for Up; never else
    NavKey key = NavKey::Submit;  // Key events only

    bool operator==(const InputEvent&) const = default;
};

// The app's events of one scripted frame, for the caller to act on.
struct ScriptedAppEvents {
    int backPresses = 0;
    int aways = 0;             // the pointer input has already dropped its press for each
    std::vector<NavKey> keys;  // menu keys, in script order
};

class InputScript {
public:
    // Reads and checks a script file. On failure returns nullopt with a message naming the
    // file, the event index, the field and what was expected in `*error` (logged instead
    // when `error` is null).
    static std::optional<InputScript> LoadFile(const std::filesystem::path& file,
                                               std::string* error);
    // The same for a document in memory; `sourceName` names it in messages.
    static std::optional<InputScript> Parse(std::string_view json, std::string_view sourceName,
                                            std::string* error);

    // Feeds the events of `frame` to `input` in file order, positions scaled to `screenSize`
    // pixels. Meant to be called once per frame with rising frames: a cursor makes each call
    // cost O(log n + events of that frame); events of frames never asked are not applied.
    // Asking an earlier or the same frame again seeks back and feeds its events again.
    // Not thread-safe: every caller of one script shares its cursor. The app's events of
    // the frame come back counted.
    ScriptedAppEvents Apply(int frame, PointerInput& input, Vector2 screenSize) const;

    // Appends a recorded event, after every event of the same or an earlier frame. Positions
    // outside the screen are clamped to its edge ([0, 1]), frames below 0 raised to 0; Down
    // and Move always carry a position; an Up without one is stored as 0, 0, as are Back,
    // Away and Key, which never carry one.
    void Add(InputEvent event);
    // Every event, in frame order.
    const std::vector<InputEvent>& Events() const { return m_events; }

    // The script as a document that Parse reads back to equal events (floats exact).
    std::string ToJson() const;
    // Writes ToJson() to `file` atomically (temporary file, then rename). False on failure,
    // with a message naming the file and the system error in `*error` (logged when null).
    bool SaveFile(const std::filesystem::path& file, std::string* error) const;

private:
    std::vector<InputEvent> m_events;
    mutable std::size_t m_cursor = 0;  // index after the last event Apply fed
};

}  // namespace host
