// Rich-text markup: tags become styles, anything that is not a well-formed
// known tag stays literal text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/RichText.h"

namespace {

using host::Color;
using host::TextSpan;
using host::TextStyle;

// The style in force outside any tag. It is both the parser's input and the start of each expected
// style, so a field that no tag touches must come back unchanged.
TextStyle Base() {
    TextStyle s;
    s.size = 20;
    return s;
}
TextStyle Bold() {
    TextStyle s = Base();
    s.bold = true;
    return s;
}
// Replaces all four fields at once, so a caller must also pass the values it wants to keep, such
// as 20 for the base size or {} for no colour.
TextStyle With(TextStyle s, bool bold, bool italic, std::optional<Color> colour, int size) {
    s.bold = bold;
    s.italic = italic;
    s.colour = colour;
    s.size = size;
    return s;
}

struct MarkupCase {
    // Becomes part of the test's name, so it has to be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    std::vector<TextSpan> spans;
};

class RichTextTest : public ::testing::TestWithParam<MarkupCase> {};

// Compares whole lists, so a wrong split, an extra empty span or a wrong order fails as surely as
// a wrong style.
TEST_P(RichTextTest, ParsesIntoStyledSpans) {
    EXPECT_EQ(host::ParseRichText(GetParam().text, Base()), GetParam().spans);
}

const Color kRed{1, 0, 0, 1};
// The alpha byte 80 in hex is 128, and 128 / 255 is about 0.5019608.
const Color kHalfGreen{0, 1, 0, 0.5019608f};

// Each kind of tag keeps its own nesting. In the nested size case the size goes 20, 30, 40 and
// back to 30, and in the overlapping case closing bold leaves italic on for "c". A rejected tag
// does not split the text around it: "a</b>" stays one span. Empty input yields no spans, not one
// empty span.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextTest,
    ::testing::Values(
        MarkupCase{"Plain", "Level 3", {{"Level 3", Base()}}},
        MarkupCase{"Bold", "a <b>b</b> c", {{"a ", Base()}, {"b", Bold()}, {" c", Base()}}},
        MarkupCase{"NestedStyles",
                   "<b>x<i>y</i></b>",
                   {{"x", Bold()}, {"y", With(Base(), true, true, {}, 20)}}},
        MarkupCase{
            "HexColour", "<color=#FF0000>r</color>", {{"r", With(Base(), false, false, kRed, 20)}}},
        MarkupCase{"QuotedHexWithAlpha",
                   "<color=\"#00FF0080\">g</color>",
                   {{"g", With(Base(), false, false, kHalfGreen, 20)}}},
        MarkupCase{
            "NamedColour", "<color=red>r</color>", {{"r", With(Base(), false, false, kRed, 20)}}},
        MarkupCase{"Size",
                   "<size=40>Big</size>!",
                   {{"Big", With(Base(), false, false, {}, 40)}, {"!", Base()}}},
        MarkupCase{"InnerSizeRestoresOuter",
                   "<size=30>a<size=40>b</size>c</size>",
                   {{"a", With(Base(), false, false, {}, 30)},
                    {"b", With(Base(), false, false, {}, 40)},
                    {"c", With(Base(), false, false, {}, 30)}}},
        MarkupCase{"OverlappingTagsCloseTheirOwnKind",
                   "<b>a<i>b</b>c</i>",
                   {{"a", Bold()},
                    {"b", With(Base(), true, true, {}, 20)},
                    {"c", With(Base(), false, true, {}, 20)}}},
        MarkupCase{"UnknownTagIsText", "<u>x</u>", {{"<u>x</u>", Base()}}},
        MarkupCase{
            "BadColourIsText", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", Base()}}},
        MarkupCase{"BadSizeIsText", "<size=-4>x", {{"<size=-4>x", Base()}}},
        MarkupCase{"StrayCloseIsText", "a</b>", {{"a</b>", Base()}}},
        MarkupCase{"UnclosedBracket", "1 < 2 <b", {{"1 < 2 <b", Base()}}},
        MarkupCase{"OpenTagRunsToTheEnd", "<b>rest", {{"rest", Bold()}}},
        MarkupCase{"EmptyText", "", {}}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// The same markup that would give a bold "x" when parsed comes back here as a single span in the
// base style.
TEST(PlainTextSpans, KeepsMarkupAsText) {
    EXPECT_EQ(host::PlainTextSpans("<b>x</b>", Base()),
              (std::vector<TextSpan>{{"<b>x</b>", Base()}}));
}

}  // namespace
