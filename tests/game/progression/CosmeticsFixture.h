#pragma once
// Fixture of the cosmetic and reward-track tests: an engine whose
// preferences live in a temporary folder, the save store booted over them
// with the game's bucket, a UI canvas for popups, and a cosmetic manager
// with the catalogue A (the default), B and C, started so its state is
// loaded. Events of the unlock manager are recorded as "equipped B" and the
// like; Saved() clears the store's changed marks so a test can ask whether
// a call wrote anything.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameModule.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/save/BucketGameplaySubmodule.h"
#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "game/framework/ui/CoreUI.h"
#include "game/progression/cosmetics/CosmeticData.h"
#include "game/progression/cosmetics/CosmeticManager.h"
#include "game/progression/cosmetics/UnlockManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/platform/Preferences.h"
#include "host/ui/Canvas.h"
#include "support/TestSupport.h"

namespace cosmetics_test {

using OBGameplay::CosmeticData;
using OBGameplay::CosmeticManager;
using OBGameplay::UnlockManager;

inline host::AssetRef<CosmeticData> Item(const std::string& id) {
    auto item = std::make_shared<CosmeticData>();
    item->clientID = id;
    item->localKey = "Item " + id;
    item->gameObject = "Prefabs/Cosmetics/" + id;
    item->displayImage = std::make_shared<host::Sprite>();
    return item;
}

class CanvasDelegate : public OBCore::CoreUI::IDelegate {
public:
    host::GameObject* GetInfoPopUp() override { return nullptr; }
    host::GameObject* GetForceConnectionPopUp() override { return nullptr; }
    host::GameObject* GetCanvas() override { return canvas.Get(); }
    host::Ref<host::GameObject> canvas;
};

class CosmeticsTest : public ::testing::Test {
protected:
    CosmeticsTest() {
        host::RegisterHostTypes();
        game::RegisterGameTypes();
        game::StartNewRun();
        catalogue = {Item("A"), Item("B"), Item("C")};
        engine = std::make_unique<host::Engine>(
            host::EngineConfig{}.WithoutPhysics().WithPrefsFile(dir.Path() / "prefs.json"));
        events.Add(UnlockManager::CosmeticEquipped.SubscribeScoped(
            [this](const std::string& id) { log.push_back("equipped " + id); }));
        events.Add(UnlockManager::CosmeticUnlocked.SubscribeScoped(
            [this](const std::string& id) { log.push_back("unlocked " + id); }));
        events.Add(UnlockManager::CosmeticSkipped.SubscribeScoped(
            [this](const std::string& id) { log.push_back("skipped " + id); }));
    }
    ~CosmeticsTest() override {
        events.Reset();
        engine.reset();
        store.reset();
        OBCore::Umbrella::Instance().Clear();
        game::StartNewRun();
    }

    // Boots the store over the preferences and, unless told not to, starts
    // the manager with the catalogue (after `beforeStart`, e.g. stored values).
    void Boot(bool startManager = true) {
        saveInterface =
            engine->CreateGameObject("SaveData")->AddComponent<ProjectSaveDataInterface>();
        store = std::make_unique<OBCore::SaveDataManager>();
        store->Initialise(saveInterface);
        host::GameObject* canvasObject = engine->CreateGameObject("Canvas");
        canvasObject->AddComponent<host::Canvas>();
        delegate.canvas = canvasObject;
        coreUI.Initialise(&delegate);
        OBCore::Umbrella::Instance().InitialiseCoreUmbrella(store.get(), nullptr, nullptr, nullptr,
                                                            &coreUI, nullptr);
        if (startManager)
            StartManager();
    }
    void StartManager() {
        manager = engine->CreateGameObject("Cosmetics")->AddComponent<CosmeticManager>();
        manager->SetCatalogue(catalogue, catalogue.front());
        Frames(1);
    }
    void Frames(int n) { testing_support::RunFrames(*engine, n); }

    OBCore::BucketBase& Bucket() {
        return *store->FindBucketByStorageKey(BucketGameplaySubmodule::BUCKET_KEY);
    }
    // Clears the changed marks (and writes the buckets to the preferences).
    void Saved() { store->Save(); }
    bool Wrote() { return Bucket().NeedsSaveToDisk(); }

    UnlockManager& Unlocks() { return manager->GetUnlockManager(); }
    std::vector<std::string> StoredList(const char* key) {
        return store->GetList<std::string>(key, {});
    }

    testing_support::TempDir dir;
    std::vector<host::AssetRef<CosmeticData>> catalogue;
    std::unique_ptr<host::Engine> engine;
    ProjectSaveDataInterface* saveInterface = nullptr;
    std::unique_ptr<OBCore::SaveDataManager> store;
    CanvasDelegate delegate;
    OBCore::CoreUI coreUI;
    CosmeticManager* manager = nullptr;
    host::SubscriptionList events;
    std::vector<std::string> log;
};

}  // namespace cosmetics_test
