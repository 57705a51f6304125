// The typewriter: letter by letter into its label, a one-letter tag section
// in one step on a rich-text label and character by character on a plain
// one, the callback one pause after the last letter, restarts, finishing and
// clearing; and, on the booted game, the talk sound on every second letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/gameplay-toolkit/TextWriter.h"
#include "host/audio/AudioSource.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"
#include "tests/game/framework/audio/AudioSessionFixture.h"

namespace {

using OBGameplay::TextWriter;
using toolkit_test::ToolkitTest;

// Frames of 1/60 s per letter pause of 0.1 s.
constexpr float kPause = 0.1f;
constexpr int kFramesPerLetter = 6;

// A label and a writer on one object; the writer finds the label itself.
struct Writer {
    host::Text* label = nullptr;
    TextWriter* writer = nullptr;
};

Writer MakeWriter(host::Engine& engine, bool richText) {
    host::GameObject* go = engine.CreateGameObject("Dialogue");
    Writer w;
    w.label = go->AddComponent<host::Text>();
    w.label->SetSupportRichText(richText);
    w.writer = go->AddComponent<TextWriter>();
    w.writer->SetLetterPause(kPause);
    return w;
}

class TextWriterTest : public ToolkitTest {
protected:
    // The label after SetText and after each later letter pause, until the
    // callback has run (and one more pause); the number of calls seen.
    std::vector<std::string> Steps(Writer& w, const std::string& text, int& calls,
                                   int* callStep = nullptr) {
        std::vector<std::string> seen;
        calls = 0;
        int step = 0;
        w.writer->SetText(text, [&calls, &step, callStep] {
            ++calls;
            if (callStep)
                *callStep = step;
        });
        seen.push_back(w.label->GetText());
        for (step = 1; step < 40 && calls == 0; ++step) {
            Frames(kFramesPerLetter);
            if (calls == 0)
                seen.push_back(w.label->GetText());
        }
        return seen;
    }
};

TEST_F(TextWriterTest, ARichTextLabelGetsAOneLetterTagSectionInOneStep) {
    Writer w = MakeWriter(engine, true);
    int calls = 0, callStep = -1;
    const std::vector<std::string> seen = Steps(w, "Hi <b>you</b>!", calls, &callStep);
    const std::vector<std::string> expected = {"H", "Hi", "Hi ", "Hi <b>you</b>", "Hi <b>you</b>!"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callStep, 5) << "one pause after the fifth step";
}

TEST_F(TextWriterTest, APlainLabelGetsEveryCharacterTagsIncluded) {
    Writer w = MakeWriter(engine, false);
    int calls = 0;
    const std::string text = "Hi <b>you</b>!";
    const std::vector<std::string> seen = Steps(w, text, calls);
    ASSERT_EQ(seen.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(seen[i], text.substr(0, i + 1));
    EXPECT_EQ(calls, 1);
}

// Tag shapes on a rich-text label: what the step starting at the less-than sign adds.
struct TagCase {
    const char* text;
    std::vector<std::string> steps;
};

class TextWriterTagTest : public TextWriterTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TextWriterTagTest, TypesTheTagSectionAsTheScanFindsIt) {
    Writer w = MakeWriter(engine, true);
    int calls = 0;
    EXPECT_EQ(Steps(w, GetParam().text, calls), GetParam().steps);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TextWriterTagTest,
    ::testing::Values(
        // No closing tag of that letter: only the less-than sign, then letter by letter.
        TagCase{"<b>x", {"<", "<b", "<b>", "<b>x"}},
        // A closing tag of another letter does not end the section.
        TagCase{"<i>a</b>", {"<", "<i", "<i>", "<i>a", "<i>a<", "<i>a</", "<i>a</b", "<i>a</b>"}},
        // A closing tag cut short (no character after its letter) is not found.
        TagCase{"<b>a</b", {"<", "<b", "<b>", "<b>a", "<b>a<", "<b>a</", "<b>a</b"}},
        // A longer tag is not a one-letter tag.
        TagCase{"<br>", {"<", "<b", "<br", "<br>"}},
        // The section ends at the first closing tag; the rest comes letter by letter.
        TagCase{"<b>a</b>c", {"<b>a</b>", "<b>a</b>c"}}));

TEST_F(TextWriterTest, AnEmptyMessageCallsBackAtOnceFromSetText) {
    Writer w = MakeWriter(engine, true);
    int calls = 0;
    w.writer->SetText("", [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(w.label->GetText(), "");
    w.writer->SetText("", nullptr);  // an empty callback is not called
}

TEST_F(TextWriterTest, SetTextWhileTypingRestartsWithOnlyTheNewCallback) {
    Writer w = MakeWriter(engine, true);
    int first = 0, second = 0;
    w.writer->SetText("first message", [&first] { ++first; });
    Frames(kFramesPerLetter * 3);
    EXPECT_EQ(w.label->GetText(), "firs");
    w.writer->SetText("ok", [&second] { ++second; });
    EXPECT_EQ(w.label->GetText(), "o") << "from an empty label";
    Frames(kFramesPerLetter * 30);
    EXPECT_EQ(w.label->GetText(), "ok");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(TextWriterTest, FinishShowsTheWholeMessageWithoutTheCallback) {
    Writer w = MakeWriter(engine, true);
    int calls = 0;
    w.writer->SetText("Hello there", [&calls] { ++calls; });
    Frames(kFramesPerLetter);
    w.writer->FinishMessage();
    EXPECT_EQ(w.label->GetText(), "Hello there");
    EXPECT_FALSE(w.writer->IsTyping());
    Frames(kFramesPerLetter * 20);
    EXPECT_EQ(w.label->GetText(), "Hello there");
    EXPECT_EQ(calls, 0);
}

TEST_F(TextWriterTest, ClearEmptiesTheLabelAndTypingGoesOnAppending) {
    Writer w = MakeWriter(engine, true);
    w.writer->SetText("abcd", nullptr);
    Frames(kFramesPerLetter);
    EXPECT_EQ(w.label->GetText(), "ab");
    w.writer->ClearMessage();
    EXPECT_EQ(w.label->GetText(), "");
    Frames(kFramesPerLetter);
    EXPECT_EQ(w.label->GetText(), "c");
    Frames(kFramesPerLetter);
    EXPECT_EQ(w.label->GetText(), "cd");
}

TEST_F(TextWriterTest, ALetterIsAWholeCharacterOfTheText) {
    Writer w = MakeWriter(engine, false);
    int calls = 0;
    const std::vector<std::string> seen = Steps(w, "\xC3\xA9t\xC3\xA9", calls);
    const std::vector<std::string> whole = {"\xC3\xA9", "\xC3\xA9t", "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(seen, whole) << "never half of a two-byte character";
}

TEST_F(TextWriterTest, ALabelSetInTheFieldWinsAndNoLabelIsAnError) {
    host::GameObject* go = engine.CreateGameObject("Speaker");
    go->SetActive(false);
    auto* own = go->AddComponent<host::Text>();
    auto* other = engine.CreateGameObject("Bubble")->AddComponent<host::Text>();
    auto* writer = go->AddComponent<TextWriter>();
    writer->SetTextComp(other);
    go->SetActive(true);
    writer->SetText("x", nullptr);
    EXPECT_EQ(other->GetText(), "x");
    EXPECT_EQ(own->GetText(), "");

    host::LogCapture log;
    host::GameObject* bare = engine.CreateGameObject("Mute");
    auto* lonely = bare->AddComponent<TextWriter>();
    EXPECT_EQ(log.Count(host::LogLevel::Error, "m_textComp"), 1);
    int calls = 0;
    lonely->SetLetterPause(kPause);
    lonely->SetText("ab", [&calls] { ++calls; });
    Frames(kFramesPerLetter * 3);
    EXPECT_EQ(calls, 1) << "typed into no label, it still completes";
}

// On the booted game: the talk clip on the sound-effects channel.
class TextWriterSoundTest : public audio_session::AudioSessionTest {
protected:
    // Steps `frames` frames; the number of times the talk clip started on its channel.
    int TalkStarts(int frames) {
        host::AudioSource* source =
            Manager()->GetAudioSourceForChannel(ProjectAudioChannels::CHANNEL_SFX);
        int starts = 0;
        int64_t last = -1;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const bool talk = source->Clip() == List().Talk.audioClip && source->IsPlaying();
            const int64_t at = talk ? source->TimeSamples() : -1;
            if (talk && (last < 0 || at < last))
                ++starts;
            last = at;
        }
        return starts;
    }
};

TEST_F(TextWriterSoundTest, EverySecondLetterPlaysTheTalkSound) {
    struct Case {
        const char* text;
        int sounds;
    };
    for (const Case c : {Case{"abcde", 2}, Case{"abcdef", 3}, Case{"a", 0}}) {
        SCOPED_TRACE(c.text);
        host::GameObject* go = Engine().CreateGameObject("Speech");
        go->AddComponent<host::Text>();
        auto* writer = go->AddComponent<TextWriter>();
        writer->SetLetterPause(0.2f);
        int calls = 0;
        writer->SetText(c.text, [&calls] { ++calls; });
        EXPECT_EQ(TalkStarts(12 * 8), c.sounds);
        EXPECT_EQ(calls, 1);
        Engine().DestroyImmediate(go);
        Frames(30);
    }
}

}  // namespace
