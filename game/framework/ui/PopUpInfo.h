#pragma once
// The info popup: a message (its template holds the default text) with a
// close button. Shown by the core UI service, e.g. when an action needs an
// internet connection and there is none.

#include <string>

#include "game/framework/ui/PopUpBase.h"
#include "host/core/Ref.h"

namespace host {
class Text;
}

namespace OBCore {

class PopUpInfo : public PopUpBase {
public:
    static void Reflect(host::TypeBuilder<PopUpInfo>& type);

    // Puts a non-empty override into the body text; an empty one keeps the template's.
    void Init(const std::string& bodyTextOverride);
    host::Text* BodyText() const { return m_bodyText.Get(); }
    void SetBodyText(host::Text* text);

private:
    host::Ref<host::Text> m_bodyText;
};

}  // namespace OBCore
