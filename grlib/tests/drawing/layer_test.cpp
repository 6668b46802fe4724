/*
 * Checks how a layer paints its elements and passes events to them, and what the element base
 * class does by default. Logging elements write their names into a shared vector, so the order of
 * calls is read from that log. Painting sorts the layer's queue by depth and walks it from the
 * back, while events go through it from the front. A cairo error becomes a runtime error that ends
 * the painting.
 */
#include "grlib/drawing/layer.h"

#include "grlib/drawing/event.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/loggingelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Overrides nothing but Paint.
class VPlainElement : public VElement
{
public:
    void Paint(cairo_t*) override {}
};

// Leaves the context in an error state: a singular matrix.
class VBrokenElement : public VElement
{
public:
    void Paint(cairo_t* cr) override { cairo_scale(cr, 0, 0); }
    // Records that drawing got as far as the restoring step, then lets the base class do it. The
    // flag stays false when the error is raised before this step.
    void PostPaint(cairo_t* cr) override
    {
        restored = true;
        VElement::PostPaint(cr);
    }
    bool restored = false;
};

// Gives the names in the current queue order, which painting may change. The cast is unchecked, so
// the layer must hold logging elements only.
std::vector<std::string> Names(const VLayer& layer)
{
    std::vector<std::string> names;
    for (const auto& element : layer.GetElements())
        names.push_back(static_cast<const VLoggingElement&>(*element).GetName());
    return names;
}

} // namespace

TEST(LayerTest, PaintsBySmallestDepthLastAndKeepsTheSortedQueue)
{
    std::vector<std::string> log;
    VLayer layer(L"Graph");
    layer.AddElement(std::make_shared<VLoggingElement>(log, "A", 0));
    layer.AddElement(std::make_shared<VLoggingElement>(log, "B", -1));
    layer.AddElement(std::make_shared<VLoggingElement>(log, "C", 0));
    EXPECT_EQ(Names(layer), (std::vector<std::string>{"A", "B", "C"}));

    VImageContext context(20, 20);
    layer.Paint(context.get());
    // Sorted by depth, with equal depths in the order they were added, the queue is B (-1), A (0),
    // C (0). Painting it backwards gives C, A, B, so the smallest depth lands on top.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(Names(layer), (std::vector<std::string>{"B", "A", "C"}));
}

TEST(LayerTest, VisibleAndActiveAreIndependent)
{
    struct Case
    {
        const char* name;
        bool visible;
        bool active;
        bool painted;
        bool getsEvents;
    };
    // Each flag switches one path: a hidden layer still answers events, and an inactive one is
    // still painted.
    const Case cases[] = {
        {"visible and active", true, true, true, true},
        {"hidden", false, true, false, true},
        {"inactive", true, false, true, false},
        {"hidden and inactive", false, false, false, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> log;
        VLayer layer(L"Dynamic");
        layer.AddElement(std::make_shared<VLoggingElement>(log, "A", 0, true));
        layer.SetVisible(c.visible);
        layer.SetActive(c.active);

        VImageContext context(20, 20);
        layer.Paint(context.get());
        EXPECT_EQ(log.size(), c.painted ? 1u : 0u) << c.name;
        // Paint and ProcessEvent write the same entry, so the log is emptied to count the event's
        // entry alone.
        log.clear();

        VMouseEvent event(EVENT_MOUSE_MOVE, 1, 1);
        EXPECT_EQ(layer.ProcessEvent(event), c.getsEvents) << c.name;
        EXPECT_EQ(log.size(), c.getsEvents ? 1u : 0u) << c.name;
    }
}

TEST(LayerTest, OffersAnEventToEveryElement)
{
    std::vector<std::string> log;
    VLayer layer(L"Graph");
    // A answers true and also marks the event handled, yet B and C must still get it: neither
    // signal stops the walk. One true answer is enough for the layer to answer true.
    layer.AddElement(std::make_shared<VLoggingElement>(log, "A", 0, true, true));
    layer.AddElement(std::make_shared<VLoggingElement>(log, "B", 0, false));
    layer.AddElement(std::make_shared<VLoggingElement>(log, "C", 0, false));
    VEvent event(EVENT_LEFT_DOWN);
    EXPECT_TRUE(layer.ProcessEvent(event));
    EXPECT_TRUE(event.IsHandled());
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));

    std::vector<std::string> quiet;
    VLayer none(L"Graph");
    none.AddElement(std::make_shared<VLoggingElement>(quiet, "A"));
    none.AddElement(std::make_shared<VLoggingElement>(quiet, "B"));
    VEvent other(EVENT_LEFT_DOWN);
    EXPECT_FALSE(none.ProcessEvent(other));
    EXPECT_EQ(quiet.size(), 2u);
}

TEST(LayerTest, RefusesANullElement)
{
    VLayer layer(L"Graph");
    try
    {
        layer.AddElement(nullptr);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        // rfind with position 0 compares the start of the text only, so the location after the
        // bracket can change freely.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
    // The refusal must leave the queue as it was, with no null entry for a later Paint to meet.
    EXPECT_TRUE(layer.GetElements().empty());
}

TEST(LayerTest, ACairoErrorStopsThePainting)
{
    std::vector<std::string> log;
    VLayer layer(L"Graph");
    auto broken = std::make_shared<VBrokenElement>();
    layer.AddElement(std::make_shared<VLoggingElement>(log, "A"));
    // All three depths are 0, so painting runs C, broken, A. The error in the middle ends the
    // walk, which is why A never reaches the log.
    layer.AddElement(broken);
    layer.AddElement(std::make_shared<VLoggingElement>(log, "C"));
    VImageContext context(20, 20);
    try
    {
        layer.Paint(context.get());
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("invalid matrix (not invertible) [", 0), 0u) << e.what();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"C"}));
    EXPECT_FALSE(broken->restored);
}

TEST(ElementTest, AnElementWithOnlyPaintReactsToNothing)
{
    VPlainElement element;
    EXPECT_TRUE(element.IsActive());
    EXPECT_EQ(element.GetDepth(), 0);
    EXPECT_FALSE(element.IsReserved());
    for (int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_RIGHT_DOWN, EVENT_RIGHT_UP, EVENT_MOUSE_MOVE})
    {
        VMouseEvent event(type, 5, 5);
        EXPECT_FALSE(element.ProcessEvent(event)) << type;
        EXPECT_FALSE(event.IsHandled()) << type;
    }
    VKeyEvent key(EVENT_KEY_DOWN, VHotKey(83, false, true, false));
    EXPECT_FALSE(element.ProcessEvent(key));
    // The base HitTest misses at negative, zero, ordinary and huge coordinates alike.
    for (double x : {-1.0, 0.0, 5.0, 1e9})
        EXPECT_FALSE(element.HitTest(x, x)) << x;
}

TEST(ElementTest, DrawRestoresTheStateOrRaisesCairosError)
{
    VImageContext context(20, 20);
    cairo_t* cr = context.get();
    cairo_set_line_width(cr, 3);

    class VWideLines : public VElement
    {
    public:
        void Paint(cairo_t* cr) override { cairo_set_line_width(cr, 7); }
    } wide;
    // Paint sets the width to 7 and does not clean up; Draw itself has to bring back the 3 set
    // before it.
    wide.Draw(cr);
    EXPECT_EQ(cairo_get_line_width(cr), 3);

    // This part comes last because a cairo context keeps its error: after the singular matrix, cr
    // is of no use for further checks.
    VBrokenElement broken;
    try
    {
        broken.Draw(cr);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("invalid matrix (not invertible) [", 0), 0u) << e.what();
    }
    EXPECT_FALSE(broken.restored);
}
