#pragma once
// A fresh engine with a save store behind the locator, a haptics manager
// on the Android backend over a recording bridge, and a UI canvas with an
// event system, for the haptics tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingAndroidBridge.h"
#include "game/GameModule.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/haptics/HapticsAndroid.h"
#include "game/framework/haptics/HapticsManager.h"
#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "host/core/Engine.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"
#include "host/ui/Canvas.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace haptics_test {

using HapticType = OBHaptics::Haptics::HapticsManager::HapticType;

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        host::RegisterHostTypes();
        game::RegisterGameTypes();
        game::StartNewRun();
        host::DeviceScreen::Reset();
        engine = std::make_unique<host::Engine>();
        auto* saveInterface =
            engine->CreateGameObject("SaveData")->AddComponent<ProjectSaveDataInterface>();
        store = std::make_unique<OBCore::SaveDataManager>();
        store->Initialise(saveInterface);
        OBCore::Umbrella::Instance().InitialiseCoreUmbrella(store.get(), nullptr, nullptr, nullptr,
                                                            nullptr, nullptr);
        manager =
            host::GameObject::Create("Haptics")->AddComponent<OBHaptics::Haptics::HapticsManager>();
        manager->Initialise(std::make_unique<HapticsAndroid>());
        OBCore::Umbrella::Instance().InitialiseHapticsUmbrella(manager);
        canvas = host::GameObject::Create("Canvas")->AddComponent<host::Canvas>();
        host::GameObject::Create("EventSystem")->AddComponent<host::EventSystem>();
    }
    ~HapticsTest() override {
        engine.reset();
        game::StartNewRun();
    }

    // A rect over the whole screen under the canvas.
    host::GameObject& FullScreenObject(const std::string& name) {
        host::GameObject* go = host::GameObject::Create(name, &canvas->GetTransform());
        auto* rect = go->AddComponent<host::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        return *go;
    }
    void Frames(int n, float dt = 1.0f / 60) { testing_support::RunFrames(*engine, n, dt); }
    // A press in the middle of the screen, held for a frame, and its release.
    void Tap() {
        engine->Pointer().Press({360, 640});
        Frames(2);
        engine->Pointer().Release();
        Frames(1);
    }

    RecordingAndroidBridge bridge;  // installed before the backend reads it
    std::unique_ptr<host::Engine> engine;
    std::unique_ptr<OBCore::SaveDataManager> store;
    OBHaptics::Haptics::HapticsManager* manager = nullptr;
    host::Canvas* canvas = nullptr;
};

}  // namespace haptics_test
