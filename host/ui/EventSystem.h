#pragma once
// The pointer event system: turns the primary pointer into UI events at the
// start of each frame, before any frame step (it hooks the engine while it is
// enabled). A press goes to the topmost graphic under the pointer that takes
// rays: pointer-down reaches the first object from that graphic up whose
// components handle it; a press on a selectable control makes it the
// selected object (a press on anything else clears the selection). The
// release goes to the object that took the press, or to nobody if it was
// destroyed meanwhile; a release over that same object is also a click.
// Before dispatching, the canvases are laid out.
//
// One event system dispatches per engine: the most recently enabled one that
// is still active and enabled (Engine::UiEvents()).

#include <memory>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/ui/PointerEvents.h"

namespace host {

class Engine;
class GameObject;
class Graphic;
template <class T>
class TypeBuilder;

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;
    static void Reflect(TypeBuilder<EventSystem>& type);

    // The selected object, or none.
    GameObject* CurrentSelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(GameObject* object);

    // The topmost graphic under `screenPoint` that takes rays, over every
    // root canvas; none when there is none. Uses the last layout.
    static Graphic* RaycastTopmost(Vector2 screenPoint);

    // Reads the engine's pointer and dispatches this frame's events (the
    // engine hook calls it; tests may call it between frames).
    void Process();
    // The event data of the press in progress, or none.
    const PointerEventData* CurrentPress() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    class Hook;
    void Press(Vector2 position);
    void Release(Vector2 position);

    std::unique_ptr<Hook> m_hook;
    Engine* m_hookedEngine = nullptr;  // the engine whose frame start runs the hook
    std::unique_ptr<PointerEventData> m_press;
    Ref<GameObject> m_selected;
};

}  // namespace host
