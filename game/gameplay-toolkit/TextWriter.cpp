/*
 * Types a stored message into a label through a routine. SetText stops earlier typing, stores the
 * message and starts Type, which asks StepEnd how far each step reaches, appends that piece to the
 * label and pauses. FinishMessage stops the routine and writes the stored message in one go. The
 * routine reads m_message by byte index as it runs, so the message must not change while it is
 * active.
 */
#include "game/gameplay-toolkit/TextWriter.h"

#include <algorithm>

#include "game/core-gameplay/ObjectPath.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Umbrella.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

namespace {
// The talk sound's channel (sound effects).
constexpr int kTalkChannel = 2;

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    // The lead byte gives the length: 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. Continuation
    // bytes (0x80 to 0xBF) and values from 0xF8 up count as one byte, so typing always moves
    // forward.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
}  // namespace

void TextWriter::Reflect(host::TypeBuilder<TextWriter>& type) {
    type.Field("m_letterPause", &TextWriter::m_letterPause)
        .Field("m_textComp", &TextWriter::m_textComp);
}

void TextWriter::SetTextComp(host::Text* label) {
    m_textComp.Reset(label);
}

void TextWriter::OnCreate() {
    // A label set in the editor wins; the object's own Text is the fallback.
    if (!m_textComp)
        m_textComp.Reset(GetGameObject().GetComponent<host::Text>());
    if (!m_textComp)
        host::Log::Error("TextWriter on " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_textComp\" is not set and the object has no Text; "
                             "messages are typed into no label",
                         this);
}

void TextWriter::SetText(std::string text, std::function<void()> callback) {
    // The old routine has to stop before m_message is replaced, or it would resume with its old
    // index in the new text.
    StopAllRoutines();
    m_typing = {};
    if (host::Text* label = m_textComp.Get())
        label->SetText({});
    m_message = std::move(text);
    if (!GetGameObject().ActiveInHierarchy()) {
        // A routine cannot run on an inactive object; the message is kept for FinishMessage.
        host::Log::Error("TextWriter on " + QuotedObjectPath(GetGameObject()) +
                             ": SetText on an inactive object; nothing is typed",
                         this);
        return;
    }
    m_typing = StartRoutine(Type(std::move(callback)));
}

void TextWriter::FinishMessage() {
    StopAllRoutines();
    m_typing = {};
    if (host::Text* label = m_textComp.Get())
        label->SetText(m_message);
}

void TextWriter::ClearMessage() {
    if (host::Text* label = m_textComp.Get())
        label->SetText({});
}

// Requires i to be less than the message size, which the loop in Type ensures.
size_t TextWriter::StepEnd(size_t i) const {
    const std::string& m = m_message;
    const host::Text* label = m_textComp.Get();
    if (m[i] == '<' && label && label->SupportRichText() && i + 2 < m.size() && m[i + 2] == '>') {
        // A one-letter tag such as <b>: the section up to its closing tag comes whole.
        const char x = m[i + 1];
        // For "<b>Hi</b>!" and i = 0 the closing tag is found at j = 5, so the step ends at 9,
        // just before the "!". If no closing tag follows, the "<" is typed as an ordinary
        // character.
        for (size_t j = i + 2; j + 3 < m.size(); ++j) {
            if (m[j] == '<' && m[j + 1] == '/' && m[j + 2] == x)
                return j + 4;
        }
    }
    // The minimum keeps a sequence cut off at the end of the message from reaching past it.
    return std::min(m.size(), i + SequenceLength(static_cast<unsigned char>(m[i])));
}

host::Routine TextWriter::Type(std::function<void()> callback) {
    size_t i = 0;
    while (i < m_message.size()) {
        const size_t end = StepEnd(i);
        // The label is looked up again at every step, so typing carries on silently if it is gone.
        if (host::Text* label = m_textComp.Get())
            label->SetText(label->GetText() + m_message.substr(i, end - i));
        i = end;
        if (m_sound)
            PlayTalk();
        // The flag flips once per step, so a whole tag section counts as one letter. It is not
        // reset between messages; the very first step of a new component is silent.
        m_sound = !m_sound;
        co_await host::wait_seconds(m_letterPause);
    }
    if (callback)
        callback();
}

void TextWriter::PlayTalk() {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    if (!audio)
        return;
    if (OBAudio::AudioSoundList* sounds = audio->AudioSoundList())
        audio->PlaySFX(sounds->Talk, 0, true, false, nullptr, kTalkChannel, 1.0f);
}

}  // namespace OBGameplay
