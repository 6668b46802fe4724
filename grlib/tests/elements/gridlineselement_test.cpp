#include "grlib/elements/gridlineselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 50 pixels per centimetre.
constexpr double DPI_50 = 127;
constexpr int LEFT = 40;
constexpr int TOP = 20;

// The pixel positions of the one-pixel lines whose ink lies between the rows (or columns) of the
// area's left (top) edge: a line on the pixel edge x fills the pixel column x - 1 when drawn
// without antialiasing.
std::vector<int> LinesAt(const std::vector<int>& inked, int areaEdge)
{
    std::vector<int> lines;
    for (int c : inked)
        lines.push_back(c + 1 - areaEdge);
    return lines;
}

} // namespace

TEST(GridLinesTest, StepIsHalfAUnitUpToTwoCentimetres)
{
    EXPECT_EQ(GetGridStep(2, 1), 0.5);
    EXPECT_EQ(GetGridStep(2.01, 1), 1);
    EXPECT_EQ(GetGridStep(20, 10), 5);
    EXPECT_EQ(GetGridStep(20.5, 10), 10);
    EXPECT_STREQ(GetGridLabelFormat(10), L"%0.2f");
    EXPECT_STREQ(GetGridLabelFormat(10.001), L"%0.1f");
}

TEST(GridLinesTest, AnAreaTwoCentimetresWideHasLinesEveryHalfCentimetre)
{
    struct Case
    {
        double width;
        std::vector<int> columns;
    };
    // 2 cm: 0.5, 1 and 1.5; 2.02 cm: 1 and 2. The zero line on the left edge is not drawn.
    const Case cases[] = {{100, {25, 50, 75}}, {101, {50, 100}}};
    for (const auto& c : cases)
    {
        VElementScene scene(200, 140, LEFT, TOP, c.width, 100, DPI_50);
        scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, false));
        const VTestPicture picture = scene.Render();
        EXPECT_EQ(LinesAt(InkedColumns(picture, TOP, TOP + 100), LEFT), c.columns) << c.width;
    }
}

TEST(GridLinesTest, ASpanOfTenUnitsIsLabelledWithTwoDecimalsAndALongerOneWithOne)
{
    struct Case
    {
        double size;
        std::vector<std::wstring> labels;
    };
    // At 5 units per cm: 2 cm show 10 units in steps of 2.5; 2.02 cm show 10.1 units in steps of 5.
    // X: the lines right of the zero line on the left edge; Y: from -5 at the bottom to 5 at the top.
    const Case cases[] = {
        {100, {L"-2.50", L"-5.00", L"0", L"2.50", L"2.50", L"5.00", L"5.00", L"7.50"}},
        {101, {L"-5.0", L"0", L"10.0", L"5.0", L"5.0"}},
    };
    for (const auto& c : cases)
    {
        VElementScene scene(260, 200, LEFT, TOP, c.size, c.size, DPI_50);
        scene.axes->SetScaleX(5);
        scene.axes->SetScaleY(5);
        scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, true));
        scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, true, 1));
        EXPECT_EQ(SortedWords(scene.PdfText()), c.labels) << c.size;
    }
}

TEST(GridLinesTest, TheXZeroLineIsDrawnOnlyInsideTheArea)
{
    struct Case
    {
        double originValue;
        bool zeroLine;
    };
    // The zero line on the left edge, on the right edge and in the middle.
    const Case cases[] = {{0, false}, {-2, false}, {-1, true}};
    for (const auto& c : cases)
    {
        VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
        scene.axes->SetOriginValueX(c.originValue);
        scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, false));
        const VTestPicture picture = scene.Render();
        EXPECT_EQ(LinesAt(InkedColumns(picture, TOP, TOP + 100), LEFT), (std::vector<int>{25, 50, 75}))
            << c.originValue;
        // 0x00000064 over white.
        EXPECT_EQ(!FindColor(picture, 0x9b9b9b).IsEmpty(), c.zeroLine) << c.originValue;
    }
}

TEST(GridLinesTest, YLinesOnTheTopAndBottomEdgesAreDrawn)
{
    // 2 cm at 1 unit per cm with 0 in the middle: lines at 1, 0.5, 0, -0.5 and -1.
    VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
    scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, false, -1));
    const VTestPicture picture = scene.Render();
    EXPECT_EQ(LinesAt(InkedRows(picture, LEFT, LEFT + 100), TOP), (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST(GridLinesTest, TheYZeroLineIsDrawnOnce)
{
    // Steps of 0.1 from origins where adding steps to the lowest line would land beside zero.
    for (double origin : {0.0, 0.3, -0.7, 0.05})
    {
        VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
        scene.axes->SetScaleY(0.2);
        scene.axes->SetOriginValueY(origin);
        scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, false, -1));
        const VTestPicture picture = scene.Render();
        ASSERT_FALSE(FindInk(picture).IsEmpty()) << origin;
        // 0x00000040 over white, once: a second stroke over the zero line would darken it.
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                ASSERT_TRUE(picture.At(x, y) == WHITE_PIXEL || picture.At(x, y) == 0xbfbfbf)
                    << origin << " at " << x << ", " << y;
    }
}

TEST(GridLinesTest, YLabelsStandOnTheChosenSide)
{
    for (int side : {-1, 1})
    {
        VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
        scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, true, side));
        const VTestPicture picture = scene.Render();
        // Right-aligned 0.1 cm (5 pixels) left of the area, or from 5 pixels right of it.
        const VInkBox left = FindInk(picture, 0, 0, LEFT, 140);
        const VInkBox right = FindInk(picture, LEFT + 100, 0, 200, 140);
        if (side == -1)
        {
            EXPECT_TRUE(right.IsEmpty());
            EXPECT_NEAR(left.right, LEFT - 5, 1);
        }
        else
        {
            EXPECT_TRUE(left.IsEmpty());
            EXPECT_NEAR(right.left, LEFT + 100 + 5, 1);
        }
    }
}

TEST(GridLinesTest, AViewFarFromZeroDrawsTheLinesOfAViewAtZero)
{
    // Thousands of kilometres away at a fine scale: billions of steps from zero. Scales of powers
    // of two keep every multiple exact, so the far lines fall on the pixels of the near ones.
    struct Case
    {
        double scale;
        double origin;
    };
    const Case cases[] = {{1, 4e9}, {1.0 / 64, 4e9}, {1.0 / 64, -4e9}, {1024, 1e15}};
    for (const auto& c : cases)
    {
        const auto render = [&](double origin, bool alongX) {
            VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
            scene.axes->SetScaleX(c.scale);
            scene.axes->SetScaleY(c.scale);
            scene.axes->SetOriginValueX(origin);
            scene.axes->SetOriginValueY(origin);
            if (alongX)
                scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, false));
            else
                scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, false, -1));
            return scene.Render();
        };
        const VTestPicture farX = render(c.origin, true);
        EXPECT_EQ(LinesAt(InkedColumns(farX, TOP, TOP + 100), LEFT), (std::vector<int>{25, 50, 75}))
            << c.scale << " " << c.origin;
        EXPECT_TRUE(farX == render(0, true)) << c.scale << " " << c.origin;
        // Near zero the middle line is the zero line.
        EXPECT_EQ(LinesAt(InkedRows(render(c.origin, false), LEFT, LEFT + 100), TOP),
                  (std::vector<int>{0, 25, 50, 75, 100}))
            << c.scale << " " << c.origin;
    }
}

TEST(GridLinesTest, WindowsLostInRoundingOrNotFiniteDrawBoundedGrids)
{
    // Axes fitted to a corrupt 3.4e38: min and max Y are one value, and y + step equals y.
    {
        VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
        scene.axes->SetOriginValueX(3.4e38);
        scene.axes->SetOriginValueY(3.4e38);
        scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, true));
        scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, true, -1));
        const VTestPicture picture = scene.Render();
        EXPECT_EQ(LinesAt(InkedRows(picture, LEFT + 1, LEFT + 98), TOP), std::vector<int>{50});
    }
    // Far beyond the precision of a step: every multiple in sight is one value.
    {
        VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
        scene.axes->SetOriginValueX(1e17);
        scene.axes->SetOriginValueY(1e17);
        scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, false));
        scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, false, -1));
        EXPECT_NO_THROW(scene.Render());
    }
    for (double origin : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()})
    {
        VElementScene scene(200, 140, LEFT, TOP, 100, 100, DPI_50);
        scene.axes->SetOriginValueX(origin);
        scene.axes->SetOriginValueY(origin);
        scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, true));
        scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, true, -1));
        EXPECT_TRUE(FindInk(scene.Render()).IsEmpty()) << origin;
    }
}

TEST(GridLinesTest, GoldenOfBothGridsWithLabels)
{
    VElementScene scene(260, 180, 50, 20, 180, 120);
    scene.axes->SetScaleX(2);
    scene.axes->SetScaleY(0.5);
    scene.axes->SetOriginValueX(-3);
    scene.Add(std::make_shared<VGridLinesXElement>(scene.axes, true));
    scene.Add(std::make_shared<VGridLinesYElement>(scene.axes, true, -1));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "gridlines.png", TEXT_PICTURE));
}

TEST(GridLinesTest, RefuseMissingAxes)
{
    EXPECT_TRUE(StartsWith(ErrorText([] { VGridLinesXElement(nullptr, true); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([] { VGridLinesYElement(nullptr, true, -1); }), "Null pointer ["));
}
