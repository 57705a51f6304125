/*
 * Gives the interface an empty default, so a project may add no buckets.
 */
#include "game/framework/save/SaveDataInterface.h"

namespace OBCore {

void SaveDataInterface::CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>&) {}

}  // namespace OBCore
