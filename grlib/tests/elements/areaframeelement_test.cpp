/*
 * Checks frames, backgrounds and the texts around an area by looking at the painted pixels. The
 * frame tests render a small scene at a resolution where line widths come to whole pixels, then
 * compare the exact rows and columns that carry ink. The frame takes its active state from the
 * area it is given, so the pointer event goes to the area and the next rendering shows the result.
 * The background is painted straight into a cairo image, and a golden picture covers the frame and
 * the texts together.
 */
#include "grlib/elements/areaframeelement.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/event.h"
#include "grlib/axes/axes.h"
#include "grlib/elements/areanameelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/headerelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 100 pixels per centimetre: the 0.02 cm frame is 2 pixels wide, the active one 4.
constexpr double DPI_100 = 254;
// The area spans columns 20 to 119 and rows 20 to 99. The frame scenes leave 20 pixels of room on
// each side of it, so that the outer half of a line is visible too.
constexpr int LEFT = 20;
constexpr int TOP = 20;
constexpr int WIDTH = 100;
constexpr int HEIGHT = 80;

} // namespace

TEST(AreaFrameTest, DrawsTheChosenSidesOnTheAreasEdges)
{
    struct Case
    {
        // A bit mask of the FRAME_ values; 0 asks for no side at all.
        int sides;
        bool top, left, bottom, right;
    };
    const Case cases[] = {
        {FRAME_TOP | FRAME_BOTTOM, true, false, true, false}, {FRAME_TOP, true, false, false, false},
        {FRAME_LEFT, false, true, false, false},              {FRAME_BOTTOM, false, false, true, false},
        {FRAME_RIGHT, false, false, false, true},             {FRAME_LEFT | FRAME_RIGHT, false, true, false, true},
        {FRAME_ALL, true, true, true, true},                  {0, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        // A new scene for each case, since the frames of earlier cases would otherwise be painted
        // as well.
        VElementScene scene(LEFT + WIDTH + 20, TOP + HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT, DPI_100);
        scene.Add(std::make_shared<VAreaFrameElement>(scene.area, scene.drawing.GetDevice(), 0.2, c.sides));
        const VTestPicture picture = scene.Render();
        // A line of 2 pixels on an edge covers one pixel row or column on either side of it.
        const std::vector<int> topRows = {TOP - 1, TOP};
        // The bottom edge is at 20 + 80 = 100, so its line covers rows 99 and 100; the right edge
        // at 120 gives columns 119 and 120.
        const std::vector<int> bottomRows = {TOP + HEIGHT - 1, TOP + HEIGHT};
        const std::vector<int> leftColumns = {LEFT - 1, LEFT};
        const std::vector<int> rightColumns = {LEFT + WIDTH - 1, LEFT + WIDTH};
        std::vector<int> rows, columns;
        // The lists are compared in order, so the top rows go in before the bottom ones and the
        // left columns before the right ones.
        if (c.top)
            rows.insert(rows.end(), topRows.begin(), topRows.end());
        if (c.bottom)
            rows.insert(rows.end(), bottomRows.begin(), bottomRows.end());
        if (c.left)
            columns.insert(columns.end(), leftColumns.begin(), leftColumns.end());
        if (c.right)
            columns.insert(columns.end(), rightColumns.begin(), rightColumns.end());
        // Rows through the middle of the left and right sides, columns through the middle of the top and bottom.
        EXPECT_EQ(InkedRows(picture, LEFT + WIDTH / 2, LEFT + WIDTH / 2), rows) << c.sides;
        EXPECT_EQ(InkedColumns(picture, TOP + HEIGHT / 2, TOP + HEIGHT / 2), columns) << c.sides;
        // The lists of inked rows say nothing about the colour. This pixel, one column in from the
        // left edge, must be pure black, also when the top is drawn without the left side.
        if (c.top)
            EXPECT_EQ(picture.At(LEFT + 1, TOP), 0u) << c.sides;
    }
}

TEST(AreaFrameTest, IsTwiceAsWideWhileTheAreaIsActive)
{
    VElementScene scene(LEFT + WIDTH + 20, TOP + HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT, DPI_100);
    scene.Add(std::make_shared<VAreaFrameElement>(scene.area, scene.drawing.GetDevice(), 0.2,
                                                  FRAME_TOP | FRAME_BOTTOM));
    const int middle = LEFT + WIDTH / 2;
    EXPECT_EQ(InkedRows(scene.Render(), middle, middle),
              (std::vector<int>{TOP - 1, TOP, TOP + HEIGHT - 1, TOP + HEIGHT}));
    // The pointer moves into the area and out again, as the chart window sends it.
    scene.drawing.AddEventHandler(EVENT_MOUSE_MOVE, scene.area);
    VMouseEvent inside(EVENT_MOUSE_MOVE, LEFT + 10, TOP + 10);
    scene.drawing.ProcessEvent(inside);
    // The line grows evenly about the edge: 4 pixels around row 20 are rows 18 to 21, and around
    // row 100 they are 98 to 101.
    EXPECT_EQ(InkedRows(scene.Render(), middle, middle),
              (std::vector<int>{TOP - 2, TOP - 1, TOP, TOP + 1, TOP + HEIGHT - 2, TOP + HEIGHT - 1, TOP + HEIGHT,
                                TOP + HEIGHT + 1}));
    // Column 130 is past the area's right edge at 120 but still inside the drawing, which is 140
    // pixels wide. The area has to see this move as well, or it would stay active.
    VMouseEvent outside(EVENT_MOUSE_MOVE, LEFT + WIDTH + 10, TOP + 10);
    scene.drawing.ProcessEvent(outside);
    EXPECT_EQ(InkedRows(scene.Render(), middle, middle),
              (std::vector<int>{TOP - 1, TOP, TOP + HEIGHT - 1, TOP + HEIGHT}));
}

TEST(AreaFrameTest, RefusesAMissingAreaOrDevice)
{
    const auto area = std::make_shared<VArea>();
    const auto device = std::make_shared<VDrawingDevice>();
    // The other arguments are valid, so the null one must cause the error. The temporary element
    // is not used further, as its constructor is what raises. Just the start of the text is
    // compared.
    EXPECT_TRUE(StartsWith(ErrorText([&] { VAreaFrameElement(nullptr, device, 0.2, FRAME_ALL); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VAreaFrameElement(area, nullptr, 0.2, FRAME_ALL); }), "Null pointer ["));
}

TEST(BackgroundTest, PaintsTheWholeCurrentClip)
{
    VImageContext context(40, 30);
    // The clip covers columns 10 to 29 and rows 5 to 19. The box checked below gives its right and
    // bottom as the first column and row past the ink, 30 and 20.
    cairo_rectangle(context.get(), 10, 5, 20, 15);
    cairo_clip(context.get());
    VBackgroundElement(0x00ff00ff).Draw(context.get());
    const VTestPicture picture = PictureFromSurface(context.surface.get());
    const VInkBox green = FindColor(picture, 0x00ff00);
    EXPECT_EQ(green.left, 10);
    EXPECT_EQ(green.top, 5);
    EXPECT_EQ(green.right, 30);
    EXPECT_EQ(green.bottom, 20);
    // Nothing outside the clip: the image stays black there.
    EXPECT_EQ(picture.At(9, 5), 0u);
    // Column 30 is the first one past the clip, and row 19 is the clip's last row.
    EXPECT_EQ(picture.At(30, 19), 0u);
}

TEST(AreaFrameTest, GoldenOfAFramedAreaWithItsTexts)
{
    // An area in a page with a left margin: its frame, its name in the margin, its legend, a title
    // and the page number.
    VElementScene scene(300, 160, 80, 10, 210, 140);
    const auto device = scene.drawing.GetDevice();
    scene.axes->SetLegendY(L"мм");
    scene.Add(std::make_shared<VAreaFrameElement>(scene.area, device, 0.2, FRAME_ALL));
    scene.Add(std::make_shared<VAreaNameElement>(scene.area, device, L"Уровень"));
    auto legend = std::make_shared<VLegendElement>(scene.axes, true);
    for (const auto& [name, color] : {std::pair{L"Левый", 0xff0000ffu}, std::pair{L"Пусто", 0x00ff00ffu},
                                      std::pair{L"Правый", 0x0000ffffu}})
    {
        auto provider = std::make_shared<VVectorData>();
        provider->SetName(name);
        // The colour singles out the middle entry, whose provider stays without points, so that
        // the picture records how the legend treats an empty provider between two filled ones.
        if (color != 0x00ff00ffu)
            provider->AddPoint(0, 0, 0);
        legend->AddEntry(provider, color);
    }
    scene.Add(legend);
    auto header = std::make_shared<VHeaderElement>(scene.area, device);
    header->GetLines().push_back(L"Заголовок");
    scene.Add(header);
    scene.Add(std::make_shared<VPageNumberElement>(scene.area, device, std::make_shared<std::uint64_t>(3)));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "framedarea.png", TEXT_PICTURE));
}
