#pragma once
// This game's save-data interface: adds the game's bucket (BucketGameplaySubmodule) after the
// framework's buckets.

#include <memory>
#include <vector>

#include "game/framework/save/SaveDataInterface.h"

class ProjectSaveDataInterface : public OBCore::SaveDataInterface {
public:
    // Appends one new BucketGameplaySubmodule.
    void CreateProjectBuckets(
        std::vector<std::unique_ptr<OBCore::BucketBase>>& bucketsToAdd) override;
};
