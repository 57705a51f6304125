#pragma once
// One cosmetic item as the authors list it: its id, its display name, the
// template that is worn and the picture for menus and popups. File form:
// {"type": "CosmeticData", "fields": {"clientID": "hat_top", "localKey": "Top Hat",
//  "gameObject": "Prefabs/Cosmetics/TopHat", "displayImage": "progression/cosmetics/TopHatIcon"}}
// Read by CosmeticManager and the unlock and reward popups.

#include <string>

#include "host/data/Asset.h"
#include "host/ui/Sprite.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class CosmeticData : public host::Asset {
public:
    static void Reflect(host::TypeBuilder<CosmeticData>& type);

    // Unique id of the item; the key the unlock state is kept under.
    std::string clientID;
    // Display name, shown as it is.
    std::string localKey;
    // Resource path of the template worn when the item is equipped.
    std::string gameObject;
    // Picture for menus and popups; may be none.
    host::AssetRef<host::Sprite> displayImage;
};

}  // namespace OBGameplay
