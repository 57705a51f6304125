// libFuzzer target for the platform's two small data files: the preferences file and the
// input script. The input is read as each of them; whatever either accepts it writes again,
// and what it writes must read back equal (every typed entry, floats bit for bit; every event
// in order) with nothing logged against its own text, else the target aborts. The input's
// bytes are also recorded as pointer events, which must survive the same round trip.
//
//   prefs_input_fuzz -dict=fuzz/prefs_input.dict fuzz/corpus/prefs_input

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/core/Log.h"
#include "host/platform/InputScript.h"
#include "host/platform/Preferences.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "prefs_input_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void CheckPreferences(std::string_view text) {
    host::LogCapture log;
    const host::Preferences read = host::Preferences::FromText(text, "input");
    const std::string written = read.ToText();
    log.Clear();
    const host::Preferences back = host::Preferences::FromText(written, "written");
    if (log.Count(host::LogLevel::Error) != 0)
        Fail("the written preferences do not read back cleanly", log.Entries()[0].message);
    // The text is a function of the typed entries, floats by their exact value: equal text
    // is equal entries.
    if (back.ToText() != written)
        Fail("the preferences changed in the round trip", written + "\n---\n" + back.ToText());
}

void CheckScript(const host::InputScript& script, const char* what) {
    const std::string written = script.ToJson();
    std::string error;
    const auto back = host::InputScript::Parse(written, "written", &error);
    if (!back)
        Fail(what, "does not read back: " + error + "\n" + written);
    if (back->Events() != script.Events() || back->ToJson() != written)
        Fail(what, "changed in the round trip:\n" + written + "\n---\n" + back->ToJson());
}

// Recorded events from raw bytes: 4 for the frame, 1 for the type, 4 and 4 for x and y.
host::InputScript Recorded(std::string_view bytes) {
    host::InputScript script;
    constexpr std::size_t kEventBytes = 13;
    for (std::size_t at = 0; at + kEventBytes <= bytes.size() && at < 64 * kEventBytes;
         at += kEventBytes) {
        host::InputEvent e;
        std::int32_t frame = 0;
        std::memcpy(&frame, bytes.data() + at, 4);
        e.frame = frame;
        const auto kind = static_cast<unsigned char>(bytes[at + 4]);
        e.type = kind % 3 == 0   ? host::InputEvent::Type::Down
                 : kind % 3 == 1 ? host::InputEvent::Type::Up
                                 : host::InputEvent::Type::Move;
        e.hasPosition = (kind & 4) != 0;
        std::memcpy(&e.x, bytes.data() + at + 5, 4);
        std::memcpy(&e.y, bytes.data() + at + 9, 4);
        script.Add(e);
    }
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckPreferences(text);
    std::string error;
    if (const auto script = host::InputScript::Parse(text, "input", &error))
        CheckScript(*script, "the input script");
    CheckScript(Recorded(text), "the recorded events");
    return 0;
}
