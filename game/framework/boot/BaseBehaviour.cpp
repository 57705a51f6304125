#include "game/framework/boot/BaseBehaviour.h"

namespace OBCore {

void BaseBehaviour::OnDestroy() {
    // The game downloads no images; cancelling is forgetting the keys.
    m_imageRequests.clear();
}

}  // namespace OBCore
