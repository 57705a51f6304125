#pragma once
// A fresh engine with the host types registered, a 720 x 1280 screen and
// helpers that build canvases and rects, for the UI tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/ui/Canvas.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/RectTransform.h"

namespace ui_test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        host::RegisterHostTypes();
        host::DeviceScreen::Reset();
        engine = std::make_unique<host::Engine>();
    }
    ~UiTest() override {
        engine.reset();
        host::DeviceScreen::Reset();
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
    }

    // A root canvas; with a reference resolution it scales with the screen.
    host::Canvas* MakeCanvas(const std::string& name = "Canvas", float refWidth = 0,
                             float refHeight = 0, float match = 0) {
        host::GameObject* go = host::GameObject::Create(name);
        if (refWidth > 0) {
            auto* scaler = go->AddComponent<host::CanvasScaler>();
            scaler->SetReferenceResolution({refWidth, refHeight});
            scaler->SetMatchWidthOrHeight(match);
        }
        return go->AddComponent<host::Canvas>();
    }

    // A rect under `parent` with the given anchors, pivot and size.
    host::RectTransform* MakeRect(host::GameObject& parent, const std::string& name,
                                  host::Vector2 anchorMin, host::Vector2 anchorMax,
                                  host::Vector2 sizeDelta, host::Vector2 pivot = {0.5f, 0.5f}) {
        host::GameObject* go = host::GameObject::Create(name, &parent.GetTransform());
        auto* rect = go->AddComponent<host::RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(sizeDelta);
        rect->SetPivot(pivot);
        return rect;
    }

    std::unique_ptr<host::Engine> engine;
};

inline void ExpectRectNear(const host::Rect& actual, const host::Rect& expected,
                           float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace ui_test
