#include "grlib/drawing/drawing.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/layer.h"
#include "grlib/tests/drawing/loggingelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

TEST(DrawingEventsTest, DispatchToTheHandlersOfTheEventsType)
{
    struct Case
    {
        const char* name;
        bool refreshBefore;   // the flag before the event
        int type;             // of the event; the handlers are registered for type 1
        bool firstAnswer;
        bool firstMarksHandled;
        bool secondAnswer;
        std::vector<std::string> called;
        bool result;
    };
    const Case cases[] = {
        {"no handlers for the type, flag set", true, EVENT_LEFT_UP, true, false, true, {}, true},
        {"no handlers for the type, flag clear", false, EVENT_KEY_DOWN, true, false, true, {}, false},
        {"first marks handled and answers true", false, EVENT_LEFT_DOWN, true, true, true, {"first"}, true},
        {"first marks handled and answers false", false, EVENT_LEFT_DOWN, false, true, true, {"first"}, false},
        {"first marks handled, flag set before", true, EVENT_LEFT_DOWN, false, true, false, {"first"}, true},
        {"both asked, the second answers", false, EVENT_LEFT_DOWN, false, false, true, {"first", "second"}, true},
        {"both asked, neither answers", false, EVENT_LEFT_DOWN, false, false, false, {"first", "second"}, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> log;
        VDrawing drawing;
        drawing.SetSize(4, 4);
        drawing.AddEventHandler(EVENT_LEFT_DOWN,
                                std::make_shared<VLoggingElement>(log, "first", 0, c.firstAnswer, c.firstMarksHandled));
        drawing.AddEventHandler(EVENT_LEFT_DOWN, std::make_shared<VLoggingElement>(log, "second", 0, c.secondAnswer));
        drawing.AddEventHandler(EVENT_LEFT_UP + 100, std::make_shared<VLoggingElement>(log, "other type", 0, true));
        if (!c.refreshBefore)
            drawing.RenderToBuffer();
        ASSERT_EQ(drawing.NeedsRefresh(), c.refreshBefore) << c.name;

        VMouseEvent event(c.type, 1, 1);
        EXPECT_EQ(drawing.ProcessEvent(event), c.result) << c.name;
        EXPECT_EQ(drawing.NeedsRefresh(), c.result) << c.name;
        EXPECT_EQ(log, c.called) << c.name;
    }
}

TEST(DrawingEventsTest, TheRefreshFlagStaysSetUntilTheNextRender)
{
    std::vector<std::string> log;
    VDrawing drawing;
    drawing.SetSize(4, 4);
    auto answer = std::make_shared<VLoggingElement>(log, "answers", 0, true);
    auto quiet = std::make_shared<VLoggingElement>(log, "quiet", 0, false);
    drawing.AddEventHandler(EVENT_LEFT_DOWN, answer);
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, quiet);
    drawing.RenderToBuffer();

    VMouseEvent click(EVENT_LEFT_DOWN, 1, 1);
    EXPECT_TRUE(drawing.ProcessEvent(click));
    VMouseEvent move(EVENT_MOUSE_MOVE, 1, 1);
    EXPECT_TRUE(drawing.ProcessEvent(move));
    EXPECT_TRUE(drawing.NeedsRefresh());

    drawing.RenderToBuffer();
    EXPECT_FALSE(drawing.NeedsRefresh());
    VMouseEvent again(EVENT_MOUSE_MOVE, 1, 1);
    EXPECT_FALSE(drawing.ProcessEvent(again));
}

TEST(DrawingEventsTest, HiddenLayersGetEventsAndInactiveOnesArePainted)
{
    std::vector<std::string> log;
    VDrawing drawing;
    drawing.SetSize(4, 4);
    drawing.AddLayer(L"Dynamic");
    drawing.AddLayer(L"Graph");
    const auto hidden = drawing.GetLayer(L"Dynamic");
    const auto inactive = drawing.GetLayer(L"Graph");
    hidden->AddElement(std::make_shared<VLoggingElement>(log, "hidden", 0, true));
    inactive->AddElement(std::make_shared<VLoggingElement>(log, "inactive", 0, true));
    hidden->SetVisible(false);
    inactive->SetActive(false);
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, hidden);
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, inactive);

    drawing.RenderToBuffer();
    EXPECT_EQ(log, std::vector<std::string>{"inactive"});
    log.clear();

    VMouseEvent move(EVENT_MOUSE_MOVE, 1, 1);
    EXPECT_TRUE(drawing.ProcessEvent(move));
    EXPECT_EQ(log, std::vector<std::string>{"hidden"});
}

TEST(DrawingEventsTest, AnAreaIsActiveOnlyStrictlyInside)
{
    VDrawing drawing;
    drawing.SetSize(100, 100);
    auto area = std::make_shared<VArea>();
    area->SetPosition(10, 10);
    area->SetSize(50, 50);
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, area);
    drawing.AddEventHandler(EVENT_RIGHT_UP, area);
    drawing.RenderToBuffer();

    VMouseEvent onTheLeftEdge(EVENT_MOUSE_MOVE, 10, 30);
    EXPECT_TRUE(drawing.ProcessEvent(onTheLeftEdge));
    EXPECT_FALSE(area->IsActive());
    VMouseEvent inside(EVENT_MOUSE_MOVE, 11, 30);
    drawing.ProcessEvent(inside);
    EXPECT_TRUE(area->IsActive());

    drawing.RenderToBuffer();
    VMouseEvent release(EVENT_RIGHT_UP, 200, 200);
    EXPECT_TRUE(drawing.ProcessEvent(release));
    EXPECT_TRUE(area->IsActive());
}

TEST(DrawingEventsTest, LayersByExactName)
{
    VDrawing drawing;
    drawing.AddLayer(L"Graph");
    const auto graph = drawing.GetLayer(L"Graph");
    std::vector<std::string> log;
    graph->AddElement(std::make_shared<VLoggingElement>(log, "A"));
    drawing.AddLayer(L"Graph");
    EXPECT_EQ(drawing.GetLayer(L"Graph"), graph);
    EXPECT_EQ(drawing.GetLayer(L"Graph")->GetElements().size(), 1u);
    drawing.SetSize(4, 4);
    drawing.RenderToBuffer();
    EXPECT_EQ(log, std::vector<std::string>{"A"});

    try
    {
        drawing.GetLayer(L"graph");
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Слой не найден [", 0), 0u) << e.what();
    }
    drawing.ClearLayers();
    EXPECT_THROW(drawing.GetLayer(L"Graph"), std::runtime_error);
}
