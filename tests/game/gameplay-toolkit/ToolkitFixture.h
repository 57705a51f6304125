#pragma once
// A fresh engine per test with the host's and the toolkit's types registered
// and a temporary folder as the assets root, into which a test writes the
// scenes and templates it needs. Splines are built on inactive objects and
// then switched on, so their creation sees the points as a file would give them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/gameplay-toolkit/GameplayToolkitTypes.h"
#include "game/gameplay-toolkit/Spline.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace toolkit_test {

using host::Vector3;
using Mode = OBGameplay::Spline::BezierControlPointMode;

// Near on every axis.
inline ::testing::AssertionResult VecNear(Vector3 actual, Vector3 expected, float tolerance) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
           << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class ToolkitTest : public ::testing::Test {
protected:
    ToolkitTest() {
        host::RegisterHostTypes();
        OBGameplay::RegisterGameplayToolkitTypes();
        host::SetAssetsRoot(dir.Path());
    }
    ~ToolkitTest() override { host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR); }

    // Writes `text` to `relative` under the assets root.
    void WriteAsset(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A template under resources/<path>.json with one root object.
    void WriteTemplate(const std::string& path, const std::string& object) {
        WriteAsset("resources/" + path + ".json", R"({"objects": [)" + object + "]}");
    }

    // A spline on a new object, created with the given data as if read from a file.
    OBGameplay::Spline* MakeSpline(std::vector<Vector3> points, std::vector<Mode> modes,
                                   bool loop = false, const std::string& name = "Path") {
        host::GameObject* go = engine.CreateGameObject(name);
        go->SetActive(false);
        auto* spline = go->AddComponent<OBGameplay::Spline>();
        spline->SetPoints(std::move(points));
        spline->SetModes(std::move(modes));
        if (loop)
            spline->SetLoop(true);
        go->SetActive(true);
        return spline;
    }
    // The default spline: one straight curve from (1, 0, 0) to (4, 0, 0).
    OBGameplay::Spline* MakeResetSpline() {
        OBGameplay::Spline* spline = MakeSpline({}, {});
        spline->Reset();
        return spline;
    }

    void Frames(int n, float dt = 1.0f / 60.0f) { testing_support::RunFrames(engine, n, dt); }

    testing_support::TempDir dir;
    host::Engine engine;
    host::SceneManager& scenes = *engine.Scenes();
};

}  // namespace toolkit_test
