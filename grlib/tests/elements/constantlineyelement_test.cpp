/*
 * Checks horizontal lines at a constant Y value, their labels, and the filled band between two Y
 * values. Most expectations are pixel positions worked out from a scene of 50 pixels per unit,
 * with the line and the fill in pure colours so that each can be found by colour. Labels are also
 * looked up as words in the PDF output, which tells whether a text was written without depending
 * on its place. A golden picture then holds the label modes and a band together.
 */
#include "grlib/elements/constantlineyelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/rangeyelement.h"
#include "grlib/providers/vectordata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 50 pixels per centimetre.
constexpr double DPI_50 = 127;
// The scene is 220 by 340 pixels with the area in rows 120 to 219. One unit is 50 pixels, so a
// value of 3 lies 100 pixels above the area, near row 20, and still falls inside the picture.
constexpr int LEFT = 60;
constexpr int TOP = 120;
constexpr int SIZE = 100;
constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t GREEN = 0x00ff00ff;

// A scene 2 cm high at 1 unit per cm showing Y from -1 at the bottom to 1 at the top, with room
// for texts on all sides.
VElementScene MakeScene()
{
    return VElementScene(LEFT + SIZE + 60, TOP + SIZE + 120, LEFT, TOP, SIZE, SIZE, DPI_50);
}

// Fixes the colours and the line width so that a test varies just the provider, the clip mode and
// the label mode. A null provider is handed on as it is, which the test of missing arguments
// relies on.
std::shared_ptr<VConstantLineYElement> MakeLine(const VElementScene& scene, std::shared_ptr<VDataProvider> provider,
                                                int clipMode, int labelMode)
{
    return std::make_shared<VConstantLineYElement>(std::move(provider), scene.axes, 0, 0, RED, GREEN, 0.2, clipMode,
                                                   labelMode);
}

} // namespace

TEST(ConstantLineTest, SideLabelsOnlyWithinTheVisibleRangeAndTheTagAlways)
{
    struct Case
    {
        double value;
        int labelMode;
        bool label;
    };
    // The visible range is -1 to 1, both included.
    const Case cases[] = {
        {0.5, VConstantLineYElement::labelLeft, true},  {0.5, VConstantLineYElement::labelRight, true},
        {1, VConstantLineYElement::labelLeft, true},    {-1, VConstantLineYElement::labelRight, true},
        {3, VConstantLineYElement::labelLeft, false},   {-1.5, VConstantLineYElement::labelRight, false},
        {3, VConstantLineYElement::labelTag, true},     {0.5, VConstantLineYElement::labelTag, true},
        {0.5, VConstantLineYElement::labelNone, false},
    };
    for (const auto& c : cases)
    {
        VElementScene scene = MakeScene();
        // Clip mode 0 lets the segment be drawn outside the area, which the pixel checks below
        // need for the values 3 and -1.5.
        scene.Add(MakeLine(scene, std::make_shared<VYConstantData>(scene.axes, c.value, L"Норма"), 0, c.labelMode));
        EXPECT_EQ(SortedWords(scene.PdfText()),
                  c.label ? std::vector<std::wstring>{L"Норма"} : std::vector<std::wstring>{})
            << c.value << " " << c.labelMode;
        // The segment across the area at the value's pixel, in the line colour, wherever it lies.
        const VTestPicture picture = scene.Render();
        // The line is 0.2 mm or one pixel wide and covers the row just above the value's position.
        // For 0.5 the position is 25, giving row 144; for 3 it is -100, giving row 19.
        const int row = TOP + static_cast<int>(scene.axes->YToPixel(c.value)) - 1;
        // One pixel near each end, so the segment must cross the whole area. The tag ends 5 pixels
        // short of the right edge and leaves column 159 free.
        EXPECT_EQ(picture.At(LEFT + 1, row), 0xff0000u) << c.value << " " << c.labelMode;
        EXPECT_EQ(picture.At(LEFT + SIZE - 1, row), 0xff0000u) << c.value << " " << c.labelMode;
    }
}

TEST(ConstantLineTest, LabelsStandBesideTheAreaOrInATagAtItsRightEdge)
{
    // The area's top shows 1, so the value 0.5 lies half a unit or 25 pixels below it, at 145.
    const int line = TOP + 25;
    for (int mode :
         {VConstantLineYElement::labelLeft, VConstantLineYElement::labelRight, VConstantLineYElement::labelTag})
    {
        VElementScene scene = MakeScene();
        VImageContext measure(10, 10);
        // The labels use the font size of the axes, so the expected extents are measured with the
        // same size.
        SetFont(measure.get(), GetArialFont().get(), scene.axes->GetFontSize());
        const VTextSize size = MeasureText(measure.get(), L"EH");
        scene.Add(MakeLine(scene, std::make_shared<VYConstantData>(scene.axes, 0.5, L"EH"), CLIP_AREA, mode));
        const VTestPicture picture = scene.Render();
        if (mode == VConstantLineYElement::labelTag)
        {
            // Filled in the fill colour and framed in the line colour, from 3 mm + the text's width
            // left of the right edge to 1 mm left of it.
            const VInkBox fill = FindColor(picture, 0x00ff00);
            ASSERT_FALSE(fill.IsEmpty());
            // At 5 pixels a millimetre the tag ends at 160 - 5 = 155 and starts at 145 minus the
            // text's width, so it is 10 pixels wider than its text.
            EXPECT_NEAR(fill.right, LEFT + SIZE - 5, 1.5);
            EXPECT_NEAR(fill.left, LEFT + SIZE - 15 - size.width, 1.5);
            EXPECT_NEAR(fill.top + fill.bottom, 2 * line, 2.5);
            // The text in the line colour inside the tag.
            const VInkBox text = FindColor(picture, 0xff0000);
            EXPECT_GT(text.bottom - text.top, 1);
            // The tag writes its text in the line colour, so the search for black text below
            // applies to the side labels alone.
            continue;
        }
        // Black text 0.1 cm beside the area, centred on the line.
        const VInkBox text = FindColor(picture, 0x000000);
        ASSERT_FALSE(text.IsEmpty()) << mode;
        if (mode == VConstantLineYElement::labelLeft)
            EXPECT_NEAR(text.right, LEFT - 5, 1.5);
        else
            EXPECT_NEAR(text.left, LEFT + SIZE + 5, 1.5);
        // Centred text ends half its measured height below the line at 145.
        EXPECT_NEAR(text.bottom, line + size.height / 2, 1.5) << mode;
    }
}

TEST(ConstantLineTest, TheClipModeBoundsTheSegment)
{
    // The value 3 is above the visible range, so mode 0 leaves ink over the area and CLIP_AREA
    // leaves none. The name is empty and labels are off, so that no text can add ink of its own.
    for (int clip : {0, CLIP_AREA})
    {
        VElementScene scene = MakeScene();
        scene.Add(MakeLine(scene, std::make_shared<VYConstantData>(scene.axes, 3, L""), clip,
                           VConstantLineYElement::labelNone));
        EXPECT_EQ(FindInk(scene.Render()).IsEmpty(), clip == CLIP_AREA) << clip;
    }
}

TEST(ConstantLineTest, AnEmptyProviderDrawsNeitherLineNorRange)
{
    for (int mode : {VConstantLineYElement::labelNone, VConstantLineYElement::labelLeft,
                     VConstantLineYElement::labelRight, VConstantLineYElement::labelTag})
    {
        VElementScene scene = MakeScene();
        // Clip mode 0 again, so that a stray line outside the area would show up as ink too.
        scene.Add(MakeLine(scene, std::make_shared<VVectorData>(), 0, mode));
        scene.Add(std::make_shared<VRangeYElement>(std::make_shared<VVectorData>(), scene.axes, RED, GREEN));
        EXPECT_TRUE(FindInk(scene.Render()).IsEmpty()) << mode;
    }
}

TEST(RangeTest, TheBandSpansTheAreaBetweenTheProvidersExtremes)
{
    VElementScene scene = MakeScene();
    scene.Add(
        std::make_shared<VRangeYElement>(std::make_shared<VYRangeData>(scene.axes, -0.5, 0.5), scene.axes, RED, GREEN));
    const VTestPicture picture = scene.Render();
    // From pixel 25 to 75 of the area, the whole width and one pixel beyond each side under the clip.
    const VInkBox fill = FindColor(picture, 0x00ff00);
    // The fill reaches the area's first and last columns because the frame's upright sides lie
    // just outside them and are clipped away.
    EXPECT_EQ(fill.left, LEFT);
    EXPECT_EQ(fill.right, LEFT + SIZE);
    EXPECT_EQ(fill.top, TOP + 25);
    // The fill takes rows 145 to 193, and the frame's horizontal lines take rows 144 and 194
    // around it, which gives the excluded bottom bounds 194 and 195.
    EXPECT_EQ(fill.bottom, TOP + 74);
    const VInkBox frame = FindColor(picture, 0xff0000);
    EXPECT_EQ(frame.top, TOP + 24);
    EXPECT_EQ(frame.bottom, TOP + 75);
    EXPECT_EQ(frame.left, LEFT);
    EXPECT_EQ(frame.right, LEFT + SIZE);
}

TEST(ConstantLineTest, GoldenOfTheLabelModesAndARange)
{
    VElementScene scene(240, 160, 60, 20, 120, 120);
    scene.Add(std::make_shared<VRangeYElement>(std::make_shared<VYRangeData>(scene.axes, 0.3, 0.8), scene.axes,
                                               0x0000ffff, 0xc0c0ffff));
    // The three lines differ in label mode and colour, and the last one is wider at 0.5. This one
    // and the next also set the two numbers after the axes, which the other tests leave at 0.
    scene.Add(std::make_shared<VConstantLineYElement>(std::make_shared<VYConstantData>(scene.axes, 1.2, L"1.2"),
                                                      scene.axes, 3, 3, RED, 0xffffffff, 0.2, CLIP_AREA,
                                                      VConstantLineYElement::labelTag));
    scene.Add(std::make_shared<VConstantLineYElement>(std::make_shared<VYConstantData>(scene.axes, -0.5, L"-0.5"),
                                                      scene.axes, 5, 1.5, 0x000000ff, 0xffffffff, 0.2, CLIP_AREA,
                                                      VConstantLineYElement::labelLeft));
    scene.Add(std::make_shared<VConstantLineYElement>(std::make_shared<VYConstantData>(scene.axes, -1.2, L"-1.2"),
                                                      scene.axes, 0, 0, 0x008000ff, 0xffffffff, 0.5, CLIP_AREA,
                                                      VConstantLineYElement::labelRight));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "constantlines.png", TEXT_PICTURE));
}

TEST(ConstantLineTest, RefusesAMissingProviderOrAxes)
{
    VElementScene scene = MakeScene();
    // A valid provider for the checks with null axes, so that the axes are the one thing missing
    // there.
    const auto provider = std::make_shared<VYConstantData>(scene.axes, 1, L"");
    EXPECT_TRUE(StartsWith(ErrorText([&] { MakeLine(scene, nullptr, 0, 0); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VConstantLineYElement(provider, nullptr, 0, 0, RED, GREEN, 0.2, 0, 0); }),
                           "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VRangeYElement(nullptr, scene.axes, RED, GREEN); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VRangeYElement(provider, nullptr, RED, GREEN); }), "Null pointer ["));
}
