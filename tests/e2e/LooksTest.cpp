// How the game looks, drawn headless by the real renderer and checked by
// rules on the pictures: the saw shows teeth that turn and the spike its
// spikes, gates show posts and a seam, the taken flag leaves pole and all,
// the retry button is a whole circle, the backdrop runs from light to dark,
// and a death shakes the picture (unless the player asked for reduced
// motion) without moving the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "e2e/SessionSteps.h"
#include "game/core-gameplay/CameraShake.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/Gate.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/palettes/ProjectPaletteManager.h"
#include "game/framework/save/FrameworkBuckets.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/anim/Animator.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/data/Instantiate.h"
#include "host/data/Resources.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace {

constexpr int kSecond = 60;

std::filesystem::path ShotDir() {
    auto dir = std::filesystem::path(GATEHOP_BINARY_PATH).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

int Luma(host::Pixel p) {
    return (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
}

// The hazards' red (lit or not), told apart from every palette's backdrop.
bool HazardRed(host::Pixel p) {
    return p.r > 140 && p.r > p.g + 80 && p.r > p.b + 60;
}

// The retry button's yellow.
bool Yellow(host::Pixel p) {
    return p.r > 200 && p.g > 170 && p.b < 150;
}

class LooksTest : public ::testing::Test {
protected:
    void Boot() {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        session = std::make_unique<gatehop::GameSession>(config);
        ASSERT_TRUE(e2e::StepUntil(
            *session, [&] { return Game().CurrentCharacter() && OpenGate() != nullptr; }, 30))
            << "no gate opened after the boot";
    }
    void TearDown() override {
        session.reset();
        errors.Check();
    }

    host::Engine& Engine() { return session->GetEngine(); }
    GameManager& Game() { return *GameManager::ExistingInstance(); }
    host::Camera& MainCamera() { return *host::Camera::Main(); }
    void Frames(int n) { e2e::StepFrames(*session, n); }
    std::string TopScreen() {
        const auto& paths =
            OBUserInterface::ScreenManager::ExistingInstance()->GetScreenStackPaths();
        return paths.empty() ? "" : paths.back();
    }
    Gate* OpenGate() {
        for (Gate* g : Engine().FindObjectsOfType<Gate>())
            if (!g->Closed())
                return g;
        return nullptr;
    }

    // Draws the frame, saves it under `name` and keeps the pixels.
    const host::HeadlessSurface& Screenshot(const std::string& name) {
        surface = std::make_unique<host::HeadlessSurface>(session->Width(), session->Height());
        host::FrameRenderer renderer(surface->Renderer());
        renderer.Render(Engine(), session->Width(), session->Height());
        std::string error;
        EXPECT_TRUE(surface->SavePng(ShotDir() / name, &error)) << error;
        return *surface;
    }
    // The pixel (from the top left) where a world point is drawn.
    host::Pixel PixelAt(host::Vector3 world) const {
        const host::Vector3 s = host::Camera::Main()->WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x), y = surface->Height() - 1 - static_cast<int>(s.y);
        return surface->At(std::clamp(x, 0, surface->Width() - 1),
                           std::clamp(y, 0, surface->Height() - 1));
    }
    // Whether `is` holds along a circle of `radius` world units about `centre`,
    // at `samples` evenly spaced angles.
    std::vector<bool> Ring(host::Vector3 centre, float radius, int samples,
                           const std::function<bool(host::Pixel)>& is) const {
        std::vector<bool> out;
        for (int i = 0; i < samples; ++i) {
            const float a = 2.0f * host::Mathf::PI * static_cast<float>(i) / samples;
            out.push_back(
                is(PixelAt(centre + host::Vector3{radius * std::cos(a), radius * std::sin(a), 0})));
        }
        return out;
    }
    // Runs of true around a closed ring, of at least `shortest` samples (a
    // lone pixel of an anti-aliased edge is no tooth).
    static int Arcs(const std::vector<bool>& ring, int shortest = 3) {
        const size_t n = ring.size();
        size_t start = 0;
        while (start < n && ring[start])
            ++start;
        if (start == n)
            return 0;  // all true: one solid band, no arcs
        int arcs = 0, run = 0;
        for (size_t k = 1; k <= n; ++k) {
            if (ring[(start + k) % n]) {
                ++run;
            } else {
                arcs += run >= shortest ? 1 : 0;
                run = 0;
            }
        }
        return arcs;
    }
    // A copy of a gameplay template placed at `position` in the running game.
    host::GameObject* Place(const std::string& path, host::Vector3 position) {
        host::GameObject* prototype = host::Resources::Load(path);
        EXPECT_NE(prototype, nullptr) << path;
        if (!prototype)
            return nullptr;
        host::GameObject* copy = host::Instantiate(*prototype);
        copy->GetTransform().SetPosition(position);
        return copy;
    }
    // A point in the open sky of the view, away from the animal and the gates.
    host::Vector3 Sky(float dx) {
        const host::Vector3 cam = MainCamera().GetTransform().Position();
        return {cam.x + dx, cam.y - 1.25f, 0};
    }

    e2e::ErrorWatch errors;  // first, so that it outlives the session
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    std::unique_ptr<host::HeadlessSurface> surface;
};

TEST_F(LooksTest, TheSawShowsTwelveTeethThatTurn) {
    Boot();
    const host::Vector3 at = Sky(-1.5f);
    ASSERT_NE(Place("Prefabs/Gameplay/Saw", at), nullptr);
    Frames(1);
    Screenshot("saw.png");
    // Between the gullets (0.44) and the tips (0.6) the ring crosses each tooth once.
    const std::vector<bool> before = Ring(at, 0.53f, 720, HazardRed);
    EXPECT_EQ(Arcs(before), 12) << "one red arc per tooth";
    const std::vector<bool> blade = Ring(at, 0.4f, 90, HazardRed);
    EXPECT_TRUE(std::all_of(blade.begin(), blade.end(), [](bool b) { return b; }))
        << "a solid blade inside the teeth";
    EXPECT_EQ(Arcs(Ring(at, 0.7f, 360, HazardRed)), 0) << "nothing red beyond the tips";
    EXPECT_FALSE(HazardRed(PixelAt(at))) << "the lighter ring and the bolt at the centre";

    Frames(kSecond / 4);  // 20 degrees: two thirds of a tooth
    Screenshot("saw-turned.png");
    const std::vector<bool> after = Ring(at, 0.53f, 720, HazardRed);
    EXPECT_EQ(Arcs(after), 12);
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    EXPECT_GT(changed, 720 / 5) << "the teeth turned";
}

TEST_F(LooksTest, TheSpikedBallShowsItsSpikesAroundItsOutline) {
    Boot();
    const host::Vector3 at = Sky(1.5f);
    ASSERT_NE(Place("Prefabs/Gameplay/Spike", at), nullptr);
    Frames(1);
    Screenshot("spike.png");
    EXPECT_TRUE(HazardRed(PixelAt(at))) << "the ball";
    const int spikes = Arcs(Ring(at, 0.4f, 720, HazardRed));
    EXPECT_GE(spikes, 8) << "the spikes in the picture's plane at least";
    EXPECT_LE(spikes, 14);
    EXPECT_EQ(Arcs(Ring(at, 0.56f, 360, HazardRed)), 0) << "nothing beyond the tips";
}

TEST_F(LooksTest, GatesShowPostsAtTheirEndsAndASeamWhereTheDoorsMeet) {
    Boot();
    // The open gate above the animal, closed at once: a closed gate in full view.
    Gate* gate = OpenGate();
    ASSERT_NE(gate, nullptr);
    gate->Close(false);
    Frames(1);
    Screenshot("gate.png");
    const host::Vector3 c = gate->GetTransform().Position();
    const host::Pixel sky = PixelAt(c + host::Vector3{0, 1.2f, 0});
    // The posts stand out above the doors at both outer ends, alike.
    for (float side : {-1.0f, 1.0f}) {
        const host::Pixel post = PixelAt(c + host::Vector3{side * 2.35f, 0.36f, 0});
        EXPECT_GT(std::abs(Luma(post) - Luma(sky)), 25) << "a post at side " << side;
    }
    EXPECT_NEAR(Luma(PixelAt(c + host::Vector3{-2.35f, 0.36f, 0})),
                Luma(PixelAt(c + host::Vector3{2.35f, 0.36f, 0})), 3);
    // Between the posts and above the doors: open sky.
    EXPECT_NEAR(Luma(PixelAt(c + host::Vector3{1.5f, 0.36f, 0})), Luma(sky), 12);
    // The seam: the bevelled ends of both doors draw a darker line between them.
    const int door = Luma(PixelAt(c + host::Vector3{-0.8f, -0.05f, 0}));
    EXPECT_NEAR(door, Luma(PixelAt(c + host::Vector3{0.8f, -0.05f, 0})), 3);
    EXPECT_LT(Luma(PixelAt(c + host::Vector3{-0.03f, -0.05f, 0})), door - 12) << "left of it";
    EXPECT_LT(Luma(PixelAt(c + host::Vector3{0.03f, -0.05f, 0})), door - 12) << "right of it";
}

TEST_F(LooksTest, TheTakenFlagLeavesWithItsPoleAndItsObjectsStay) {
    Boot();
    host::GameObject* flag = nullptr;
    for (Gate* g : Engine().FindObjectsOfType<Gate>())
        if (g->IsEndOfLevel())
            flag = &g->GetTransform().Find("Flag")->GetGameObject();
    ASSERT_NE(flag, nullptr) << "the level's last gate carries the flag";
    ASSERT_TRUE(flag->ActiveInHierarchy());
    host::Transform* pole = flag->GetTransform().Find("Pole");
    host::Transform* cloth = flag->GetTransform().Find("Cloth");
    ASSERT_TRUE(pole && cloth);
    EXPECT_EQ(pole->LocalScale().y, 1.0f);
    const host::Vector3 poleAt = pole->Position();
    flag->GetComponent<host::Animator>()->Play("Hide");
    Frames(kSecond / 2);
    EXPECT_NEAR(pole->LocalScale().y, 0.0f, 1e-4f) << "the pole is gone";
    EXPECT_NEAR(pole->LocalScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(cloth->LocalScale().x, 0.0f, 1e-4f) << "and the cloth with it";
    // Only scales change: every object stays where and as it was, so a run's
    // record of objects and positions is the same as before.
    EXPECT_TRUE(pole->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(pole->Position(), poleAt);
}

TEST_F(LooksTest, TheRetryButtonIsAWholeCircleAndTheTextsHaveAShadow) {
    Boot();
    Game().CurrentCharacter()->Squished();
    ASSERT_TRUE(e2e::StepUntil(
        *session, [&] { return TopScreen() == "Prefabs/Screens/GameOverScreen"; }, kSecond));
    Frames(kSecond);
    const host::HeadlessSurface& shot = Screenshot("game-over-retry.png");
    // The button's extent, found in the picture itself.
    int top = shot.Height(), bottom = -1, left = shot.Width(), right = -1;
    for (int y = shot.Height() / 2; y < shot.Height() * 3 / 4; ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (Yellow(shot.At(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(bottom, top) << "no retry button";
    const float h = static_cast<float>(bottom - top + 1), w = static_cast<float>(right - left + 1);
    EXPECT_NEAR(w, h, 2.0f) << "as wide as tall";
    EXPECT_GT(h, 100.0f);
    // Each row spans the circle's chord there: a disc cut flat at its sides
    // or its foot spans nearly its full width on the rows by the cut.
    const float r = h * 0.5f, cy = top + r, cx = left + w * 0.5f;
    for (int y = top; y <= bottom; ++y) {
        int l = shot.Width(), rr = -1;
        for (int x = left; x <= right; ++x)
            if (Yellow(shot.At(x, y))) {
                l = std::min(l, x);
                rr = std::max(rr, x);
            }
        const float dy = (y + 0.5f - cy) / r;
        const float chord = 2 * r * std::sqrt(std::max(0.0f, 1 - dy * dy));
        EXPECT_NEAR(static_cast<float>(rr - l + 1), chord, 5.0f) << "row " << y;
        EXPECT_NEAR((l + rr + 1) * 0.5f, cx, 1.5f) << "row " << y << " is centred";
    }
    // The texts read over anything: dark shadow pixels hug the white subtitle
    // and hint, darker than the dimmed backdrop around them.
    const host::Pixel dimmed = shot.At(10, 40);
    int shaded = 0;
    for (int y = shot.Height() / 2 + 200; y < shot.Height() / 2 + 300; ++y)
        for (int x = 0; x < shot.Width(); ++x)
            shaded += Luma(shot.At(x, y)) < Luma(dimmed) - 8 ? 1 : 0;
    EXPECT_GT(shaded, 2000) << "the hint's shadow";
}

TEST_F(LooksTest, TheBackdropRunsFromLightAboveToDarkBelowAboutThePaletteColour) {
    Boot();
    const host::Color palette = ProjectPaletteManager::ExistingInstance()
                                    ->GetPalette(OBGameplay::GameProgressManager::CurrentLevel())
                                    ->backgroundColour;
    EXPECT_GT(MainCamera().BackgroundGradient(), 0.05f) << "the palette's gradient";
    const host::HeadlessSurface& shot = Screenshot("backdrop.png");
    // The median of a row ignores the clouds, stars and gates that cross it.
    auto median = [&](int y) {
        std::vector<int> l;
        for (int x = 0; x < shot.Width(); ++x)
            l.push_back(Luma(shot.At(x, y)));
        std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
        return l[l.size() / 2];
    };
    const int top = median(4), upper = median(shot.Height() / 4), bottom = median(990);
    EXPECT_GT(top, upper + 4);
    EXPECT_GT(upper, bottom + 8);
    const host::Pixel p{static_cast<uint8_t>(palette.r * 255),
                        static_cast<uint8_t>(palette.g * 255),
                        static_cast<uint8_t>(palette.b * 255), 255};
    EXPECT_NEAR(median(shot.Height() / 2), Luma(p), 8) << "the palette's colour in the middle";

    // A completed level fades the gradient to the next palette's with the colour.
    const float before = MainCamera().BackgroundGradient();
    Game().LevelComplete();
    Frames(kSecond * 3 / 2);
    const float after = ProjectPaletteManager::ExistingInstance()
                            ->GetPalette(OBGameplay::GameProgressManager::CurrentLevel())
                            ->backgroundGradient;
    ASSERT_NE(before, after) << "neighbouring palettes differ";
    EXPECT_EQ(MainCamera().BackgroundGradient(), after);
}

struct ShakeCase {
    const char* name;
    int reducedMotion;
    bool shakes;
};

class DeathShakeTest : public LooksTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(DeathShakeTest, ADeathShakesThePictureOnlyAndOnlyWhenMotionIsWelcome) {
    Boot();
    Obran::SetInt(OBCore::BucketDevice::REDUCED_MOTION, GetParam().reducedMotion);
    Frames(5);
    const host::Vector3 camera = MainCamera().GetTransform().Position();
    Game().CurrentCharacter()->Squished();
    float largest = 0;
    int moved = 0;
    for (int i = 0; i < kSecond / 2; ++i) {
        Frames(1);
        const float m = MainCamera().ViewOffset().Magnitude();
        largest = std::max(largest, m);
        moved += m > 0 ? 1 : 0;
        EXPECT_EQ(MainCamera().GetTransform().Position(), camera) << "the camera itself stays";
    }
    if (GetParam().shakes) {
        EXPECT_GT(largest, 0.05f);
        EXPECT_LE(largest, CameraShake::AMPLITUDE * 1.2f);
        EXPECT_LE(moved, static_cast<int>(CameraShake::DURATION_SECONDS * kSecond) + 1) << "short";
    } else {
        EXPECT_EQ(largest, 0.0f);
    }
    EXPECT_EQ(MainCamera().ViewOffset(), host::Vector3()) << "over before the game-over screen";
}

INSTANTIATE_TEST_SUITE_P(Settings, DeathShakeTest,
                         ::testing::Values(ShakeCase{"Default", 0, true},
                                           ShakeCase{"ReducedMotion", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
