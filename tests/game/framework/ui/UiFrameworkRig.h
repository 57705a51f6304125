#pragma once
// A fresh engine with every type registered, a root canvas handed to the
// screen stack and, through a core UI service, to the popups; helpers that
// build screen and popup templates and animation states in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameModule.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/ui/CoreUI.h"
#include "game/framework/ui/PopUpBase.h"
#include "game/framework/ui/Screen.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/framework/ui/UIAnimator.h"
#include "host/anim/AnimationClip.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/core/Engine.h"
#include "host/data/Reflection.h"
#include "host/ui/Canvas.h"
#include "host/ui/DeviceScreen.h"
#include "support/TestSupport.h"

namespace ui_framework_test {

// A delegate that hands out the test's canvas.
class CanvasDelegate : public OBCore::CoreUI::IDelegate {
public:
    host::GameObject* GetInfoPopUp() override { return infoPopUp; }
    host::GameObject* GetForceConnectionPopUp() override { return nullptr; }
    host::GameObject* GetCanvas() override { return canvas.Get(); }
    host::Ref<host::GameObject> canvas;
    host::GameObject* infoPopUp = nullptr;
};

class UiFrameworkTest : public ::testing::Test {
protected:
    UiFrameworkTest() {
        host::RegisterHostTypes();
        game::RegisterGameTypes();
        game::StartNewRun();
        host::DeviceScreen::Reset();
        engine = std::make_unique<host::Engine>();
        host::GameObject* canvasObject = host::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<host::Canvas>();
        delegate.canvas = canvasObject;
        coreUI.Initialise(&delegate);
        OBCore::Umbrella::Instance().InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr,
                                                            &coreUI, nullptr);
        screens = OBUserInterface::ScreenManager::Instance();
        screens->SetRootCanvas(canvas);
    }
    ~UiFrameworkTest() override {
        engine.reset();
        game::StartNewRun();
    }

    // A screen template (a detached object that never runs).
    OBUserInterface::Screen& ScreenTemplate(const std::string& name) {
        host::GameObject* t = engine->CreateDetachedObject(name);
        return *t->AddComponent<OBUserInterface::Screen>();
    }
    // A popup template of component T; with `outroSeconds` >= 0 it has an
    // animator whose "Outro" state lasts that long.
    template <class T = OBCore::PopUpBase>
    host::GameObject& PopupTemplate(const std::string& name, float outroSeconds = -1) {
        host::GameObject* t = engine->CreateDetachedObject(name);
        if (outroSeconds >= 0) {
            auto* animator = t->AddComponent<host::Animator>();
            animator->SetController(Controller({{"Idle", 1.0f}, {"Outro", outroSeconds}}));
            auto* ui = t->AddComponent<OBCore::UIAnimator>();
            ui->AddState("Outro");
        }
        t->AddComponent<T>();
        return *t;
    }

    struct StateSpec {
        std::string name;
        float seconds;  // clip length; 0 for an empty clip
    };
    // A controller whose first state is the default; each state's clip lasts its seconds.
    static host::AssetRef<host::AnimatorController> Controller(std::vector<StateSpec> states) {
        auto controller = std::make_shared<host::AnimatorController>();
        for (const StateSpec& s : states) {
            host::AnimatorState state;
            state.name = s.name;
            auto clip = std::make_shared<host::AnimationClip>();
            clip->SetLength(s.seconds);
            state.clip = clip;
            controller->AddState(std::move(state));
        }
        return controller;
    }

    void Frames(int n) { testing_support::RunFrames(*engine, n); }

    std::unique_ptr<host::Engine> engine;
    host::Canvas* canvas = nullptr;
    CanvasDelegate delegate;
    OBCore::CoreUI coreUI;
    OBUserInterface::ScreenManager* screens = nullptr;
};

}  // namespace ui_framework_test
