#include "grlib/elements/curvemarkelement.h"
#include "grlib/elements/curvemarksgraph.h"

#include "baselib/text/strlib.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/providers/curvemarksdata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/curvestrip.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The curve trip (800 m from 1000 m, 4 frames a metre) on a chart of 2 m and 2.5 curvature (or
// level) units a pixel: frame f lies on drawing X 20 + f / 8, value 0 on drawing Y 100, and
// drawing pixel (px, py) inside the area is data (960 + 2 px, 2.5 (100 - py)). The handles are
// 12.5 pixels a side (the default symbol size of 0.25 cm).
inline constexpr VSceneGeometry TRIP_CHART{440, 200, 20, 20, 400, 160, DPI_50, 100, 125, 1000};

constexpr std::uint32_t LINE_COLOR = 0x0000ffff;
constexpr std::uint32_t FILL_COLOR = 0x00ff00ff;
constexpr std::uint32_t RED_PIXEL = 0xff0000;

// Drawing X of a frame.
double FrameX(std::uint64_t frame)
{
    return 20 + static_cast<double>(frame) / 8;
}

class CurveMarksEditingTest : public VCurvesTripTest, protected VElementScene
{
protected:
    CurveMarksEditingTest() : VElementScene(TRIP_CHART) {}

    // The chart as the parameter charts build it for "CURVE_MARKS" (kind CURV) or "LEVEL_MARKS".
    void Build(int kind = CURV)
    {
        provider = std::make_shared<VCurveMarksData>(dataSet, kind, CURVE_MARKS);
        graph = std::make_shared<VCurveMarksGraph>(provider, axes, LINE_COLOR, FILL_COLOR, CLIP_AREA);
        Add(graph);
        for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
            drawing.AddEventHandler(type, graph);
    }

    // A press and release at the position, as a click sends them.
    void Click(double x, double y)
    {
        Send(EVENT_MOUSE_MOVE, x, y);
        Send(EVENT_LEFT_DOWN, x, y);
        Send(EVENT_LEFT_UP, x, y);
    }

    VCurveList& Curves() { return dataSet->GetCurveList(CURVE_MARKS); }

    std::vector<std::uint64_t> MarkFrames(std::size_t curve, int kind = CURV)
    {
        const VCurve& c = Curves().GetItem(curve);
        std::vector<std::uint64_t> frames;
        const std::size_t count = kind == LEVEL ? c.GetLevelMarkCount() : c.GetPlanMarkCount();
        for (std::size_t j = 0; j < count; ++j)
            frames.push_back(kind == LEVEL ? c.GetLevelMark(j).index : c.GetPlanMark(j).index);
        return frames;
    }

    std::shared_ptr<VCurveMarksData> provider;
    std::shared_ptr<VCurveMarksGraph> graph;
};

TEST_F(CurveMarksEditingTest, PressOnAnEmptyChartBeginsACurveAndFurtherPressesExtendIt)
{
    Open(CurveSpec(false));
    SetCurves(CURVE_MARKS, {});
    Build();
    EXPECT_TRUE(FindInk(Render()).IsEmpty());
    EXPECT_TRUE(graph->GetMarkElements().empty());
    // The area's border takes no mark.
    Click(20, 80);
    Click(200, 180);
    EXPECT_EQ(Curves().GetCount(), 0u);

    // Data (1360, 50): frame 1440.
    Click(200, 80);
    ASSERT_EQ(Curves().GetCount(), 1u);
    EXPECT_EQ(Curves().GetActiveCurve(), 0);
    EXPECT_EQ(MarkFrames(0), std::vector<std::uint64_t>{1440});
    EXPECT_EQ(Curves().GetItem(0).GetPlanMark(0).value, 50);
    EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
    VTestPicture picture = Render();
    ASSERT_EQ(graph->GetMarkElements().size(), 1u);
    EXPECT_EQ(provider->GetFlags(0), 0x0000000100000004u);
    // Its handle stands on the mark, red as the active curve's: the flag points forward from
    // 12.5 to 25 pixels above the mark at drawing Y 80.
    EXPECT_EQ(picture.At(203, 61), RED_PIXEL);
    EXPECT_TRUE(graph->GetMarkElements()[0]->HitTest(203, 61));

    // A press on the handle adds nothing; one on empty space beside it adds to the active curve.
    Click(203, 61);
    EXPECT_EQ(MarkFrames(0), std::vector<std::uint64_t>{1440});
    Click(300, 90);
    EXPECT_EQ(Curves().GetCount(), 1u);
    EXPECT_EQ(MarkFrames(0), (std::vector<std::uint64_t>{1440, 2240}));
    picture = Render();
    ASSERT_EQ(graph->GetMarkElements().size(), 2u);
    EXPECT_EQ(picture.At(203, 61), RED_PIXEL);
    // The last mark's flag points backward.
    EXPECT_EQ(picture.At(296, 71), RED_PIXEL);

    // The hovered handle takes the line colour, the other stays red.
    Send(EVENT_MOUSE_MOVE, 203, 61);
    picture = Render();
    EXPECT_EQ(picture.At(203, 61), 0x0000ffu);
    EXPECT_EQ(picture.At(296, 71), RED_PIXEL);

    // A curve of two marks is not complete: a drag 10 pixels back and 4 up sets the value given,
    // 10 above the mark's 25.
    Send(EVENT_MOUSE_MOVE, 296, 71);
    Send(EVENT_LEFT_DOWN, 296, 71);
    Send(EVENT_MOUSE_MOVE, 286, 67);
    Send(EVENT_LEFT_UP, 286, 67);
    EXPECT_EQ(MarkFrames(0), (std::vector<std::uint64_t>{1440, 2160}));
    EXPECT_EQ(Curves().GetItem(0).GetPlanMark(1).value, 35);
    EXPECT_EQ(Curves().GetActiveCurve(), 0);
}

// The fixture curve's mark 1 (frame 1040, drawing X 150) dragged with the pointer 2 pixels right
// of it: 20 pixels back (frame 880), then 29 (frame 808, less than 5 m after mark 0 at frame 800:
// refused), then 25 (frame 840). The handle stays where the curve keeps the mark, and each
// accepted move can be undone.
class CurveMarksDragTest : public CurveMarksEditingTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(CurveMarksDragTest, DragMovesTheMarkByThePointersMovementWithinItsNeighboursLimits)
{
    const struct
    {
        int kind;
        double grabY;
    } c{GetParam(), GetParam() == LEVEL ? 41.0 : 47.0};
    // Half-way up the mark's flag: the plan mark of 83.3 lies on drawing Y 66, the level mark of
    // 100 on 60.
    {
        Open(CurveSpec(false));
        Build(c.kind);
        Render();
        const double grabX = FrameX(1040) + 2;
        Send(EVENT_MOUSE_MOVE, grabX, c.grabY);
        Send(EVENT_LEFT_DOWN, grabX, c.grabY);
        EXPECT_EQ(Curves().GetActiveCurve(), 0);
        EXPECT_TRUE(graph->GetMarkElements()[1]->IsDragging());

        Send(EVENT_MOUSE_MOVE, grabX - 20, c.grabY);
        EXPECT_EQ(MarkFrames(0, c.kind), (std::vector<std::uint64_t>{800, 880, 1840, 2080}));
        Send(EVENT_MOUSE_MOVE, grabX - 29, c.grabY);
        EXPECT_EQ(MarkFrames(0, c.kind), (std::vector<std::uint64_t>{800, 880, 1840, 2080}));
        Render();
        const VCurveMarkElement& handle = *graph->GetMarkElements()[1];
        // The flag of the kept mark spans 6.25 pixels either side of X 130, the refused one's
        // would of 121.
        EXPECT_TRUE(handle.HitTest(FrameX(880) + 3, c.grabY));
        EXPECT_FALSE(handle.HitTest(FrameX(808) - 4, c.grabY));

        Send(EVENT_MOUSE_MOVE, grabX - 25, c.grabY);
        Send(EVENT_LEFT_UP, grabX - 25, c.grabY);
        EXPECT_EQ(MarkFrames(0, c.kind), (std::vector<std::uint64_t>{800, 840, 1840, 2080}));
        EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
        // The release ends the drag.
        Send(EVENT_MOUSE_MOVE, grabX - 10, c.grabY);
        EXPECT_EQ(MarkFrames(0, c.kind), (std::vector<std::uint64_t>{800, 840, 1840, 2080}));

        Curves().GetItem(0).RestoreMarks();
        EXPECT_EQ(MarkFrames(0, c.kind), (std::vector<std::uint64_t>{800, 880, 1840, 2080}));
        Curves().GetItem(0).RestoreMarks();
        EXPECT_EQ(MarkFrames(0, c.kind), (std::vector<std::uint64_t>{800, 1040, 1840, 2080}));
    }
}

TEST_F(CurveMarksEditingTest, InactiveProviderMovesNothing)
{
    Open(CurveSpec(false));
    Build();
    Render();
    provider->SetActive(false);
    const double grabX = FrameX(1040) + 2;
    Send(EVENT_MOUSE_MOVE, grabX, 47);
    VMouseEvent press(EVENT_LEFT_DOWN, grabX, 47);
    EXPECT_FALSE(graph->GetMarkElements()[1]->ProcessEvent(press));
    Send(EVENT_MOUSE_MOVE, grabX - 20, 47);
    EXPECT_EQ(MarkFrames(0), (std::vector<std::uint64_t>{800, 1040, 1840, 2080}));
    EXPECT_EQ(Curves().GetActiveCurve(), -1);
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
}

// With one curve being marked and not complete, a drag on another curve's handle neither makes
// that curve the one being marked nor moves a mark of the curve being marked.
TEST_F(CurveMarksEditingTest, DragOnAnotherCurveLeavesTheCurveBeingMarked)
{
    Open(CurveSpec(false));
    // A right curve on frames 400 .. 1040 (drawing X 70 .. 150), a left one on 1600 .. 2240
    // (220 .. 300).
    SetCurves(CURVE_MARKS, {OneRadiusCurve(400, 40, 600, 50), OneRadiusCurve(1600, 40, -600, -50)});
    Build();
    Render();
    // A press at frame 2880 begins a third curve, which is being marked.
    Click(380, 90);
    ASSERT_EQ(Curves().GetCount(), 3u);
    ASSERT_EQ(Curves().GetActiveCurve(), 2);
    Render();
    // The left curve's mark 1 (frame 1840, value -83.3 on drawing Y 133) hangs its flag below.
    const double grabX = FrameX(1840) + 2;
    Send(EVENT_MOUSE_MOVE, grabX, 152);
    Send(EVENT_LEFT_DOWN, grabX, 152);
    EXPECT_EQ(Curves().GetActiveCurve(), 2);
    Send(EVENT_MOUSE_MOVE, grabX + 10, 152);
    Send(EVENT_LEFT_UP, grabX + 10, 152);
    EXPECT_EQ(MarkFrames(2), std::vector<std::uint64_t>{2880});
    EXPECT_EQ(MarkFrames(0), (std::vector<std::uint64_t>{400, 640, 800, 1040}));
    // The placement check keeps plan marks off every curve but the one being marked.
    EXPECT_EQ(MarkFrames(1), (std::vector<std::uint64_t>{1600, 1840, 2000, 2240}));
    EXPECT_EQ(Curves().GetItem(2).GetPlanMark(0).value, 25);
}

INSTANTIATE_TEST_SUITE_P(PlanAndLevelMarks, CurveMarksDragTest, ::testing::Values(CURV, LEVEL));

// The chart of two curves, neither being marked: the right curve's handles stand above its
// marks, the left curve's (orientation -1) hang below them.
TEST_F(CurveMarksEditingTest, LeftCurveHangsItsHandlesBelowTheMarks)
{
    Open(CurveSpec(false));
    SetCurves(CURVE_MARKS, {OneRadiusCurve(400, 40, 600, 50), OneRadiusCurve(1600, 40, -600, -50)});
    Build();
    const VTestPicture picture = Render();
    ASSERT_EQ(provider->GetFlags(5) >> 32, 0xFFFFFFFFu);
    // Mark 1 of each: the right one at drawing (100, 66), the left one at (250, 133).
    EXPECT_EQ(picture.At(100, 47), 0x00ff00u);
    EXPECT_NE(picture.At(100, 85), 0x00ff00u);
    EXPECT_EQ(picture.At(250, 152), 0x00ff00u);
    EXPECT_NE(picture.At(250, 114), 0x00ff00u);
    EXPECT_TRUE(MatchesGolden(picture, "curvemarksgraph_trip.png", EXACT_PICTURE));
}

TEST_F(CurveMarksEditingTest, DraggedMarkIsInTheTripAfterSavingAndReopening)
{
    Open(CurveSpec(false));
    Build();
    Render();
    const double grabX = FrameX(1040) + 2;
    Send(EVENT_MOUSE_MOVE, grabX, 47);
    Send(EVENT_LEFT_DOWN, grabX, 47);
    Send(EVENT_MOUSE_MOVE, grabX + 30, 47);
    Send(EVENT_LEFT_UP, grabX + 30, 47);
    ASSERT_EQ(MarkFrames(0), (std::vector<std::uint64_t>{800, 1280, 1840, 2080}));
    const double value = Curves().GetItem(0).GetPlanMark(1).value;
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());

    VDataSet reopened;
    reopened.Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(reopened.IsOpen()) << WStringToUtf8(reopened.GetLastError());
    ASSERT_TRUE(reopened.Load(CURVE_MARKS)) << WStringToUtf8(reopened.GetLastError());
    const VCurveList& curves = reopened.GetCurveList(CURVE_MARKS);
    ASSERT_EQ(curves.GetCount(), 1u);
    const VCurve& curve = curves.GetItem(0);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    EXPECT_EQ(curve.GetPlanMark(1).index, 1280u);
    EXPECT_EQ(curve.GetPlanMark(1).value, value);
}

} // namespace
