#pragma once
// Types a message into a text label letter by letter, with a talk sound on
// every second letter, and calls back one letter pause after the last one.
// On a label with rich text a one-letter tag section (a bold word, say)
// appears whole in one step, closing tag included; without rich text every
// character is typed, tags too. Offered to scene objects; the game's own
// code does not use it. A step is one character (a whole UTF-8 sequence,
// so a label never shows half a character).

#include <functional>
#include <string>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class TextWriter : public host::Component {
public:
    static void Reflect(host::TypeBuilder<TextWriter>& type);

    // Starts typing `text` from an empty label, abandoning a message typed
    // before (its callback never runs); `callback` (may be empty) runs when
    // this one is complete, at once for an empty text.
    void SetText(std::string text, std::function<void()> callback);
    // Shows the whole message at once; the stopped typing's callback does not run.
    void FinishMessage();
    // Empties the label; a typing in progress goes on appending to it.
    void ClearMessage();

    const std::string& Message() const { return m_message; }
    bool IsTyping() const { return IsRoutineRunning(m_typing); }

    // ---- settings normally made in the editor
    void SetLetterPause(float seconds) { m_letterPause = seconds; }
    void SetTextComp(host::Text* label);

protected:
    void OnCreate() override;

private:
    host::Routine Type(std::function<void()> callback);
    // The end (exclusive) of the step that starts at `i`: one character, or a
    // whole one-letter tag section on a rich-text label.
    size_t StepEnd(size_t i) const;
    void PlayTalk();

    float m_letterPause = 0.015f;
    std::string m_message;
    host::Ref<host::Text> m_textComp;
    bool m_sound = false;
    host::RoutineHandle m_typing;
};

}  // namespace OBGameplay
