#pragma once
// A button: a selectable control that runs its click events when it is
// clicked while interactable. In data files the events name methods:
//   {"type": "Button", "fields": {"m_onClick": [{"target": "Popup",
//     "component": "PopUpInfo", "method": "OnClosedPopUpPressed"}]}}

#include "host/data/EventList.h"
#include "host/ui/Selectable.h"

namespace host {

template <class T>
class TypeBuilder;

class Button : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Button>& type);

    // The click events (data-bound calls and code listeners).
    EventList& OnClick() { return m_onClick; }
    const EventList& OnClick() const { return m_onClick; }
    // Runs the click events if the button is active, enabled and interactable.
    void Press();

    void OnPointerClick(PointerEventData& event) override;

private:
    EventList m_onClick;
};

}  // namespace host
