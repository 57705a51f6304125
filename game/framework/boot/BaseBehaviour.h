#pragma once
// Common base component of the framework. It remembers the web-image requests
// a component started, so that destroying the component cancels them.

#include <string>
#include <vector>

#include "host/core/Component.h"

namespace OBCore {

class BaseBehaviour : public host::Component {
public:
    // Pending web-image request keys started by this component.
    std::vector<std::string> m_imageRequests;

protected:
    // Cancels the pending image requests; subclasses that override it call it.
    void OnDestroy() override;
};

}  // namespace OBCore
