/*
 * Tells the key map which keys belong to each framework bucket, by passing the header's constants
 * to RegisterKey. A new constant is registered only once it is also passed here or, for
 * BucketUseStats, added to its KEYS array, which the loop walks.
 */
#include "game/framework/save/FrameworkBuckets.h"

namespace OBCore {

void BucketDevice::AddKeys(KeyBucketMap& keyBucketDict) {
    RegisterKey(keyBucketDict, VENDOR_ID);
    RegisterKey(keyBucketDict, REDUCED_MOTION);
}

void BucketUseStats::AddKeys(KeyBucketMap& keyBucketDict) {
    for (std::string_view key : KEYS)
        RegisterKey(keyBucketDict, key);
}

void BucketAudio::AddKeys(KeyBucketMap& keyBucketDict) {
    RegisterKey(keyBucketDict, MUSIC_ENABLED);
    RegisterKey(keyBucketDict, SFX_ENABLED);
    RegisterKey(keyBucketDict, MASTER_VOLUME);
}

void BucketHaptic::AddKeys(KeyBucketMap& keyBucketDict) {
    RegisterKey(keyBucketDict, HAPTIC_ENABLED);
}

void BucketGameplay::AddKeys(KeyBucketMap& keyBucketDict) {
    RegisterKey(keyBucketDict, SAMPLE_KEY);
}

void BucketPalette::AddKeys(KeyBucketMap& keyBucketDict) {
    RegisterKey(keyBucketDict, COLOR_BLIND_ON);
}

}  // namespace OBCore
