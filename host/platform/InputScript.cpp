/*
 * Reads timed input events from JSON, plays them into a PointerInput frame by frame and writes
 * them back as JSON. Text from a file or a caller passes through ParseEvents, which gives either a
 * fully checked list or a message about the first problem, so no half-read script comes out.
 * During playback pointer events go straight to the PointerInput, while back presses, aways and
 * keys are returned for the caller to act on. Parsed and added events alike stay sorted by frame,
 * and the searches depend on that. Playback also moves a cursor kept in the script, so two threads
 * must not play one script at the same time.
 */
#include "host/platform/InputScript.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "host/core/Log.h"
#include "host/platform/FileAccess.h"
#include "host/platform/PointerInput.h"
#include "host/platform/Preferences.h"

namespace host {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Generous for recorded runs; a bigger file is not an input script.
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// Delivers a message to the caller when it asked for one, else to the log.
void Report(std::string message, std::string* error) {
    if (error) {
        *error = std::move(message);
    } else {
        Log::Error(message);
    }
}

// A value from the document for a message, cut short when long.
std::string Shown(const Json& value) {
    constexpr std::size_t kMax = 40;
    // The `replace` handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw while an error message is being built.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kMax) {
        text = text.substr(0, kMax) + "...";
    }
    return text;
}

// These two lists serve only the error messages. Keep them in step by hand with the names
// ParseEvents and NavKeyFromName accept.
constexpr const char* kTypeNames = "\"down\", \"up\", \"move\", \"back\", \"away\" or \"key\"";
constexpr const char* kKeyNames =
    "\"up\", \"down\", \"left\", \"right\", \"next\", \"previous\" or \"submit\"";

// Must give exactly the names ParseEvents compares against, or ToJson would write scripts that
// cannot be read back. Without a default case, compilers can warn when a new event type is not
// handled here.
const char* TypeName(InputEvent::Type type) {
    switch (type) {
        case InputEvent::Type::Down:
            return "down";
        case InputEvent::Type::Up:
            return "up";
        case InputEvent::Type::Move:
            return "move";
        case InputEvent::Type::Back:
            return "back";
        case InputEvent::Type::Away:
            return "away";
        case InputEvent::Type::Key:
            return "key";
    }
    return "?";
}

// Reads events[index].<name> as a screen fraction; false with `problem` set when bad.
bool ReadFraction(const Json& event, const char* name, const std::string& where, float& out,
                  std::string& problem) {
    // `at` throws when the member is missing, so callers check that it is there first.
    const Json& value = event.at(name);
    if (!value.is_number()) {
        problem = where + "." + name + ": expected a number in [0, 1], got " + Shown(value);
        return false;
    }
    const double d = value.get<double>();
    // The range is tested on the double, before narrowing: 1.00000001 is refused even though it
    // would round to 1.0f.
    if (!(d >= 0.0 && d <= 1.0)) {
        problem = where + "." + name + ": expected a number in [0, 1], got " + Shown(value);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

std::optional<std::vector<InputEvent>> ParseEvents(std::string_view text, std::string& problem) {
    Json doc;
    try {
        // The parser reports bad input by throwing; catching here turns that into an ordinary
        // problem message.
        doc = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        problem = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problem =
            std::string("expected a JSON object with an \"events\" array, got ") + doc.type_name();
        return std::nullopt;
    }
    auto events = doc.find("events");
    if (events == doc.end()) {
        problem = "missing \"events\" (expected an array of events)";
        return std::nullopt;
    }
    if (!events->is_array()) {
        problem = std::string("\"events\": expected an array, got ") + events->type_name();
        return std::nullopt;
    }

    std::vector<InputEvent> result;
    result.reserve(events->size());
    for (std::size_t i = 0; i < events->size(); ++i) {
        const Json& item = (*events)[i];
        const std::string where = "events[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            problem = where + ": expected an object, got " + item.type_name();
            return std::nullopt;
        }
        InputEvent event;

        auto frame = item.find("frame");
        if (frame == item.end()) {
            problem = where + ".frame: missing (expected a non-negative integer)";
            return std::nullopt;
        }
        constexpr std::int64_t kMaxFrame = std::numeric_limits<int>::max();
        const bool integral = frame->is_number_integer();
        // The library stores non-negative integers as unsigned and negative ones as signed, so
        // each kind has its own range test. Read as signed, 18446744073709551615 would turn into
        // -1. A number written as 3.0 is a float and is refused.
        if (!integral ||
            (frame->is_number_unsigned()
                 ? frame->get<std::uint64_t>() > std::uint64_t(kMaxFrame)
                 : (frame->get<std::int64_t>() < 0 || frame->get<std::int64_t>() > kMaxFrame))) {
            problem = where + ".frame: expected a non-negative integer (at most " +
                      std::to_string(kMaxFrame) + "), got " + Shown(*frame);
            return std::nullopt;
        }
        event.frame = static_cast<int>(frame->get<std::int64_t>());
        // Equal frames are allowed, and their order in the array is the order in which Apply
        // delivers them.
        if (!result.empty() && event.frame < result.back().frame) {
            problem = where + ".frame: " + std::to_string(event.frame) +
                      " comes before the previous event's frame " +
                      std::to_string(result.back().frame) + " (events must be in frame order)";
            return std::nullopt;
        }

        auto type = item.find("type");
        if (type == item.end()) {
            problem = where + ".type: missing (expected " + kTypeNames + ")";
            return std::nullopt;
        }
        // A type that is not a string leaves `name` null, fails every comparison below and ends in
        // the final else, which reports it.
        const std::string* name =
            type->is_string() ? &type->get_ref<const std::string&>() : nullptr;
        if (name && *name == "down") {
            event.type = InputEvent::Type::Down;
        } else if (name && *name == "up") {
            event.type = InputEvent::Type::Up;
        } else if (name && *name == "move") {
            event.type = InputEvent::Type::Move;
        } else if (name && *name == "back") {
            event.type = InputEvent::Type::Back;
        } else if (name && *name == "away") {
            event.type = InputEvent::Type::Away;
        } else if (name && *name == "key") {
            event.type = InputEvent::Type::Key;
            auto key = item.find("key");
            // A missing key, a key that is not a string and an unknown name all end up empty here,
            // so one message covers the three.
            const std::optional<NavKey> nav =
                key != item.end() && key->is_string()
                    ? NavKeyFromName(key->get_ref<const std::string&>())
                    : std::nullopt;
            if (!nav) {
                problem = where + ".key: expected " + kKeyNames + ", got " +
                          (key == item.end() ? std::string("nothing") : Shown(*key));
                return std::nullopt;
            }
            event.key = *nav;
        } else {
            problem = where + ".type: expected " + kTypeNames + ", got " + Shown(*type);
            return std::nullopt;
        }

        const bool hasX = item.contains("x");
        const bool hasY = item.contains("y");
        if (event.type == InputEvent::Type::Back || event.type == InputEvent::Type::Away ||
            event.type == InputEvent::Type::Key) {
            // A stray coordinate is refused rather than ignored, so a mistyped event type does not
            // pass unnoticed.
            if (hasX || hasY) {
                problem = where + "." + (hasX ? "x" : "y") + ": a \"" + TypeName(event.type) +
                          "\" event has no position";
                return std::nullopt;
            }
        } else if (event.type != InputEvent::Type::Up || hasX || hasY) {
            // An "up" without coordinates never gets here. One with only x does, and is told that
            // y is missing.
            const char* missing = !hasX ? "x" : (!hasY ? "y" : nullptr);
            if (missing) {
                problem =
                    where + "." + missing + ": missing (" +
                    (event.type == InputEvent::Type::Up
                         ? std::string("an \"up\" event gives both x and y or neither")
                         : std::string("a \"") + TypeName(event.type) + "\" event needs x and y") +
                    ")";
                return std::nullopt;
            }
            if (!ReadFraction(item, "x", where, event.x, problem) ||
                !ReadFraction(item, "y", where, event.y, problem)) {
                return std::nullopt;
            }
            // Set only after both fractions were read, so a positioned event has both coordinates
            // in [0, 1].
            event.hasPosition = true;
        }
        result.push_back(event);
    }
    return result;
}

}  // namespace

std::optional<InputScript> InputScript::LoadFile(const fs::path& file, std::string* error) {
    std::string text;
    std::error_code ec;
    if (!ReadWholeFile(file, kMaxScriptBytes, text, ec)) {
        Report(file.string() + ": cannot read the input script: " + ec.message(), error);
        return std::nullopt;
    }
    return Parse(text, file.string(), error);
}

std::optional<InputScript> InputScript::Parse(std::string_view json, std::string_view sourceName,
                                              std::string* error) {
    std::string problem;
    auto events = ParseEvents(json, problem);
    if (!events) {
        Report(std::string(sourceName) + ": " + problem, error);
        return std::nullopt;
    }
    InputScript script;
    // No sorting is needed, since ParseEvents has already refused events out of frame order.
    script.m_events = std::move(*events);
    return script;
}

// Delivers the events of exactly this frame. Frames the caller skips are lost: Apply(7) after
// Apply(3) passes over events of frames 4 to 6. Going back or repeating a frame delivers its
// events again.
ScriptedAppEvents InputScript::Apply(int frame, PointerInput& input, Vector2 screenSize) const {
    ScriptedAppEvents app;
    // Events before the cursor are all of earlier frames unless the caller went back (or
    // repeated a frame); then search from the start.
    if (m_cursor > m_events.size() || (m_cursor > 0 && m_events[m_cursor - 1].frame >= frame)) {
        // With events at frames 1, 1 and 4, Apply(1) leaves the cursor at 2. A second Apply(1)
        // finds frame 1 just before the cursor and restarts, so both events are delivered again.
        m_cursor = 0;
    }
    auto it =
        std::lower_bound(m_events.begin() + static_cast<std::ptrdiff_t>(m_cursor), m_events.end(),
                         frame, [](const InputEvent& e, int f) { return e.frame < f; });
    for (; it != m_events.end() && it->frame == frame; ++it) {
        // Positions are stored as fractions, so a script fits other screen sizes: x 0.5 on a width
        // of 1280 gives 640. Events without a position compute this too but do not use it.
        const Vector2 pos{it->x * screenSize.x, it->y * screenSize.y};
        switch (it->type) {
            case InputEvent::Type::Down:
                input.Press(pos);
                break;
            case InputEvent::Type::Up:
                if (it->hasPosition) {
                    input.Release(pos);
                } else {
                    input.Release();
                }
                break;
            case InputEvent::Type::Move:
                input.Move(pos);
                break;
            case InputEvent::Type::Back:
                ++app.backPresses;
                break;
            case InputEvent::Type::Away:
                // An away acts twice: it cancels the pointer here and is counted for the caller.
                input.Cancel();
                ++app.aways;
                break;
            case InputEvent::Type::Key:
                app.keys.push_back(it->key);
                break;
        }
    }
    // The loop stopped at the first event of a later frame, or at the end; the next rising frame
    // searches from there.
    m_cursor = static_cast<std::size_t>(it - m_events.begin());
    return app;
}

// Brings any event into a form ParseEvents accepts, adjusting bad values instead of refusing them,
// so a recorded script can be loaded again.
void InputScript::Add(InputEvent event) {
    auto clamp01 = [](float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; };  // NaN: 0
    event.frame = std::max(event.frame, 0);
    if (event.type != InputEvent::Type::Key)
        event.key = NavKey::Submit;  // so that equal events compare equal after a round trip
    // Down and Move get a position whatever the caller set, Up keeps the caller's choice, and the
    // other types lose theirs.
    if (event.type == InputEvent::Type::Down || event.type == InputEvent::Type::Move) {
        event.hasPosition = true;
    } else if (event.type != InputEvent::Type::Up) {
        event.hasPosition = false;
    }
    if (event.hasPosition) {
        event.x = clamp01(event.x);
        event.y = clamp01(event.y);
    } else {
        // Coordinates that ToJson leaves out are zeroed, so they do not differ after a round trip
        // either.
        event.x = event.y = 0.0f;
    }
    // upper_bound places the event after those of the same frame, keeping the order of adding:
    // with frames 2, 5, 5, a new 5 goes to index 3.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), event.frame,
                               [](int f, const InputEvent& e) { return f < e.frame; });
    m_events.insert(at, event);
    // The insertion may shift events across the cursor, so the next Apply searches from the start.
    m_cursor = 0;
}

std::string InputScript::ToJson() const {
    // One event per line, members in a fixed order, so recorded runs diff well.
    std::string out = "{\"events\": [";
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        const InputEvent& e = m_events[i];
        out += i == 0 ? "\n  " : ",\n  ";
        out +=
            "{\"frame\": " + std::to_string(e.frame) + ", \"type\": \"" + TypeName(e.type) + "\"";
        if (e.type == InputEvent::Type::Key)
            out += std::string(", \"key\": \"") + std::string(NavKeyName(e.key)) + "\"";
        if (e.hasPosition) {
            out += ", \"x\": " + Json(JsonNumberFor(e.x)).dump();
            out += ", \"y\": " + Json(JsonNumberFor(e.y)).dump();
        }
        out += "}";
    }
    // An empty script stays on one line, as {"events": []}.
    out += m_events.empty() ? "]}\n" : "\n]}\n";
    return out;
}

bool InputScript::SaveFile(const fs::path& file, std::string* error) const {
    std::string problem;
    // The empty path means no backup of the old script is kept. No warning string is passed, so
    // problems that do not stop the write go to the log and the save still succeeds.
    if (!WriteFileAtomically(file, ToJson(), fs::path(), &problem)) {
        Report(file.string() + ": cannot save the input script: " + problem, error);
        return false;
    }
    return true;
}

}  // namespace host
