#include "grlib/elements/curvemarkelement.h"
#include "grlib/elements/curvemarksgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/providers/datapoint.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/providers/pointlistdata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t COLOR = 0x0000ffff;
constexpr std::uint32_t FILL = 0x00ff00ff;
constexpr std::uint32_t COLOR_PIXEL = 0x0000ff;
constexpr std::uint32_t FILL_PIXEL = 0x00ff00;
constexpr std::uint32_t RED_PIXEL = 0xff0000;
constexpr std::uint32_t BLACK_PIXEL = 0x000000;

// The flags of a mark of the kind on a curve of the orientation.
std::uint64_t MarkFlags(std::uint32_t kind, std::int32_t orientation = 1)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(orientation)) << 32) | kind;
}

struct VInsertion
{
    double x;
    double y;
    double sizeX;
    double sizeY;
    std::wstring label;
    int flags;
    bool operator==(const VInsertion&) const = default;
};

struct VUpdate
{
    std::size_t i;
    double x;
    double y;
    bool operator==(const VUpdate&) const = default;
};

// Marks in X order that record what the graph asks of them: a move is taken only while active
// and when the new X lies strictly inside the window the test allows, an insertion is recorded
// alone, a selection is recorded and kept.
class VRecordingMarks : public VPointListData<VXOrderedDataProvider, std::vector<VDataPoint>>
{
public:
    void Add(double x, double y, std::uint64_t flags)
    {
        VDataPoint point;
        point.x = x;
        point.y = y;
        point.flags = flags;
        points.push_back(point);
    }
    void Truncate(std::size_t count) { points.resize(count); }
    void AddFirst(double x, double y, std::uint64_t flags)
    {
        Add(x, y, flags);
        std::rotate(points.begin(), points.end() - 1, points.end());
    }

    void UpdateItem(std::size_t i, double x, double y) override
    {
        updates.push_back({i, x, y});
        if (!IsActive() || !(allowedMinX < x && x < allowedMaxX))
            return;
        points.at(i).x = x;
        points.at(i).y = y;
    }
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override
    {
        insertions.push_back({x, y, sizeX, sizeY, label, flags});
    }
    void SelectRange(std::size_t from, std::size_t to) override
    {
        selections.push_back(from);
        VXOrderedDataProvider::SelectRange(from, to);
    }

    double allowedMinX = -1e9;
    double allowedMaxX = 1e9;
    std::vector<VUpdate> updates;
    std::vector<VInsertion> insertions;
    std::vector<std::size_t> selections;
};

// The pointer tests' chart (CHART_SCENE): data X 1050, Y 0 lies on drawing pixel (70, 70); drawing
// pixel (px, py) inside the area is data (980 + px, 14 - py / 5). The default symbol size of
// 0.25 cm is 12.5 pixels: a handle's stem runs 12.5 pixels up from its mark, its flag 12.5 more.
class CurveMarksGraphTest : public ::testing::Test, protected VElementScene
{
protected:
    CurveMarksGraphTest() : VElementScene(CHART_SCENE) {}

    std::shared_ptr<VCurveMarksGraph> Place()
    {
        auto graph = std::make_shared<VCurveMarksGraph>(marks, axes, COLOR, FILL, CLIP_AREA);
        Add(graph);
        for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
            drawing.AddEventHandler(type, graph);
        return graph;
    }

    std::shared_ptr<VRecordingMarks> marks = std::make_shared<VRecordingMarks>();
};

// Which of four probes beside a handle's stem (12 and 5 pixels left, 5 and 12 right, half-way up
// the flag) the handle takes: its flag points forward from a curve's first mark, backward from its
// last, both ways between, and hangs below the mark on a curve of orientation -1.
TEST_F(CurveMarksGraphTest, HandleFlagPointsAlongItsCurve)
{
    struct VCase
    {
        std::uint32_t kind;
        std::int32_t orientation;
        std::vector<bool> taken;
    };
    const VCase cases[] = {
        {CURVE_MARK_FIRST, 1, {false, false, true, true}},
        {CURVE_MARK_ACTIVE_FIRST, 1, {false, false, true, true}},
        {CURVE_MARK_MIDDLE, 1, {false, true, true, false}},
        {CURVE_MARK_ACTIVE_MIDDLE, 0, {false, true, true, false}},
        {CURVE_MARK_LAST, 1, {true, true, false, false}},
        {CURVE_MARK_ACTIVE_LAST, 1, {true, true, false, false}},
        {CURVE_MARK_FIRST, -1, {false, false, true, true}},
        {CURVE_MARK_LAST, -1, {true, true, false, false}},
    };
    for (const VCase& c : cases)
    {
        VElementScene scene(CHART_SCENE);
        auto data = std::make_shared<VRecordingMarks>();
        data->Add(1050, 0, MarkFlags(c.kind, c.orientation));
        auto graph = std::make_shared<VCurveMarksGraph>(data, scene.axes, COLOR, FILL, CLIP_AREA);
        scene.Add(graph);
        scene.Render();
        ASSERT_EQ(graph->GetMarkElements().size(), 1u);
        const VCurveMarkElement& handle = *graph->GetMarkElements()[0];
        const double flagY = c.orientation < 0 ? 70 + 19 : 70 - 19;
        const double probes[] = {58, 65, 75, 82};
        std::vector<bool> taken;
        for (const double x : probes)
            taken.push_back(handle.HitTest(x, flagY));
        EXPECT_EQ(taken, c.taken) << c.kind << " " << c.orientation;
        // Neither the stem nor the side away from the flag is part of the handle.
        EXPECT_FALSE(handle.HitTest(70, 70 - (c.orientation < 0 ? -6 : 6))) << c.kind;
        EXPECT_FALSE(handle.HitTest(75, 140 - flagY)) << c.kind;
    }
}

// The handle's fill at the middle of its flag: the fill colour, red on the active curve, the
// line colour while it is the provider's current point, on the active curve too.
TEST_F(CurveMarksGraphTest, HandleFillShowsActiveCurveAndCurrentMark)
{
    struct VCase
    {
        std::uint32_t kind;
        bool current;
        std::uint32_t fill;
    };
    const VCase cases[] = {
        {CURVE_MARK_FIRST, false, FILL_PIXEL},         {CURVE_MARK_MIDDLE, false, FILL_PIXEL},
        {CURVE_MARK_LAST, false, FILL_PIXEL},          {CURVE_MARK_ACTIVE_FIRST, false, RED_PIXEL},
        {CURVE_MARK_ACTIVE_MIDDLE, false, RED_PIXEL},  {CURVE_MARK_ACTIVE_LAST, false, RED_PIXEL},
        {CURVE_MARK_MIDDLE, true, COLOR_PIXEL},        {CURVE_MARK_ACTIVE_MIDDLE, true, COLOR_PIXEL},
        {CURVE_MARK_ACTIVE_FIRST, true, COLOR_PIXEL},
    };
    for (const VCase& c : cases)
    {
        VElementScene scene(CHART_SCENE);
        auto data = std::make_shared<VRecordingMarks>();
        data->Add(1050, 0, MarkFlags(c.kind));
        if (c.current)
            data->SetCurrentIndex(0);
        scene.Add(std::make_shared<VCurveMarksGraph>(data, scene.axes, COLOR, FILL, CLIP_AREA));
        const VTestPicture picture = scene.Render();
        // The middle of the flag: 4 pixels towards its side from the stem, 19 pixels up.
        int x = 70;
        if (c.kind == CURVE_MARK_FIRST || c.kind == CURVE_MARK_ACTIVE_FIRST)
            x += 4;
        else if (c.kind == CURVE_MARK_LAST || c.kind == CURVE_MARK_ACTIVE_LAST)
            x -= 4;
        EXPECT_EQ(picture.At(x, 51), c.fill) << c.kind << " " << c.current;
        // The stem in the line colour, on the pixels left of its X.
        EXPECT_EQ(picture.At(69, 63), COLOR_PIXEL) << c.kind;
    }
}

TEST_F(CurveMarksGraphTest, HoveredHandleAloneTakesTheLineColour)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_ACTIVE_FIRST));
    marks->Add(1100, 0, MarkFlags(CURVE_MARK_ACTIVE_MIDDLE));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_ACTIVE_LAST));
    Place();
    Render();
    // Over the middle flag (stem at drawing X 120).
    Send(EVENT_MOUSE_MOVE, 120, 50);
    EXPECT_EQ(marks->GetCurrentIndex(), 1u);
    VTestPicture picture = Render();
    EXPECT_EQ(picture.At(74, 51), RED_PIXEL);
    EXPECT_EQ(picture.At(120, 51), COLOR_PIXEL);
    EXPECT_EQ(picture.At(166, 51), RED_PIXEL);
    EXPECT_TRUE(MatchesGolden(picture, "curvemarksgraph_hovered.png", EXACT_PICTURE));
    // Moving off every handle clears the current point.
    Send(EVENT_MOUSE_MOVE, 140, 100);
    EXPECT_EQ(marks->GetCurrentIndex(), VDataProvider::noIndex);
    picture = Render();
    EXPECT_EQ(picture.At(120, 51), RED_PIXEL);
}

// Overlapping handles: the last one hit is the current point, and every one of them takes the
// press.
TEST_F(CurveMarksGraphTest, OverlappingHandlesAllTakeThePointer)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1053, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    Render();
    Send(EVENT_MOUSE_MOVE, 72, 50);
    EXPECT_EQ(marks->GetCurrentIndex(), 1u);
    EXPECT_TRUE(Send(EVENT_LEFT_DOWN, 72, 50));
    EXPECT_EQ(marks->selections, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(graph->GetMarkElements()[0]->IsDragging());
    EXPECT_TRUE(graph->GetMarkElements()[1]->IsDragging());
    EXPECT_TRUE(marks->insertions.empty());
    EXPECT_TRUE(Send(EVENT_LEFT_UP, 200, 110));
    EXPECT_FALSE(graph->GetMarkElements()[0]->IsDragging());
    EXPECT_FALSE(graph->GetMarkElements()[1]->IsDragging());
}

TEST_F(CurveMarksGraphTest, PressOffTheHandlesStrictlyInsideTheAreaAsksForAMark)
{
    struct VCase
    {
        double x;
        double y;
        bool inserts;
    };
    // The area is 200 x 100 at 20, 20: its four edges, just inside them, then the handle of the
    // mark at 1050 and empty space beside it.
    const VCase cases[] = {
        {20, 45, false},  {220, 45, false}, {100, 20, false}, {100, 120, false}, {21, 45, true},
        {219, 45, true},  {100, 21, true},  {100, 119, true}, {76, 50, false},   {140, 45, true},
    };
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_ACTIVE_FIRST));
    const auto graph = Place();
    Render();
    for (const VCase& c : cases)
    {
        marks->insertions.clear();
        Send(EVENT_MOUSE_MOVE, c.x, c.y);
        Send(EVENT_LEFT_DOWN, c.x, c.y);
        Send(EVENT_LEFT_UP, c.x, c.y);
        EXPECT_EQ(marks->insertions.size(), c.inserts ? 1u : 0u) << c.x << ", " << c.y;
        // The graph's answer: taken by the handle or by the insertion.
        VMouseEvent press(EVENT_LEFT_DOWN, c.x, c.y);
        EXPECT_EQ(graph->ProcessEvent(press), c.inserts || c.x == 76) << c.x << ", " << c.y;
        VMouseEvent release(EVENT_LEFT_UP, c.x, c.y);
        graph->ProcessEvent(release);
    }
    marks->insertions.clear();
    Send(EVENT_LEFT_DOWN, 140, 45);
    EXPECT_EQ(marks->insertions, (std::vector<VInsertion>{{1120, 5, 0, 0, L"", 0}}));
}

TEST_F(CurveMarksGraphTest, DragKeepsTheGrabOffsetAndEndsAtTheRelease)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    Render();
    // Pressed 6 units right of the mark and 4 above it.
    Send(EVENT_MOUSE_MOVE, 76, 50);
    EXPECT_TRUE(Send(EVENT_LEFT_DOWN, 76, 50));
    EXPECT_EQ(marks->selections, (std::vector<std::size_t>{0}));
    EXPECT_EQ(marks->GetSelection(), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(Send(EVENT_MOUSE_MOVE, 106, 60));
    EXPECT_TRUE(Send(EVENT_MOUSE_MOVE, 116, 40));
    EXPECT_TRUE(Send(EVENT_LEFT_UP, 116, 40));
    VMouseEvent after(EVENT_MOUSE_MOVE, 130, 40);
    EXPECT_FALSE(graph->ProcessEvent(after));
    EXPECT_EQ(marks->updates, (std::vector<VUpdate>{{0, 1080, -2}, {0, 1090, 2}}));
    EXPECT_EQ(marks->GetX(0), 1090);
    EXPECT_FALSE(graph->GetMarkElements()[0]->IsDragging());
}

// The provider keeps the mark where it allows it: the handle is painted there and the drag goes
// on from the pointer, so the mark follows again once the pointer is back inside the window.
TEST_F(CurveMarksGraphTest, RefusedMoveLeavesTheHandleWhereTheProviderKeepsTheMark)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1190, 0, MarkFlags(CURVE_MARK_LAST));
    marks->allowedMaxX = 1100;
    const auto graph = Place();
    Render();
    Send(EVENT_MOUSE_MOVE, 72, 50);
    Send(EVENT_LEFT_DOWN, 72, 50);
    Send(EVENT_MOUSE_MOVE, 92, 50);
    Send(EVENT_MOUSE_MOVE, 172, 50);
    EXPECT_EQ(marks->GetX(0), 1070);
    const VTestPicture refused = Render();
    // The stem stands at drawing X 90, not 170.
    EXPECT_EQ(refused.At(89, 63), COLOR_PIXEL);
    EXPECT_EQ(refused.At(169, 63), WHITE_PIXEL);
    EXPECT_TRUE(graph->GetMarkElements()[0]->HitTest(94, 50));
    EXPECT_FALSE(graph->GetMarkElements()[0]->HitTest(174, 50));
    Send(EVENT_MOUSE_MOVE, 102, 50);
    EXPECT_EQ(marks->GetX(0), 1080);
    Send(EVENT_LEFT_UP, 102, 50);
}

TEST_F(CurveMarksGraphTest, InactiveProviderOrGraphTakesNothing)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    Render();
    marks->SetActive(false);
    VMouseEvent hover(EVENT_MOUSE_MOVE, 76, 50);
    EXPECT_FALSE(graph->ProcessEvent(hover));
    EXPECT_EQ(marks->GetCurrentIndex(), VDataProvider::noIndex);
    // The handles take no press, so the graph asks the provider for a mark, which decides
    // for itself while inactive.
    Send(EVENT_LEFT_DOWN, 76, 50);
    EXPECT_TRUE(marks->selections.empty());
    EXPECT_EQ(marks->insertions.size(), 1u);
    Send(EVENT_MOUSE_MOVE, 100, 50);
    EXPECT_TRUE(marks->updates.empty());
    Send(EVENT_LEFT_UP, 100, 50);

    marks->SetActive(true);
    marks->insertions.clear();
    graph->SetActive(false);
    for (const int type : {EVENT_MOUSE_MOVE, EVENT_LEFT_DOWN, EVENT_LEFT_UP})
    {
        VMouseEvent event(type, 140, 45);
        EXPECT_FALSE(graph->ProcessEvent(event)) << type;
    }
    VMouseEvent onHandle(EVENT_LEFT_DOWN, 76, 50);
    EXPECT_FALSE(graph->ProcessEvent(onHandle));
    EXPECT_TRUE(marks->insertions.empty());
    EXPECT_TRUE(marks->selections.empty());
}

TEST_F(CurveMarksGraphTest, OtherEventsAreNotTaken)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    const auto graph = Place();
    Render();
    for (const int type : {EVENT_RIGHT_DOWN, EVENT_RIGHT_UP, EVENT_KEY_DOWN})
    {
        VMouseEvent event(type, 76, 50);
        EXPECT_FALSE(graph->ProcessEvent(event)) << type;
        EXPECT_FALSE(graph->GetMarkElements()[0]->ProcessEvent(event)) << type;
    }
    VEvent bare(EVENT_LEFT_DOWN);
    EXPECT_FALSE(graph->ProcessEvent(bare));
    EXPECT_TRUE(marks->selections.empty());
    EXPECT_TRUE(marks->insertions.empty());
}

// A curve's outline: the chain from its first to its last mark, filled translucent green back
// to the first mark and stroked black; a chain the window opens inside is drawn from its first
// visible mark.
TEST_F(CurveMarksGraphTest, OutlineRunsFromTheFirstVisibleMark)
{
    // Mark 0 lies outside the window, below the others: an outline from it would reach below Y 0.
    marks->Add(900, -8, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(960, 0, MarkFlags(CURVE_MARK_MIDDLE));
    marks->Add(1100, 5, MarkFlags(CURVE_MARK_MIDDLE));
    marks->Add(1180, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    const std::vector<std::size_t> ranges =
        marks->GetVisibleRanges(axes->GetVisibleMinX(), axes->GetVisibleMaxY(), axes->GetVisibleMaxX(),
                                axes->GetVisibleMinY());
    ASSERT_EQ(ranges, (std::vector<std::size_t>{1, 3}));
    const VTestPicture picture = Render();
    // Inside the outline, under the handles' reach: the green over white.
    const std::uint32_t tint = picture.At(120, 66);
    EXPECT_NE(tint, WHITE_PIXEL);
    EXPECT_EQ(tint & 0x00ff00, 0x00ff00u);
    EXPECT_LT(tint & 0xff0000, 0xff0000u);
    EXPECT_EQ(CountColor(picture, tint, 20, 72, 220, 120), 0);
    // The chain is stroked, the closing side is not.
    EXPECT_GT(CountColor(picture, BLACK_PIXEL, 160, 50, 161, 65), 0);
    EXPECT_EQ(CountColor(picture, BLACK_PIXEL, 30, 68, 180, 72), 0);
    EXPECT_EQ(graph->GetMarkElements().size(), 4u);
    EXPECT_TRUE(MatchesGolden(picture, "curvemarksgraph_cut.png", EXACT_PICTURE));
}

// A chain the window shows only up to an intermediate mark has no outline yet, and its path does
// not reach the handles: the first handle hangs inside the triangle of the unfinished chain, which
// turns against the area's rectangle and would cut into the clip of that handle.
TEST_F(CurveMarksGraphTest, ChainCutBeforeItsLastMarkLeavesTheHandlesWhole)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST, -1));
    marks->Add(1060, -8, MarkFlags(CURVE_MARK_MIDDLE, -1));
    marks->Add(1250, 8, MarkFlags(CURVE_MARK_MIDDLE, -1));
    marks->Add(1300, 0, MarkFlags(CURVE_MARK_LAST, -1));
    Place();
    const VTestPicture picture = Render();
    EXPECT_EQ(picture.At(79, 93), FILL_PIXEL);
    EXPECT_EQ(CountColor(picture, BLACK_PIXEL), 0);
}

TEST_F(CurveMarksGraphTest, NoVisibleMarkDrawsNothingAndBuildsNoHandles)
{
    const auto graph = Place();
    const VTestPicture picture = Render();
    EXPECT_TRUE(graph->GetMarkElements().empty());
    EXPECT_TRUE(FindInk(picture).IsEmpty());
    VMouseEvent hover(EVENT_MOUSE_MOVE, 70, 50);
    EXPECT_FALSE(graph->ProcessEvent(hover));
}

// A handle scrolled out of view no longer takes the press meant for the chart there.
TEST_F(CurveMarksGraphTest, HandleOutOfViewTakesNoPress)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    Render();
    ASSERT_TRUE(graph->GetMarkElements()[0]->HitTest(76, 50));
    axes->SetOriginValueX(2000);
    EXPECT_TRUE(FindInk(Render(), 20, 20, 220, 120).IsEmpty());
    // The last handle is painted, being in the visible range, but its mark is out of view.
    EXPECT_FALSE(graph->GetMarkElements()[0]->HitTest(76, 50));
    EXPECT_FALSE(graph->GetMarkElements()[1]->HitTest(164, 50));
    EXPECT_TRUE(Send(EVENT_LEFT_DOWN, 76, 50));
    EXPECT_TRUE(marks->selections.empty());
    EXPECT_EQ(marks->insertions.size(), 1u);
}

TEST_F(CurveMarksGraphTest, HandlesAreRebuiltWhenTheMarkCountChanges)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    Render();
    const auto before = graph->GetMarkElements();
    Send(EVENT_MOUSE_MOVE, 76, 50);
    Send(EVENT_LEFT_DOWN, 76, 50);
    ASSERT_TRUE(before[0]->IsDragging());
    marks->Add(1200, 0, MarkFlags(CURVE_MARK_FIRST));
    Render();
    const auto& after = graph->GetMarkElements();
    ASSERT_EQ(after.size(), 3u);
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ(after[i]->GetIndex(), i);
        EXPECT_FALSE(after[i]->IsDragging());
        for (const auto& old : before)
            EXPECT_NE(after[i], old);
    }
    Send(EVENT_MOUSE_MOVE, 100, 50);
    EXPECT_TRUE(marks->updates.empty());
}

// A mark added before the dragged one since the last paint shifts the indices: the old handles
// neither go on with the drag nor take a press, which would move or select another mark.
TEST_F(CurveMarksGraphTest, HandlesOfAnOldMarkCountEditNothing)
{
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_LAST));
    const auto graph = Place();
    Render();
    Send(EVENT_MOUSE_MOVE, 164, 50);
    Send(EVENT_LEFT_DOWN, 164, 50);
    Send(EVENT_MOUSE_MOVE, 160, 50);
    ASSERT_EQ(marks->updates, (std::vector<VUpdate>{{1, 1146, 0}}));
    marks->AddFirst(1010, 0, MarkFlags(CURVE_MARK_FIRST));
    Send(EVENT_MOUSE_MOVE, 150, 50);
    EXPECT_EQ(marks->updates.size(), 1u);
    EXPECT_EQ(marks->GetX(1), 1050);
    Send(EVENT_LEFT_UP, 150, 50);
    Send(EVENT_LEFT_DOWN, 76, 50);
    EXPECT_EQ(marks->selections, (std::vector<std::size_t>{1}));
    EXPECT_EQ(marks->insertions.size(), 1u);
    // The next paint gives every mark its handle again.
    Render();
    EXPECT_EQ(graph->GetMarkElements().size(), 3u);
    EXPECT_TRUE(graph->GetMarkElements()[1]->HitTest(76, 50));
}

// A handle whose mark went away since its paint ends its drag instead of reading past the marks.
TEST_F(CurveMarksGraphTest, HandleOfAVanishedMarkEndsItsDrag)
{
    auto element = std::make_shared<VCurveMarkElement>(marks, axes, 1, COLOR, FILL, CLIP_AREA, false);
    marks->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    marks->Add(1150, 0, MarkFlags(CURVE_MARK_LAST));
    Add(element);
    Render();
    VMouseEvent press(EVENT_LEFT_DOWN, 164, 50);
    EXPECT_TRUE(element->ProcessEvent(press));
    ASSERT_TRUE(element->IsDragging());
    marks->Truncate(1);
    VMouseEvent move(EVENT_MOUSE_MOVE, 150, 50);
    EXPECT_NO_THROW(EXPECT_FALSE(element->ProcessEvent(move)));
    EXPECT_FALSE(element->IsDragging());
    EXPECT_NO_THROW(Render());
}

TEST_F(CurveMarksGraphTest, LabelsAreWrittenBesideTheMark)
{
    class VLabelledMarks : public VRecordingMarks
    {
    public:
        std::wstring GetLabel(std::size_t) const override { return L"Н1"; }
    };
    auto data = std::make_shared<VLabelledMarks>();
    data->Add(1050, 0, MarkFlags(CURVE_MARK_FIRST));
    for (const bool labels : {false, true})
    {
        VElementScene scene(CHART_SCENE);
        scene.Add(std::make_shared<VCurveMarkElement>(data, scene.axes, 0, COLOR, FILL, CLIP_AREA, labels));
        const VTestPicture picture = scene.Render();
        // Right of the flag and below its tip: the text's baseline lies 5 pixels above the mark.
        const VInkBox text = FindInk(picture, 85, 40, 120, 66);
        EXPECT_EQ(text.IsEmpty(), !labels);
        if (labels)
        {
            EXPECT_GE(text.left, 75);
            EXPECT_LE(text.bottom, 66);
        }
    }
}

TEST_F(CurveMarksGraphTest, GraphAndHandleRefuseAMissingProviderOrAxes)
{
    for (const bool withProvider : {false, true})
    {
        const std::shared_ptr<VDataProvider> provider = withProvider ? marks : nullptr;
        const std::shared_ptr<VAxes> noAxes = withProvider ? nullptr : axes;
        EXPECT_THROW(VCurveMarksGraph(provider, noAxes, COLOR, FILL, CLIP_AREA), std::runtime_error);
        EXPECT_THROW(VCurveMarkElement(provider, noAxes, 0, COLOR, FILL, CLIP_AREA, false), std::runtime_error);
    }
}

} // namespace
