// Assets and resources by path: shared once loaded, typed, and never outside
// their folder.

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/data/Resources.h"
#include "host/data/TestTypes.h"

namespace {

using host::LogCapture;
using host::LogLevel;
using testtypes::Palette;

// Each test gets an engine of its own. As a member it is already built when the constructor body
// calls UseTestData.
class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() { testtypes::UseTestData(); }
    host::Engine engine;
};

TEST_F(AssetsTest, LoadsOnceAndShares) {
    LogCapture log;
    auto palette = host::Assets::Load<Palette>("palettes/Main");
    ASSERT_TRUE(palette);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(host::Assets::Load<Palette>("palettes/Main.json"), palette);
    EXPECT_EQ(palette->Path(), "palettes/Main.json");
    // Still one after loading under two spellings, so the second Load handed out the asset without
    // loading it again.
    EXPECT_EQ(palette->loadedCalls, 1);
    EXPECT_EQ(palette->label, "main palette");
    ASSERT_EQ(palette->colors.size(), 2u);
    EXPECT_EQ(palette->colors[0], host::Color(1, 0, 0, 1));
    // An asset referring to another asset.
    ASSERT_TRUE(palette->fade);
    EXPECT_EQ(palette->fade, host::Assets::Load<host::CurveAsset>("curves/Fade"));
    EXPECT_FLOAT_EQ(palette->fade->curve.Evaluate(0.5f), 0.5f);

    host::Assets::UnloadAll();
    EXPECT_NE(host::Assets::Load<Palette>("palettes/Main"), palette) << "read again after unload";
}

TEST_F(AssetsTest, WrongTypeMissingFileAndSelfReferenceGiveNoAsset) {
    LogCapture log;
    EXPECT_FALSE(host::Assets::Load<host::CurveAsset>("palettes/Main"));
    EXPECT_EQ(log.Count(LogLevel::Error, "palettes/Main.json: the asset is Palette, not Curve"), 1);
    EXPECT_FALSE(host::Assets::Load("palettes/Nope"));
    EXPECT_EQ(log.Count(LogLevel::Error, "palettes/Nope.json: file not found"), 1);

    // A reference back to the asset being loaded costs only that field: fade stays empty and one
    // error is logged, while the palette itself is returned.
    auto loops = host::Assets::Load<Palette>("palettes/SelfRef");
    ASSERT_TRUE(loops) << "the asset loads without the field that loops";
    EXPECT_FALSE(loops->fade);
    EXPECT_EQ(log.Count(LogLevel::Error, "refers to itself"), 1);
}

TEST_F(AssetsTest, PathsThatLeaveTheirFolderAreRefused) {
    // Not all of these lead outside the folder: ./Prefabs/Door and Prefabs//Door would name the
    // door loaded at the end, but only the plain spelling is accepted.
    const char* paths[] = {"../scenes/Nested", "Prefabs/../../x", "/etc/passwd",
                           "C:/Windows/x",     "file://x",        "Prefabs\\Door",
                           "./Prefabs/Door",   "Prefabs//Door",   "",
                           "Prefabs/Door\n"};
    for (const char* path : paths) {
        LogCapture log;
        EXPECT_FALSE(host::Resources::Load(path)) << path;
        EXPECT_FALSE(host::Assets::Load(path)) << path;
        // One refusal from Resources and one from Assets. The capture is new for each path, so
        // earlier refusals do not count.
        EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 2) << path;
    }
    LogCapture log;
    // The plain path loads without an error, which shows that the refusals above depend on the
    // spelling.
    EXPECT_TRUE(host::Resources::Load("Prefabs/Door"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
