/*
 * Supplies the one bucket that this game adds to those the store creates itself.
 */
#include "game/framework/save/ProjectSaveDataInterface.h"

#include "game/framework/save/BucketGameplaySubmodule.h"

void ProjectSaveDataInterface::CreateProjectBuckets(
    std::vector<std::unique_ptr<OBCore::BucketBase>>& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<BucketGameplaySubmodule>());
}
