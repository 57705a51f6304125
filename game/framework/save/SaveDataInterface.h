#pragma once
// The scene component through which a project adds its own buckets to the save store: the
// boot passes it to SaveDataManager::Initialise. Abstract: a project derives from it.

#include <memory>
#include <vector>

#include "game/framework/save/SaveDataManager.h"
#include "host/core/Component.h"

namespace OBCore {

class SaveDataInterface : public host::Component, public SaveDataManager::IDelegate {
public:
    // Appends the project's buckets; the base appends none.
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) override;

protected:
    SaveDataInterface() = default;
};

}  // namespace OBCore
