/*
 * Registers each key listed in KEYS to this bucket.
 */
#include "game/framework/save/BucketGameplaySubmodule.h"

void BucketGameplaySubmodule::AddKeys(OBCore::KeyBucketMap& keyBucketDict) {
    for (std::string_view key : KEYS)
        RegisterKey(keyBucketDict, key);
}
