/*
 * Checks where VWaySectionGraph puts the label of a section and when it replaces or omits it. Each
 * test fills a provider with sections, adds the graph to a chart scene and renders it, then
 * locates the black label by its bounding box. The centre of the box shows which section the label
 * belongs to, and its width, compared with a separate measurement, shows which text was drawn. One
 * unit of X is one pixel in this scene.
 */
#include "grlib/elements/waysectiongraph.h"

#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/axes/axes.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t LINE = 0x0000ccff;
constexpr std::uint32_t FILL = 0xccffccff;
// Plain RGB for FindColor, unlike the two RGBA values above. Black differs from both the line and
// the fill, so the box found encloses label ink.
constexpr std::uint32_t TEXT = 0x000000;

// Sections with a short label each.
class VShortLabelledData : public VDequeData
{
public:
    void Add(double x, double sizeX, const std::wstring& label, const std::wstring& shortLabel)
    {
        // Both containers grow together, so index i means the same section in each; adding a point
        // by another way would make GetShortLabel throw for it.
        AddPoint(x, sizeX, 0, 0, label, 0);
        shortLabels.push_back(shortLabel);
    }
    std::wstring GetShortLabel(std::size_t i) const override { return shortLabels.at(i); }

private:
    std::vector<std::wstring> shortLabels;
};

double TextWidth(const VElementScene& scene, const std::wstring& text)
{
    VImageContext measure(10, 10);
    SetFont(measure.get(), GetArialFont().get(), scene.axes->GetFontSize());
    cairo_text_extents_t e;
    CairoTextExtents(measure.get(), text, e);
    // The ink width is comparable with the box of coloured pixels; the advance would include side
    // bearings.
    return e.width;
}

} // namespace

// The chart scene: the area spans drawing columns 20 to 219 for X 1000 to 1200, rows 20 to 119.
TEST(WaySectionGraphTest, ASectionWiderThanTheAreaHasItsLabelCentredOnTheVisibleWidth)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VShortLabelledData>();
    // The section runs from 900 to 1400, of which 1000 to 1200 is visible. The visible middle 1100
    // is column 120, whereas the section's own middle 1150 would be column 170.
    data->Add(900, 500, L"EHEH", L"");
    scene.Add(std::make_shared<VWaySectionGraph>(data, scene.axes, LINE, FILL, 0.2, true, true));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox text = FindColor(picture, TEXT);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR((text.left + text.right) / 2.0, 120, 1.5);
    EXPECT_NEAR((text.top + text.bottom) / 2.0, 70, 1.5);
    // The fill covers the whole area, clipped to it.
    EXPECT_EQ(FindColor(picture, 0xccffcc).left, 20);
    // The right edge of the box is exclusive: 20 to 220 are the 200 columns of the area.
    EXPECT_EQ(FindColor(picture, 0xccffcc).right, 220);
    EXPECT_TRUE(MatchesGolden(picture, "waysectionwide.png", TEXT_PICTURE));
}

struct VNarrowCase
{
    const wchar_t* name;
    // Passed as the last argument of the graph; it decides whether a label that does not fit gives
    // way to the short one.
    bool shortLabels;
    std::wstring shortLabel;
    // The text expected, none when empty.
    std::wstring shown;
};

class WaySectionNarrowTest : public ::testing::TestWithParam<VNarrowCase>
{
};

// A section of 10 pixels from X 1050: drawing columns 70 to 80, too narrow for its label.
TEST_P(WaySectionNarrowTest, ALabelTooWideForItsSectionFollowsTheShortLabelRules)
{
    VElementScene scene(CHART_SCENE);
    const std::wstring label = L"EHEHEH";
    auto data = std::make_shared<VShortLabelledData>();
    data->Add(1050, 10, label, GetParam().shortLabel);
    // Without this the full label might fit into the 10 pixels, and the short label rules would
    // never come into play.
    ASSERT_GT(TextWidth(scene, label), 10);
    scene.Add(std::make_shared<VWaySectionGraph>(data, scene.axes, LINE, FILL, 0.2, true, GetParam().shortLabels));
    const VInkBox text = FindColor(RenderPicture(scene.drawing), TEXT);
    if (GetParam().shown.empty())
    {
        EXPECT_TRUE(text.IsEmpty());
        return;
    }
    ASSERT_FALSE(text.IsEmpty());
    // The width tells the candidates apart: E, EHEH and EHEHEH measure differently. The middle
    // must be column 75 even where the full label sticks out on both sides.
    EXPECT_NEAR(text.right - text.left, TextWidth(scene, GetParam().shown), 1.5);
    EXPECT_NEAR((text.left + text.right) / 2.0, 75, 1.5);
}

// With short labels allowed, an empty or too wide one leaves the section blank and a fitting one
// is shown. With them disallowed, the full label is drawn although it overflows.
INSTANTIATE_TEST_SUITE_P(Rules, WaySectionNarrowTest,
                         ::testing::Values(VNarrowCase{L"EmptyShortLabel", true, L"", L""},
                                           VNarrowCase{L"FittingShortLabel", true, L"E", L"E"},
                                           VNarrowCase{L"ShortLabelTooWide", true, L"EHEH", L""},
                                           VNarrowCase{L"ShortLabelsNotAllowed", false, L"", L"EHEHEH"}),
                         [](const auto& info) {
                             const std::wstring name = info.param.name;
                             // Copying character by character is right for ASCII names, which
                             // GoogleTest needs here anyway: letters, digits and underscores.
                             return std::string(name.begin(), name.end());
                         });

TEST(WaySectionGraphTest, SectionsOutsideTheAreaAreSkippedAndAShortLabelOverflowsNothing)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VShortLabelledData>();
    // The first two sections, 800 to 900 and 1250 to 1350, miss the visible range 1000 to 1200.
    // The third is visible but too narrow, and its short label is empty.
    data->Add(800, 100, L"EH", L"");
    data->Add(1250, 100, L"EH", L"");
    data->Add(1050, 10, L"EHEHEH", L"");
    data->Add(1100, 80, L"EH", L"");
    scene.Add(std::make_shared<VWaySectionGraph>(data, scene.axes, LINE, FILL, 0.2, true, true));
    const VTestPicture picture = RenderPicture(scene.drawing);
    // The box encloses black pixels wherever they are, so a stray label of another section would
    // widen it or shift its middle from 160, the column of X 1140.
    const VInkBox text = FindColor(picture, TEXT);
    // Only the label of the last section, centred on it.
    EXPECT_NEAR((text.left + text.right) / 2.0, 160, 1.5);
    EXPECT_NEAR(text.right - text.left, TextWidth(scene, L"EH"), 1.5);
    EXPECT_TRUE(MatchesGolden(picture, "waysectionshort.png", TEXT_PICTURE));
}
