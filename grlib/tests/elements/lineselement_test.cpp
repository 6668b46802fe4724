/*
 * Renders VLinesElement in a small chart scene and measures the ink, with expected columns and
 * rows worked out from the scene's scale. The parameterised test splits the picture at row 64: the
 * line with its ticks lies below, the label above. The other tests cover items outside the area, a
 * golden picture together with the words of the PDF, and null arguments. Each test builds its own
 * scene, so no state passes between them.
 */
#include "grlib/elements/lineselement.h"

#include "grlib/axes/axes.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

namespace {

// The chart scene: the area spans drawing columns 20 to 219 for X 1000 to 1200 (X 1 unit a
// pixel, 50 pixels a cm), rows 20 to 119. The middle line is row 70 and the ticks reach 5 pixels
// (0.1 cm) above and below it; labels stand on row 65, so everything above row 64 is text.
struct VLineCase
{
    const char* name;
    double x;
    double length;
    bool reversed;
    std::wstring label;
    // The columns of the two ticks; the label's centre column, none when negative.
    int tickLeft;
    int tickRight;
    double labelCentre;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of VLineCase.
void PrintTo(const VLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlanLineTest : public ::testing::TestWithParam<VLineCase>
{
};

TEST_P(PlanLineTest, TheLineHasItsTicksAndALabelOnlyWhereItFits)
{
    const VLineCase& c = GetParam();
    VElementScene scene(CHART_SCENE);
    scene.axes->SetReverseX(c.reversed);
    scene.Add(std::make_shared<VLinesElement>(MakeTrackItems({{c.x, c.length, 0, c.label}}), scene.axes));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox line = FindInk(picture, 0, 64, 240, 140);
    ASSERT_FALSE(line.IsEmpty());
    EXPECT_NEAR(line.top, 65, 1);
    EXPECT_NEAR(line.bottom, 76, 1);
    // The right edge of an ink box is one past the last inked column, hence the + 1. Clipping at
    // the left: a tick at -30 gives max(20, -30) = 20.
    EXPECT_NEAR(line.left, std::max(20, c.tickLeft), 1);
    EXPECT_NEAR(line.right, std::min(220, c.tickRight + 1), 1);
    for (const int tick : {c.tickLeft, c.tickRight})
        if (tick >= 20 && tick < 220)
        {
            // Rows 65-66 and 74-75 lie clear of the line on row 70, so ink counted here belongs to
            // the tick.
            EXPECT_GT(CountColor(picture, 0x000000, tick - 1, 65, tick + 2, 67), 0) << tick;
            EXPECT_GT(CountColor(picture, 0x000000, tick - 1, 74, tick + 2, 76), 0) << tick;
        }
    const VInkBox text = FindInk(picture, 0, 0, 240, 64);
    if (c.labelCentre < 0)
    {
        EXPECT_TRUE(text.IsEmpty());
        return;
    }
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR((text.left + text.right) / 2.0, c.labelCentre, 1.5);
    // The full measured width shows that the label is not cut at either end.
    EXPECT_NEAR(text.right - text.left, MeasureTextWidth(*scene.axes, GetArialFont(), c.label), 1.5);
}

// Unreversed, column = 20 + X - 1000, so X 950 gives -30. The label is centred on the visible
// part: (20 + 70) / 2 = 45.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlanLineTest,
    ::testing::Values(VLineCase{"Inside", 1040, 100, false, L"EH", 60, 160, 110},
                      // 10 pixels, narrower than its label.
                      VLineCase{"LabelWiderThanTheLine", 1100, 10, false, L"EHEHEH", 120, 130, -1},
                      // Visible on columns 20 to 70.
                      VLineCase{"StartsLeftOfTheArea", 950, 100, false, L"EH", -30, 70, 45},
                      VLineCase{"EndsRightOfTheArea", 1150, 100, false, L"EH", 170, 270, 195},
                      // X 1020 .. 1120 reversed lies on columns 200 .. 100.
                      VLineCase{"Reversed", 1020, 100, true, L"EH", 100, 200, 150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinesElementTest, LinesOutsideTheAreaAndAnEmptyProviderDrawNothing)
{
    // The first item starts 10 units right of the area; the second ends at X 999, one pixel short
    // of its left edge.
    for (const auto& items : {std::vector<VTrackItem>{}, std::vector<VTrackItem>{{1210, 50, 0, L"EH"}, {900, 99, 0, L"EH"}}})
    {
        VElementScene scene(CHART_SCENE);
        scene.Add(std::make_shared<VLinesElement>(MakeTrackItems(items), scene.axes));
        const VInkBox b = FindInk(RenderPicture(scene.drawing));
        EXPECT_TRUE(b.IsEmpty()) << items.size() << " " << b.left << " " << b.top << " " << b.right << " " << b.bottom;
    }
}

TEST(LinesElementTest, APlanOfLinesMatchesItsGoldenAndItsLabelsAreTexts)
{
    VElementScene scene(CHART_SCENE);
    // The second line is 8 pixels long, too narrow for its label, so its word is absent from the
    // PDF below.
    scene.Add(std::make_shared<VLinesElement>(
        MakeTrackItems({{960, 80, 0, L"П1"}, {1060, 8, 0, L"П2"}, {1090, 100, 0, L"П3"}}), scene.axes));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "planlines.png", EXACT_PICTURE));
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"П1", L"П3"}));
}

TEST(LinesElementTest, ANullProviderOrAxesIsRefused)
{
    VElementScene scene(CHART_SCENE);
    EXPECT_TRUE(StartsWith(ErrorText([&] { VLinesElement(nullptr, scene.axes); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VLinesElement(MakeTrackItems({}), nullptr); }), "Null pointer ["));
}

} // namespace
