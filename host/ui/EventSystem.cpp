/*
 * Turns the pointer's down and up edges into handler calls, driven by an engine hook that is
 * registered while the component is enabled. A press raycasts the laid-out canvases, climbs from
 * the hit graphic to an object with a handler and records it in m_press. The release takes that
 * record over, sends pointer-up to the recorded object and adds a click if the pointer is still
 * over it. Handlers may change the scene, so objects and components are held through Refs and
 * looked up again between calls.
 */
#include "host/ui/EventSystem.h"

#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Selectable.h"

namespace host {
namespace {

// The components of `object` that implement I and are active and enabled.
template <class I>
std::vector<Ref<Component>> HandlersOn(GameObject& object) {
    // A snapshot of Refs, so a handler can add or destroy components without disturbing a loop
    // over the object's own list.
    std::vector<Ref<Component>> out;
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled())
            out.emplace_back(c.get());
    }
    return out;
}

// The first object from `object` up to the root with a handler of I.
template <class I>
GameObject* FindHandlerUp(GameObject* object) {
    for (GameObject* o = object; o;) {
        if (!HandlersOn<I>(*o).empty())
            return o;
        Transform* parent = o->GetTransform().Parent();
        o = parent ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

// Calls `call` on each handler of I on `object`; a handler destroyed by an
// earlier one is skipped.
template <class I, class F>
void Execute(GameObject& object, F call) {
    for (Ref<Component>& ref : HandlersOn<I>(object)) {
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            call(*dynamic_cast<I*>(c));
    }
}

}  // namespace

class EventSystem::Hook final : public EngineHook {
public:
    explicit Hook(EventSystem& owner) : m_owner(owner) {}
    void OnFrameStart() override {
        // Several enabled systems can have a hook on one engine; this test keeps a single press
        // from being dispatched by each of them.
        if (m_owner.GetGameObject().GetEngine().UiEvents() == &m_owner)
            m_owner.Process();
    }

private:
    EventSystem& m_owner;
};

EventSystem::EventSystem() : m_hook(std::make_unique<Hook>(*this)) {}

EventSystem::~EventSystem() {
    // Covers destruction while still hooked, so the engine is not left with a pointer to a freed
    // hook.
    if (m_hookedEngine)
        m_hookedEngine->RemoveHook(m_hook.get());
}

void EventSystem::Reflect(TypeBuilder<EventSystem>&) {}

void EventSystem::OnEnable() {
    Engine& engine = GetGameObject().GetEngine();
    engine.SetUiEvents(this);
    engine.AddHook(m_hook.get());
    m_hookedEngine = &engine;
}

void EventSystem::OnDisable() {
    if (m_hookedEngine)
        m_hookedEngine->RemoveHook(m_hook.get());
    m_hookedEngine = nullptr;
    // Forgets the press in progress: a release after this finds no press and sends neither
    // pointer-up nor click.
    m_press.reset();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    m_selected = object;
}

const PointerEventData* EventSystem::CurrentPress() const {
    return m_press.get();
}

Graphic* EventSystem::RaycastTopmost(Vector2 point) {
    std::vector<Canvas*> canvases = Canvas::RootCanvases();
    std::vector<Graphic*> graphics;
    // Both loops run against the draw order, so the first graphic that accepts the ray is the one
    // drawn last.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!(*it)->IsActiveAndEnabled())
            continue;
        graphics.clear();
        (*it)->CollectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if ((*g)->Raycast(point))
                return *g;
        }
    }
    return nullptr;
}

void EventSystem::Process() {
    // Must come first, because the raycasts below test the rects that layout produces.
    Canvas::UpdateAllCanvases();
    const PointerInput& pointer = GetGameObject().GetEngine().Pointer();
    // Down is handled before up, so a tap reported entirely within one frame still becomes a press
    // followed by its release.
    if (pointer.GetDown())
        Press(pointer.Position());
    if (pointer.GetUp())
        Release(pointer.Position());
}

void EventSystem::Press(Vector2 position) {
    m_press = std::make_unique<PointerEventData>();
    PointerEventData& data = *m_press;
    data.position = data.pressPosition = position;
    Graphic* hit = RaycastTopmost(position);
    GameObject* hitObject = hit ? &hit->GetGameObject() : nullptr;
    data.pointerPressRaycast = hitObject;
    data.pointerCurrentRaycast = hitObject;

    // A pointer-down handler wins even if a click handler is nearer to the hit. With a click-only
    // icon inside a panel that handles pointer-down, the panel takes the press, and a release on
    // the icon clicks neither.
    GameObject* target = FindHandlerUp<IPointerDownHandler>(hitObject);
    if (!target)
        target = FindHandlerUp<IPointerClickHandler>(hitObject);
    data.pointerPress = target;

    Selectable* selectable = target ? target->GetComponent<Selectable>() : nullptr;
    // Done before the pointer-down call, so handlers already see the new selection and may replace
    // it.
    SetSelectedGameObject(
        selectable && selectable->IsActiveAndEnabled() && selectable->IsInteractable() ? target
                                                                                       : nullptr);

    if (target) {
        Execute<IPointerDownHandler>(*target,
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }
}

void EventSystem::Release(Vector2 position) {
    if (!m_press)
        return;
    // The handlers may start a new press or disable this system; keep the data here.
    std::unique_ptr<PointerEventData> press = std::move(m_press);
    PointerEventData& data = *press;
    data.position = position;
    Graphic* hit = RaycastTopmost(position);
    GameObject* hitObject = hit ? &hit->GetGameObject() : nullptr;
    data.pointerCurrentRaycast = hitObject;

    GameObject* pressed = data.pointerPress.Get();
    if (!pressed)
        return;  // the object that took the press is gone
    Execute<IPointerUpHandler>(*pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The Ref is read again because a pointer-up handler may have destroyed the object. The search
    // starts from the graphic now under the pointer, so pressing a button's label and releasing on
    // its background still clicks the button.
    if (data.pointerPress.Get() == pressed &&
        FindHandlerUp<IPointerClickHandler>(hitObject) == pressed) {
        Execute<IPointerClickHandler>(*pressed,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

}  // namespace host
