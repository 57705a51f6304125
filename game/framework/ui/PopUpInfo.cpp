/*
 * Supplies the body text of a message popup; without a bound text component Init changes nothing,
 * so a popup built in code needs SetBodyText before Init.
 */
#include "game/framework/ui/PopUpInfo.h"

#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBCore {

void PopUpInfo::Reflect(host::TypeBuilder<PopUpInfo>& type) {
    type.Field("m_bodyText", &PopUpInfo::m_bodyText)
        .Method("OnClosedPopUpPressed", &PopUpInfo::OnClosedPopUpPressed);
}

void PopUpInfo::Init(const std::string& bodyTextOverride) {
    if (bodyTextOverride.empty())
        return;
    if (host::Text* text = m_bodyText.Get())
        text->SetText(bodyTextOverride);
}

void PopUpInfo::SetBodyText(host::Text* text) {
    m_bodyText = text;
}

}  // namespace OBCore
