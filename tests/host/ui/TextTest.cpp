// Text layout with a real font: wrapping, alignment, truncation and best fit;
// the fallback measure when the font file is missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "UiTestRig.h"
#include "host/core/Log.h"
#include "host/ui/Font.h"
#include "host/ui/Text.h"
#include "host/ui/TextLayout.h"

namespace {

using host::TextAnchor;

class TextTest : public ui_test::UiTest {
protected:
    // Each call builds its own canvas. The layout update gives the label's rect its size before
    // the label is returned, and wrapping and best fit depend on that size. Settings changed
    // afterwards are picked up by the next call to Layout.
    host::Text* MakeText(const std::string& text, host::Vector2 size, int fontSize) {
        host::Canvas* canvas = MakeCanvas();
        auto* rect = MakeRect(canvas->GetGameObject(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, size);
        auto* label = rect->GetGameObject().AddComponent<host::Text>();
        label->SetText(text);
        label->SetFontSize(fontSize);
        canvas->UpdateLayout();
        return label;
    }
};

TEST_F(TextTest, TheShippedFontMeasuresWiderTextWider) {
    const host::Font& font = *host::Font::Default();
    // Has to hold first, because widths are also estimated when no face opens, and the checks
    // below would then say nothing about the real font.
    ASSERT_NE(font.Face(20, false, false), nullptr) << "the shipped font opens";
    const float narrow = font.MeasureWidth("iii", 20, false, false);
    const float wide = font.MeasureWidth("WWW", 20, false, false);
    EXPECT_GT(wide, narrow * 2);
    // Twice the size should give about twice the width; 1.8 leaves room for widths that do not
    // scale exactly.
    EXPECT_GT(font.MeasureWidth("WWW", 40, false, false), wide * 1.8f);
    EXPECT_GE(font.MeasureWidth("WWW", 20, true, false), wide) << "bold is not narrower";
}

TEST_F(TextTest, WrapsAtSpacesAndAlignsEachLine) {
    host::Text* label = MakeText("one two three four five six", {150, 400}, 24);
    label->SetAlignment(TextAnchor::UpperCenter);
    const host::TextLayoutResult& layout = label->Layout();
    // With a single line the loop below would not test wrapping at all.
    ASSERT_GT(layout.lineCount, 1);
    const host::Rect r = label->GetRectTransform().LocalRect();
    for (const host::TextRun& run : layout.runs) {
        EXPECT_GE(run.origin.x, r.x - 0.5f);
        EXPECT_LE(run.origin.x + run.width, r.x + r.width + 0.5f) << run.text;
        EXPECT_NE(run.text.front(), ' ') << "wrapped lines start at a word";
        // The text has one style, so each run is a whole line and the run's centre is the line's
        // centre. With mixed styles a line would hold several runs and this check would not apply.
        const float centre = run.origin.x + run.width / 2;
        EXPECT_NEAR(centre, r.x + r.width / 2, 0.5f) << "single-style lines are centred";
    }
    // A run's origin is at its top and y grows upwards, so the top of the rect is r.y + r.height.
    EXPECT_NEAR(layout.runs.front().origin.y, r.y + r.height, 0.5f)
        << "the first line is at the top";
}

TEST_F(TextTest, TruncationDropsLinesBelowTheRect) {
    host::Text* label = MakeText("a\nb\nc\nd\ne\nf", {100, 70}, 24);
    const host::TextLayoutResult& truncated = label->Layout();
    EXPECT_FALSE(truncated.fits);
    // A height of 70 has room for two lines at size 24 but not for a third. The dropped lines are
    // also why `fits` is false.
    EXPECT_EQ(truncated.lineCount, 2);
    label->SetVerticalOverflow(host::VerticalWrapMode::Overflow);
    EXPECT_EQ(label->Layout().lineCount, 6) << "the layout follows a changed setting";
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits) {
    host::Text* label = MakeText("A longer message that needs several lines", {300, 120}, 14);
    label->SetBestFit(true);
    label->SetMinSize(8);
    label->SetMaxSize(60);
    const int size = label->ResolvedFontSize();
    // A result strictly between the limits shows that the rect decided the size, not the minimum
    // or the maximum.
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 60);
    EXPECT_TRUE(label->Layout().fits);

    // One size up no longer fits: `size` is the largest.
    host::TextLayoutSettings settings;
    settings.rect = label->GetRectTransform().LocalRect();
    // Lays out the same text in the same rect with only the size raised by one.
    EXPECT_FALSE(host::LayoutText(label->Spans(size + 1), label->UsedFont(), settings).fits);
}

TEST_F(TextTest, BestFitStopsAtTheLargestSizeForShortText) {
    host::Text* label = MakeText("OK", {300, 120}, 14);
    label->SetBestFit(true);
    label->SetMinSize(10);
    label->SetMaxSize(40);
    // The short text would fit at a larger size too, so the maximum decides, and the font size of
    // 14 set above is not used.
    EXPECT_EQ(label->ResolvedFontSize(), 40);
}

TEST_F(TextTest, RichRunsKeepTheirSizesOnOneBaseline) {
    host::Text* label = MakeText("small <size=40>BIG</size>", {400, 100}, 20);
    const auto& runs = label->Layout().runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].style.size, 40);
    const host::Font& font = label->UsedFont();
    // The baseline lies one ascent below a run's origin. The bigger run therefore starts higher,
    // by the difference between the two ascents, and subtracting each run's own ascent must give
    // the same y.
    EXPECT_NEAR(runs[0].origin.y - font.Ascent(20), runs[1].origin.y - font.Ascent(40), 0.01f);
    label->SetSupportRichText(false);
    // "small " is six characters long, so the unparsed tag begins at index 6.
    EXPECT_EQ(label->Layout().runs.front().text.find("<size"), 6u) << "markup shown as text";
}

TEST_F(TextTest, AMissingFontFileIsLoggedAndTextIsStillMeasured) {
    // Capturing starts before the font is first used, since the error is logged on that use.
    host::LogCapture log;
    host::Font font;
    font.regular = "fonts/NoSuchFont.ttf";
    EXPECT_GT(font.MeasureWidth("abc", 20, false, false), 0);
    EXPECT_GT(font.LineHeight(20), 0);
    // Both the width and the line height were asked for above, yet the missing file is reported a
    // single time.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "NoSuchFont"), 1) << "logged once";
}

// Without the font library every face fails to open. It is tried once, in a fresh process
// (the library is opened once per process), and each size is measured by estimate.
TEST(TextWithoutFontLibraryTest, TheFailureIsLoggedOnceAndTextsAreStillMeasured) {
    // This style runs the test program again for the child instead of only forking, so the child
    // does not inherit a library that an earlier test has opened.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks made in the child do not reach the parent's results. The child therefore prints its
    // findings to stderr, and the parent matches that text and the exit code.
    EXPECT_EXIT(
        {
            ::setenv("GATEHOP_SDL_TTF_LIBRARY", "libgatehop-absent.so.0", 1);
            host::LogCapture log;
            const host::Font& font = *host::Font::Default();
            float last = 0;
            bool growing = true;
            for (int size : {12, 20, 32, 48}) {
                const float width = font.MeasureWidth("abc", size, false, false);
                // Stays true only if each width is larger than the one before, starting above 0,
                // so an estimate that ignored the size would end with growing=0.
                growing = growing && width > last;
                last = width;
            }
            const int errors = log.Count(host::LogLevel::Error, "font library could not start");
            std::fprintf(stderr, "errors=%d growing=%d\n", errors, growing ? 1 : 0);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "errors=1 growing=1");
}

}  // namespace
