/*
 * Registers the item's fields by name; the strings must match the keys in the "fields" object of
 * the asset files.
 */
#include "game/progression/cosmetics/CosmeticData.h"

#include "host/data/Reflection.h"

namespace OBGameplay {

void CosmeticData::Reflect(host::TypeBuilder<CosmeticData>& type) {
    type.Field("clientID", &CosmeticData::clientID)
        .Field("localKey", &CosmeticData::localKey)
        .Field("gameObject", &CosmeticData::gameObject)
        .Field("displayImage", &CosmeticData::displayImage);
}

}  // namespace OBGameplay
