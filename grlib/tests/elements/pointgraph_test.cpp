/*
 * Drives point-drawing graphs through a scene with pointer events, then checks what reaches the
 * data provider and what gets painted. The fixture fills a recording provider with two points, and
 * its helper adds a graph to the scene and registers it for the pointer events. Tests render
 * before they send events, because markers exist only after a paint. A press on free area should
 * come back as a recorded insertion, while a press on an edge, on a marker or on an inactive graph
 * should record nothing. The last test checks the constructors' null handling without rendering.
 */
#include "grlib/elements/bargraph.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/pointlinegraph.h"
#include "grlib/elements/pointstickgraph.h"
#include "grlib/elements/squaregraph.h"
#include "grlib/elements/stickgraph.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/pointelement.h"
#include "grlib/elements/placelabel.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct VInsertion
{
    double x;
    double y;
    double sizeX;
    double sizeY;
    std::wstring label;
    int flags;
    // Memberwise equality lets a whole vector of insertions be compared at once; the doubles must
    // match exactly.
    bool operator==(const VInsertion&) const = default;
};

// Points that record each insertion asked of them and take the point.
class VInsertingData : public VDequeData
{
public:
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override
    {
        insertions.push_back({x, y, sizeX, sizeY, label, flags});
        // AddPoint pairs each coordinate with its size, so sizeX and y change places relative to
        // this method's own parameters.
        AddPoint(x, sizeX, y, sizeY, label, static_cast<std::uint64_t>(flags));
    }
    std::vector<VInsertion> insertions;
};

constexpr std::uint32_t COLOR = 0x0000aaff;
constexpr std::uint32_t FILL = 0xffcc00ff;

// The pointer tests' chart: points at data X 1050 and 1100, Y 0 lie on drawing pixels 70 and 120
// across, 70 down; drawing pixel (px, py) inside the area is data (980 + px, 14 - py / 5).
class PointGraphTest : public ::testing::Test, protected VElementScene
{
protected:
    PointGraphTest() : VElementScene(CHART_SCENE)
    {
        data->AddPoint(1050, 0, 0, 0, L"", 0);
        // Y 4 puts this marker on row 50, since 14 - 50 / 5 = 4; the tests aim at it with (120,
        // 50).
        data->AddPoint(1100, 0, 4, 0, L"", 0);
    }

    // Returns the pointer it was given with its concrete type, so a test can go on calling the
    // graph's own methods.
    template <class Graph>
    std::shared_ptr<Graph> Place(std::shared_ptr<Graph> graph)
    {
        Add(graph);
        for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
            drawing.AddEventHandler(type, graph);
        return graph;
    }

    std::shared_ptr<VPointGraph> PlacePoints()
    {
        return Place(std::make_shared<VPointGraph>(data, axes, COLOR, FILL, CLIP_AREA, false, POINT_ROUND,
                                                   LABEL_VERTICAL, LABEL_ABOVE));
    }

    // Initialised before the constructor body runs, which already adds points to it.
    std::shared_ptr<VInsertingData> data = std::make_shared<VInsertingData>();
};

TEST_F(PointGraphTest, AddedPointRebuildsEveryMarkerAtTheNextPaint)
{
    const auto graph = PlacePoints();
    EXPECT_TRUE(graph->GetPointElements().empty());
    Render();
    // A copy, not a reference: it has to keep the old markers for comparison after the graph
    // rebuilds its list.
    const auto before = graph->GetPointElements();
    ASSERT_EQ(before.size(), 2u);
    data->AddPoint(1150, 0, -4, 0, L"", 0);
    // Changing the data alone leaves the markers as they were; only the next Render replaces them.
    EXPECT_EQ(graph->GetPointElements(), before);
    const auto picture = Render();
    const auto& after = graph->GetPointElements();
    ASSERT_EQ(after.size(), 3u);
    for (const auto& element : after)
        for (const auto& old : before)
            EXPECT_NE(element, old);
    EXPECT_TRUE(MatchesGolden(picture, "pointgraph_rebuilt.png", EXACT_PICTURE));
}

TEST_F(PointGraphTest, PressOffTheMarkersInsertsAPointThere)
{
    PlacePoints();
    Render();
    Send(EVENT_MOUSE_MOVE, 140, 45);
    Send(EVENT_LEFT_DOWN, 140, 45);
    // Pixel (140, 45) becomes X 980 + 140 = 1120 and Y 14 - 45 / 5 = 5.
    ASSERT_EQ(data->insertions, (std::vector<VInsertion>{{1120, 5, 0, 0, L"", 0}}));
    EXPECT_TRUE(MatchesGolden(Render(), "pointgraph_inserted.png", EXACT_PICTURE));
}

TEST_F(PointGraphTest, PressOnTheAreaEdgeOrOnAMarkerInsertsNothing)
{
    struct VPress
    {
        double x;
        double y;
    };
    // The four edges of the area (20, 20, 200 x 100), then the first marker.
    const VPress presses[] = {{20, 45}, {220, 45}, {100, 20}, {100, 120}, {70, 70}};
    const auto graph = PlacePoints();
    Render();
    // One graph serves all presses, so an insertion by an early one also fails the checks after
    // it.
    for (const VPress& p : presses)
    {
        Send(EVENT_MOUSE_MOVE, p.x, p.y);
        Send(EVENT_LEFT_DOWN, p.x, p.y);
        Send(EVENT_LEFT_UP, p.x, p.y);
        EXPECT_TRUE(data->insertions.empty()) << p.x << ", " << p.y;
    }
    // Proves that the last press did meet a marker, so the marker is what kept it from inserting.
    EXPECT_TRUE(graph->HitTest(70, 70));
}

TEST_F(PointGraphTest, InactiveGraphInsertsNothing)
{
    const auto graph = PlacePoints();
    Render();
    graph->SetActive(false);
    VMouseEvent press(EVENT_LEFT_DOWN, 140, 45);
    // The same spot inserts a point while the graph is active; here the event must also be
    // reported as not handled.
    EXPECT_FALSE(graph->ProcessEvent(press));
    EXPECT_TRUE(data->insertions.empty());
}

TEST_F(PointGraphTest, PointStickMarkersTakeNoPress)
{
    const auto graph = Place(std::make_shared<VPointStickGraph>(data, axes, COLOR, FILL, 0, CLIP_AREA, false));
    const auto picture = Render();
    for (const int type : {EVENT_MOUSE_MOVE, EVENT_LEFT_DOWN, EVENT_LEFT_UP})
    {
        VMouseEvent event(type, 120, 50);
        EXPECT_FALSE(graph->ProcessEvent(event));
    }
    EXPECT_FALSE(graph->HitTest(120, 50));
    Send(EVENT_MOUSE_MOVE, 120, 50);
    Send(EVENT_LEFT_DOWN, 120, 50);
    // Free area, where a plain point graph would insert; this graph must ignore it too.
    Send(EVENT_LEFT_DOWN, 140, 45);
    EXPECT_TRUE(data->insertions.empty());
    // The second point keeps its Y, so the press on its marker did not move it.
    EXPECT_EQ(data->GetY(1), 4);
    EXPECT_TRUE(MatchesGolden(picture, "pointstickgraph.png", EXACT_PICTURE));
}

TEST_F(PointGraphTest, PointLineMarkersTakeThePress)
{
    const auto graph = Place(std::make_shared<VPointLineGraph>(data, axes, COLOR, FILL, 0, CLIP_AREA, false,
                                                               POINT_ROUND));
    // Painted before the press, so the golden picture holds only the fixture's two points.
    const auto picture = Render();
    EXPECT_TRUE(graph->HitTest(120, 50));
    Send(EVENT_LEFT_DOWN, 140, 45);
    EXPECT_EQ(data->insertions.size(), 1u);
    EXPECT_TRUE(MatchesGolden(picture, "pointlinegraph.png", EXACT_PICTURE));
}

// Each graph, the composite ones included, refuses a missing provider or axes.
TEST_F(PointGraphTest, GraphsRefuseAMissingProviderOrAxes)
{
    using VBuild = std::function<void(std::shared_ptr<VDataProvider>, std::shared_ptr<VAxes>)>;
    const VBuild builds[] = {
        [](auto p, auto a) { VBarGraph(p, a, COLOR, FILL, 0, CLIP_AREA, false); },
        [](auto p, auto a) { VStickGraph(p, a, COLOR, FILL, 0, CLIP_AREA, false); },
        [](auto p, auto a) { VSquareGraph(p, a, COLOR, FILL, 0, CLIP_AREA, false); },
        [](auto p, auto a) { VPointGraph(p, a, COLOR, FILL, CLIP_AREA, false, POINT_ROUND, 1, 1); },
        [](auto p, auto a) { VPointLineGraph(p, a, COLOR, FILL, 0, CLIP_AREA, false, POINT_ROUND); },
        [](auto p, auto a) { VPointStickGraph(p, a, COLOR, FILL, 0, CLIP_AREA, false); },
    };
    for (std::size_t i = 0; i < std::size(builds); ++i)
    {
        // Each pass leaves out exactly one argument: first the provider, then the axes.
        for (const bool withProvider : {false, true})
        {
            // Stays in place if nothing is thrown, and then fails the prefix check below.
            std::string message = "no error";
            try
            {
                builds[i](withProvider ? data : nullptr, withProvider ? nullptr : axes);
            }
            catch (const std::runtime_error& e)
            {
                message = e.what();
            }
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix alone.
            EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << i << " " << withProvider;
        }
        // With both present the same arguments construct, so the errors above came from the null
        // pointer.
        EXPECT_NO_THROW(builds[i](data, axes)) << i;
    }
}

} // namespace
