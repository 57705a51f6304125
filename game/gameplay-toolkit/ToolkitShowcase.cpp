/*
 * Drives the showcase scene from two repeating routines and a few scene-bound calls. OnCreate
 * starts the typing cycle and, if a template component is found, the pool cycle. Typing loops
 * through callbacks: TypeMessage, the writer's completion callback, Retype, then TypeMessage
 * again. RunPool moves elements between the pool and m_out, a queue ordered by return time, and
 * refreshes the pool label. The bound calls update counters first and then whichever labels and
 * sprites are set.
 */
#include "game/gameplay-toolkit/ToolkitShowcase.h"

#include "game/core-gameplay/ObjectPath.h"
#include "game/gameplay-toolkit/Pool.h"
#include "game/gameplay-toolkit/SceneHelper.h"
#include "game/gameplay-toolkit/TextWriter.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/render/SpriteRenderer.h"
#include "host/ui/Text.h"

namespace OBGameplay {

namespace {
// The index order is shared with m_swipes and with the colour array in ShowSwipe, so all three
// must change together.
constexpr const char* kDirections[4] = {"up", "down", "left", "right"};

// The match is exact, including case: "left" gives 2, while "Left" gives -1.
int DirectionIndex(const std::string& direction) {
    for (int i = 0; i < 4; ++i)
        if (direction == kDirections[i])
            return i;
    return -1;
}
}  // namespace

ToolkitShowcase::ToolkitShowcase() = default;
// Defined here, where Pool.h is included, because the header only forward-declares Pool and
// unique_ptr needs the complete type to delete it.
ToolkitShowcase::~ToolkitShowcase() = default;

void ToolkitShowcase::Reflect(host::TypeBuilder<ToolkitShowcase>& type) {
    using S = ToolkitShowcase;
    type.Field("m_writer", &S::m_writer)
        .Field("m_message", &S::m_message)
        .Field("m_retypeDelay", &S::m_retypeDelay)
        .Field("m_poolTemplate", &S::m_poolTemplate)
        .Field("m_poolParent", &S::m_poolParent)
        .Field("m_poolSize", &S::m_poolSize)
        .Field("m_poolDynamic", &S::m_poolDynamic)
        .Field("m_spawnInterval", &S::m_spawnInterval)
        .Field("m_itemLifetime", &S::m_itemLifetime)
        .Field("m_slotStart", &S::m_slotStart)
        .Field("m_slotStep", &S::m_slotStep)
        .Field("m_slots", &S::m_slots)
        .Field("m_poolText", &S::m_poolText)
        .Field("m_sign", &S::m_sign)
        .Field("m_upColour", &S::m_upColour)
        .Field("m_downColour", &S::m_downColour)
        .Field("m_leftColour", &S::m_leftColour)
        .Field("m_rightColour", &S::m_rightColour)
        .Field("m_swipeText", &S::m_swipeText)
        .Field("m_zone", &S::m_zone)
        .Field("m_zoneFiredColour", &S::m_zoneFiredColour)
        .Field("m_status", &S::m_status)
        .Method("ShowSwipe", &S::ShowSwipe)
        .Method("ZoneTriggered", &S::ZoneTriggered)
        .Method("TryLoadScene", &S::TryLoadScene);
}

void ToolkitShowcase::OnCreate() {
    TypeMessage();
    const host::GameObject* original =
        m_poolTemplate.empty() ? nullptr : host::Resources::Load(m_poolTemplate);
    host::Component* prefab = nullptr;
    // The pool works on a component rather than an object, so the first one on the template's root
    // stands for the whole copy.
    if (original && !original->Components().empty())
        prefab = original->Components().front().get();
    if (!prefab) {
        host::Log::Error("ToolkitShowcase on " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_poolTemplate\" names no template with a component (\"" +
                             m_poolTemplate + "\"); no pool runs",
                         this);
    } else {
        host::GameObject* parent = m_poolParent.Get();
        // The pool must exist before RunPool starts, since that routine uses m_pool without
        // checking it.
        m_pool = std::make_unique<Pool>(m_poolDynamic, prefab, m_poolSize,
                                        parent ? &parent->GetTransform() : nullptr);
        StartRoutine(RunPool());
    }
    // Called here as well so that the label shows a count even when no pool could be made.
    ShowPoolState();
    SetStatus("Swipe, or drag to push the ball");
}

void ToolkitShowcase::TypeMessage() {
    TextWriter* writer = m_writer.Get();
    if (!writer)
        return;
    // The callback runs when a message has been typed to its end, so a message that is cut short
    // neither counts nor starts the next round.
    writer->SetText(m_message, [this] {
        ++m_messagesTyped;
        StartRoutine(Retype());
    });
}

host::Routine ToolkitShowcase::Retype() {
    co_await host::wait_seconds(m_retypeDelay);
    TypeMessage();
}

host::Routine ToolkitShowcase::RunPool() {
    // The floor of 0.02 seconds stops a zero, negative or NaN interval from making the endless
    // loop spin without a real pause.
    const double interval = m_spawnInterval > 0.02f ? m_spawnInterval : 0.02f;
    host::Engine& engine = GetGameObject().GetEngine();
    while (true) {
        // Returns come before the next request, so an element freed in this pass can be handed out
        // again at once. With the default 0.5 s interval and 1.5 s lifetime, an element taken at 0
        // is due at 1.5, after two more have gone out, which keeps about three in use. Checking
        // only the front works because every entry gets the same lifetime and is appended in time
        // order.
        const double now = engine.GetTime().time;
        // Back to the pool once their time is up, oldest first.
        while (!m_out.empty() && m_out.front().returnAt <= now + 1e-6) {
            m_pool->ReturnElement(m_out.front().element.Get());
            m_out.pop_front();
        }
        // When the pool has nothing to give, the slot does not advance and the next pass tries
        // again.
        if (host::Component* element = m_pool->GetElement<host::Component>()) {
            // At least one slot is assumed, which keeps the modulo below from dividing by zero.
            // Five slots give offsets 0 to 4 and then 0 again.
            const int slots = m_slots > 0 ? m_slots : 1;
            element->GetTransform().SetLocalPosition(m_slotStart +
                                                     m_slotStep * static_cast<float>(m_nextSlot));
            m_nextSlot = (m_nextSlot + 1) % slots;
            m_out.push_back({element, now + m_itemLifetime});
        }
        ShowPoolState();
        co_await host::wait_seconds(static_cast<float>(interval));
    }
}

void ToolkitShowcase::ShowPoolState() {
    if (host::Text* text = m_poolText.Get()) {
        // Without a pool the label reads "0 out, 0 idle".
        const int idle = m_pool ? m_pool->IdleCount() : 0;
        text->SetText("Pool: " + std::to_string(HandedOut()) + " out, " + std::to_string(idle) +
                      " idle");
    }
}

void ToolkitShowcase::ShowSwipe(std::string direction) {
    const int i = DirectionIndex(direction);
    if (i < 0) {
        host::Log::Error("ToolkitShowcase on " + QuotedObjectPath(GetGameObject()) +
                             ": ShowSwipe(\"" + direction +
                             "\") expects \"up\", \"down\", \"left\" or \"right\"",
                         this);
        return;
    }
    // Counted before the label is written, so the total shown includes this swipe. An unknown
    // direction has already returned and changes nothing.
    ++m_swipes[i];
    const host::Color colours[4] = {m_upColour, m_downColour, m_leftColour, m_rightColour};
    if (host::SpriteRenderer* sign = m_sign.Get())
        sign->SetColor(colours[i]);
    if (host::Text* text = m_swipeText.Get())
        text->SetText("Swipe " + direction + " (" + std::to_string(SwipeTotal()) + ")");
}

void ToolkitShowcase::ZoneTriggered() {
    ++m_zoneCount;
    if (host::SpriteRenderer* zone = m_zone.Get())
        zone->SetColor(m_zoneFiredColour);
    SetStatus("Trigger zone fired (" + std::to_string(m_zoneCount) + ")");
}

void ToolkitShowcase::TryLoadScene(std::string name) {
    // The status reflects the helper's answer to the request; it does not wait for the scene to
    // finish loading.
    if (SceneHelper::LoadSceneByName(name, host::LoadSceneMode::Additive))
        SetStatus("Loading \"" + name + "\"");
    else
        SetStatus("Refused \"" + name + "\": nothing loaded");
}

int ToolkitShowcase::SwipeCount(const std::string& direction) const {
    const int i = DirectionIndex(direction);
    // Unlike ShowSwipe, an unknown direction is not logged here and simply counts as zero.
    return i < 0 ? 0 : m_swipes[i];
}

void ToolkitShowcase::SetStatus(const std::string& text) {
    // The status label is optional; without one the text is dropped.
    if (host::Text* status = m_status.Get())
        status->SetText(text);
}

}  // namespace OBGameplay
