#pragma once
// The toolkit showcase's director: it runs a pool that hands out props on a
// timer and takes each back after a while, keeps a typewriter label typing
// its message, colours a sign by swipe direction, marks a trigger zone when
// its callbacks fire, and tries scene loads by name from its buttons, saying
// on a status line what each did. Everything it shows is done by the toolkit's
// own components; it only wires them as an author would.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class GameObject;
class SpriteRenderer;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Pool;
class TextWriter;

class ToolkitShowcase : public host::Component {
public:
    ToolkitShowcase();
    ~ToolkitShowcase() override;
    static void Reflect(host::TypeBuilder<ToolkitShowcase>& type);

    // Scene-bound: a swipe of `direction` ("up", "down", "left", "right").
    void ShowSwipe(std::string direction);
    // Scene-bound: the trigger zone's callbacks fired.
    void ZoneTriggered();
    // Scene-bound: asks for the scene `name` additively and says what came of it.
    void TryLoadScene(std::string name);

    // What the showcase has seen, for tests and the status line.
    int SwipeCount(const std::string& direction) const;
    int SwipeTotal() const { return m_swipes[0] + m_swipes[1] + m_swipes[2] + m_swipes[3]; }
    int ZoneCount() const { return m_zoneCount; }
    int HandedOut() const { return static_cast<int>(m_out.size()); }
    int MessagesTyped() const { return m_messagesTyped; }
    const Pool* GetPool() const { return m_pool.get(); }

protected:
    void OnCreate() override;

private:
    host::Routine RunPool();
    host::Routine Retype();
    void TypeMessage();
    void SetStatus(const std::string& text);
    void ShowPoolState();

    // The typewriter and what it types, again after m_retypeDelay seconds.
    host::Ref<TextWriter> m_writer;
    std::string m_message;
    float m_retypeDelay = 2;
    // The pool: copies of a template (resource path; the pooled component is
    // the first one on its root) under a parent, handed out to slots in turn.
    std::string m_poolTemplate;
    host::Ref<host::GameObject> m_poolParent;
    int32_t m_poolSize = 3;
    bool m_poolDynamic = false;
    float m_spawnInterval = 0.5f;
    float m_itemLifetime = 1.5f;
    host::Vector3 m_slotStart;
    host::Vector3 m_slotStep{1, 0, 0};
    int32_t m_slots = 5;
    host::Ref<host::Text> m_poolText;
    // The swipe sign and its colours.
    host::Ref<host::SpriteRenderer> m_sign;
    host::Color m_upColour{1, 1, 1, 1};
    host::Color m_downColour{1, 1, 1, 1};
    host::Color m_leftColour{1, 1, 1, 1};
    host::Color m_rightColour{1, 1, 1, 1};
    host::Ref<host::Text> m_swipeText;
    // The trigger zone and the colour it takes when it fired.
    host::Ref<host::SpriteRenderer> m_zone;
    host::Color m_zoneFiredColour{1, 1, 1, 1};
    host::Ref<host::Text> m_status;

    std::unique_ptr<Pool> m_pool;
    struct Out {
        host::Ref<host::Component> element;
        double returnAt;
    };
    std::deque<Out> m_out;
    int m_nextSlot = 0;
    int m_swipes[4] = {0, 0, 0, 0};  // up, down, left, right
    int m_zoneCount = 0;
    int m_messagesTyped = 0;
};

}  // namespace OBGameplay
