/*
 * Drives a selection element with mouse events and checks the range it leaves in the shared
 * VSelectionInfo, its answers and the band it paints. The fixture makes one selection and one
 * element, and registers the element both in a layer, for painting, and as handler of left press,
 * move and release. Send goes through the drawing, while some tests call ProcessEvent directly to
 * see the element's own answer. Events carry drawing pixels but the range holds data X, so a press
 * at pixel 70 gives 1000 + (70 - 20) = 1050.
 */
#include "grlib/elements/selectionelement.h"

#include "grlib/elements/selectioninfo.h"
#include "grlib/tests/elements/chartfixture.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the events it is offered and answers false.
class VCountingHandler : public VEventHandler
{
public:
    bool ProcessEvent(VEvent&) override
    {
        ++count;
        return false;
    }
    int count = 0;
};

// The drawing's selection over the fixture's area: a drawing pixel p inside it is data X
// 1000 + (p - 20).
class SelectionElementTest : public VChartFixture
{
protected:
    SelectionElementTest()
    {
        selection->SetActive(true);
        drawing.GetLayer(L"Selecting")->AddElement(element);
        // Right presses are not registered, so the test of one hands it to the element directly.
        for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
            drawing.AddEventHandler(type, element);
    }

    // Start 1040 and end 1080: the edges lie at drawing pixels 60 and 100.
    void SelectFortyToEighty()
    {
        selection->SetStart(1040);
        selection->SetEnd(1080);
    }

    // Press, move and release stay on row 60, so only X decides the result. Whether the press
    // starts a new range or grabs an edge depends on how close from is to the current edges.
    void Drag(double from, double to)
    {
        Send(EVENT_LEFT_DOWN, from, 60);
        Send(EVENT_MOUSE_MOVE, to, 60);
        Send(EVENT_LEFT_UP, to, 60);
    }

    std::shared_ptr<VSelectionInfo> selection = std::make_shared<VSelectionInfo>();
    // Members are built in declaration order, so the selection must stay declared above the
    // element that takes it.
    std::shared_ptr<VSelectionElement> element = std::make_shared<VSelectionElement>(axes, selection);
};

} // namespace

TEST(SelectionInfoTest, StartsInactiveAndEmptyAndClearsOnlyTheRange)
{
    VSelectionInfo info;
    EXPECT_FALSE(info.IsActive());
    EXPECT_FALSE(info.HasSelection());
    EXPECT_EQ(info.GetStart(), 0);
    EXPECT_EQ(info.GetEnd(), 0);

    // The width counts without its sign: 5 to 4 is one unit and is a selection, while 5 to 4.5 is
    // half a unit and is none.
    info.SetStart(5);
    info.SetEnd(4);
    EXPECT_TRUE(info.HasSelection());
    info.SetEnd(4.5);
    EXPECT_FALSE(info.HasSelection());

    info.SetSelecting(true);
    info.SetEdgesHighlighted(true);
    info.ClearSelection();
    EXPECT_EQ(info.GetStart(), 0);
    EXPECT_EQ(info.GetEnd(), 0);
    EXPECT_TRUE(info.IsSelecting());
    EXPECT_TRUE(info.AreEdgesHighlighted());
}

TEST_F(SelectionElementTest, ARangeNarrowerThanOneUnitIsDroppedOnRelease)
{
    struct VCase
    {
        double to;
        double start;
        double end;
    };
    // Each drag starts at pixel 70, which is data X 1050 and 10 pixels from the nearest edge, so
    // it opens a new range instead of moving an edge.
    const VCase cases[] = {
        {70, 0, 0},          // a plain click
        {70.5, 0, 0},        // half a unit
        {71, 1050, 1051},    // exactly one unit
        {69, 1050, 1049},    // one unit to the left
        {150, 1050, 1130},   // a drag
    };
    for (const VCase& c : cases)
    {
        // With a range already set, the expected 0 and 0 also show that a plain click discards the
        // old range.
        SelectFortyToEighty();
        Drag(70, c.to);
        EXPECT_EQ(selection->GetStart(), c.start) << c.to;
        EXPECT_EQ(selection->GetEnd(), c.end) << c.to;
        EXPECT_FALSE(selection->IsSelecting());
    }
}

TEST_F(SelectionElementTest, AnEdgeIsNearWithinThreePixelsOnly)
{
    struct VCase
    {
        double x;
        double y;
        bool highlighted;
    };
    // The limit itself is excluded: 62.9 is 2.9 pixels from the start edge at 60 and counts as
    // near, 63 is exactly 3 away and does not.
    const VCase cases[] = {
        {62.9, 60, true}, {63, 60, false}, {57.1, 60, true}, {57, 60, false}, {60, 60, true},
        {102.9, 60, true}, {103, 60, false}, {97.1, 60, true}, {80, 60, false},
    };
    for (const VCase& c : cases)
    {
        SelectionElementTest::SelectFortyToEighty();
        // The element remembers whether the pointer was near an edge, so each case needs a new one
        // for its answer not to depend on the case before.
        VSelectionElement fresh(axes, selection);
        VMouseEvent event(EVENT_MOUSE_MOVE, c.x, c.y);
        // Preset to the opposite of the expected value, so the check below proves that the element
        // writes the flag even when it answers false.
        selection->SetEdgesHighlighted(!c.highlighted);
        // A change from the fresh element's "near nothing" answers true.
        EXPECT_EQ(fresh.ProcessEvent(event), c.highlighted) << c.x;
        EXPECT_EQ(selection->AreEdgesHighlighted(), c.highlighted) << c.x;
        EXPECT_EQ(fresh.HitTest(c.x, c.y), false) << c.x;
    }
}

TEST_F(SelectionElementTest, TheHitTestNeedsThePointerInsideTheAreasHeight)
{
    SelectFortyToEighty();
    EXPECT_FALSE(element->HitTest(60, TOP));
    EXPECT_TRUE(element->HitTest(60, TOP + 1));
    EXPECT_FALSE(element->HitTest(60, TOP + 50));
    EXPECT_TRUE(element->HitTest(60, TOP + 100));
}

TEST_F(SelectionElementTest, PressingNearAnEdgeMovesThatEdge)
{
    // The grabbed start edge becomes the moving end at once.
    SelectFortyToEighty();
    // Pixel 62 is 2 pixels from the start edge. The press only swaps the ends, so the moving end
    // is still 1040 and not 1042; it follows the pointer from the next move on.
    Send(EVENT_LEFT_DOWN, 62, 60);
    EXPECT_TRUE(selection->IsSelecting());
    EXPECT_EQ(selection->GetStart(), 1080);
    EXPECT_EQ(selection->GetEnd(), 1040);
    Send(EVENT_MOUSE_MOVE, 80, 60);
    Send(EVENT_LEFT_UP, 80, 60);
    EXPECT_EQ(selection->GetStart(), 1080);
    EXPECT_EQ(selection->GetEnd(), 1060);

    SelectFortyToEighty();
    // Near the end edge no swap is needed: the end already is the moving one and goes to 1000 +
    // (120 - 20) = 1100.
    Drag(101, 120);
    EXPECT_EQ(selection->GetStart(), 1040);
    EXPECT_EQ(selection->GetEnd(), 1100);
}

TEST_F(SelectionElementTest, AnEdgeDraggedPastTheOtherInvertsTheRangeAndTheBandSpansBoth)
{
    SelectFortyToEighty();
    Drag(99, 30);
    EXPECT_EQ(selection->GetStart(), 1040);
    EXPECT_EQ(selection->GetEnd(), 1010);

    const VTestPicture picture = RenderPicture(drawing);
    // White blended half with blue between drawing pixels 30 and 60, white outside.
    for (const int x : {30, 45, 59})
    {
        // Red is in bits 16 to 23 and blue in the lowest byte. Half of white over blue keeps blue
        // at 0xff and brings red and green to about 0x80.
        const std::uint32_t pixel = picture.At(x, 70);
        EXPECT_EQ(pixel & 0xff, 0xffu) << x;
        EXPECT_NEAR(static_cast<int>(pixel >> 16), 0x80, 2) << x;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xff), 0x80, 2) << x;
    }
    // Columns 29 and 60 are the first ones outside the band on either side; column 100 is where
    // the end edge was before the drag.
    for (const int x : {29, 60, 100})
        EXPECT_EQ(picture.At(x, 70), 0xffffffu) << x;
}

TEST_F(SelectionElementTest, WhileInactiveNothingChanges)
{
    selection->SetActive(false);
    SelectFortyToEighty();
    // The first drag would open a new range and the second would grab the start edge, so both ways
    // of changing the range are tried.
    Drag(150, 190);
    Drag(62, 190);
    EXPECT_FALSE(Send(EVENT_MOUSE_MOVE, 60, 60) && selection->AreEdgesHighlighted());
    EXPECT_EQ(selection->GetStart(), 1040);
    EXPECT_EQ(selection->GetEnd(), 1080);
    EXPECT_FALSE(selection->IsSelecting());
    EXPECT_FALSE(selection->AreEdgesHighlighted());
}

TEST_F(SelectionElementTest, APressAnswersFalseSoLaterHandlersRunAndAReleaseTrue)
{
    const auto counter = std::make_shared<VCountingHandler>();
    drawing.AddEventHandler(EVENT_LEFT_DOWN, counter);
    RenderPicture(drawing);
    EXPECT_FALSE(Send(EVENT_LEFT_DOWN, 70, 60));
    // The counter was registered after the element, so its count of 1 shows that the press went on
    // past the element.
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(selection->IsSelecting());
    EXPECT_TRUE(Send(EVENT_LEFT_UP, 70, 60));
    // A release without a drag answers true as well.
    RenderPicture(drawing);
    EXPECT_TRUE(Send(EVENT_LEFT_UP, 70, 60));

    VMouseEvent press(EVENT_LEFT_DOWN, 70, 60);
    EXPECT_FALSE(element->ProcessEvent(press));
    VMouseEvent release(EVENT_LEFT_UP, 70, 60);
    EXPECT_TRUE(element->ProcessEvent(release));
    VMouseEvent rightPress(EVENT_RIGHT_DOWN, 70, 60);
    EXPECT_FALSE(element->ProcessEvent(rightPress));
}

TEST_F(SelectionElementTest, EventsOutsideTheAreaAreIgnoredAndARangeSurvivesThem)
{
    SelectFortyToEighty();
    Send(EVENT_LEFT_DOWN, 10, 60);
    EXPECT_FALSE(selection->IsSelecting());
    EXPECT_EQ(selection->GetStart(), 1040);

    // Released outside, the drag goes on until a release inside.
    Send(EVENT_LEFT_DOWN, 150, 60);
    Send(EVENT_MOUSE_MOVE, 160, 60);
    // The drag is still going after this, so the later move to 170 sets the end to 1150 and the
    // release there finishes it.
    Send(EVENT_LEFT_UP, 230, 60);
    EXPECT_TRUE(selection->IsSelecting());
    Send(EVENT_MOUSE_MOVE, 170, 60);
    Send(EVENT_LEFT_UP, 170, 60);
    EXPECT_FALSE(selection->IsSelecting());
    EXPECT_EQ(selection->GetStart(), 1130);
    EXPECT_EQ(selection->GetEnd(), 1150);
}

TEST_F(SelectionElementTest, TheBandWithHighlightedEdgesMatchesItsGolden)
{
    SelectFortyToEighty();
    // One pixel from the end edge at 100 and with no button pressed: the edges light up while the
    // range stays as it is.
    Send(EVENT_MOUSE_MOVE, 101, 60);
    EXPECT_TRUE(selection->AreEdgesHighlighted());
    EXPECT_TRUE(MatchesGolden(drawing, "selectionband.png", EXACT_PICTURE));
}
