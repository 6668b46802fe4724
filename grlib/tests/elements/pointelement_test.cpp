/*
 * Drives point markers with mouse events and checks what they report back to their data provider.
 * The provider used here records edits without applying them, so a test can compare the exact
 * updates a drag produced while the points stay in place. Rendered pictures and hit tests cover
 * the shapes, the hover look and the points that must not be painted. The expected numbers rest on
 * the chart's scale, one pixel per unit of X and five per unit of Y.
 */
#include "grlib/elements/pointelement.h"

#include "grlib/drawing/area.h"
#include "grlib/elements/placelabel.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/elements/chartfixture.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct VUpdate
{
    std::size_t i;
    double x;
    double y;
    // Compares the doubles exactly, which lets whole lists of updates be checked with EXPECT_EQ.
    bool operator==(const VUpdate&) const = default;
};

// Points whose edits are recorded instead of applied.
class VEditedData : public VVectorData
{
public:
    // The stored point is left alone, so the next motion of a drag starts again from its old
    // position.
    void UpdateItem(std::size_t i, double x, double y) override { updates.push_back({i, x, y}); }
    std::vector<VUpdate> updates;
};

// Points at data X 1050, 1100, 1150 and Y 0: drawing pixels 70, 120 and 170 across, 70 down.
class PointElementTest : public VChartFixture
{
protected:
    PointElementTest()
    {
        for (const double x : {1050, 1100, 1150})
            provider->AddPoint(x, 0, 0);
    }

    // Enters the marker in the Dynamic layer, for painting, and as handler of the three mouse
    // events. The index is not checked here, so a test may ask for a point the provider lacks.
    std::shared_ptr<VPointElement> AddPoint(const std::shared_ptr<VDataProvider>& points, std::size_t index,
                                            int shape)
    {
        auto element = std::make_shared<VPointElement>(points, axes, index, 0x0000aaff, 0xffcc00ff, CLIP_AREA, 0,
                                                       shape, LABEL_HORIZONTAL, LABEL_ABOVE);
        drawing.GetLayer(L"Dynamic")->AddElement(element);
        for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
            drawing.AddEventHandler(type, element);
        return element;
    }

    std::shared_ptr<VEditedData> provider = std::make_shared<VEditedData>();
};

} // namespace

TEST_F(PointElementTest, RefusesAMissingProviderOrAxes)
{
    const auto make = [](std::shared_ptr<VDataProvider> points, std::shared_ptr<VAxes> on) {
        VPointElement(std::move(points), std::move(on), 0, 0, 0, CLIP_AREA, 0, POINT_ROUND, LABEL_HORIZONTAL,
                      LABEL_ABOVE);
    };
    // Searching backwards from position 0 can match only at the start, so 0 means that the message
    // begins with this prefix; the rest is not compared.
    EXPECT_EQ(ErrorOf([&] { make(nullptr, axes); }).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ErrorOf([&] { make(provider, nullptr); }).rfind("Null pointer [", 0), 0u);
}

TEST_F(PointElementTest, HoveringSetsTheCurrentIndexOnlyWhenTheHoverStateChanges)
{
    const auto element = AddPoint(provider, 1, POINT_ROUND);
    RenderPicture(drawing);

    // The first motion counts as no change, even onto the marker.
    EXPECT_TRUE(Send(EVENT_MOUSE_MOVE, 120, 70));
    EXPECT_TRUE(element->IsHovered());
    EXPECT_EQ(provider->GetCurrentIndex(), VDataProvider::noIndex);

    // Leaving the marker is a change of state, which the next motion needs in order to count as
    // entering.
    Send(EVENT_MOUSE_MOVE, 150, 70);
    EXPECT_FALSE(element->IsHovered());
    EXPECT_EQ(provider->GetCurrentIndex(), VDataProvider::noIndex);
    // One pixel off the centre still hits, and going from off to on makes point 1 current.
    Send(EVENT_MOUSE_MOVE, 121, 71);
    EXPECT_EQ(provider->GetCurrentIndex(), 1u);

    // Staying on the marker does not take the current point back from another.
    provider->SetCurrentIndex(2);
    Send(EVENT_MOUSE_MOVE, 119, 69);
    EXPECT_EQ(provider->GetCurrentIndex(), 2u);
    // Leaving clears the current index even though it was set to another point from outside.
    Send(EVENT_MOUSE_MOVE, 150, 70);
    EXPECT_EQ(provider->GetCurrentIndex(), VDataProvider::noIndex);
    // Staying off does not clear a current point set meanwhile.
    provider->SetCurrentIndex(0);
    Send(EVENT_MOUSE_MOVE, 160, 70);
    EXPECT_EQ(provider->GetCurrentIndex(), 0u);
}

TEST_F(PointElementTest, ADragMovesThePointByThePointersMovementInDataUnits)
{
    const auto element = AddPoint(provider, 1, POINT_ROUND);
    RenderPicture(drawing);
    // 30 pixels to the right of the marker, so the press is refused and starts no drag.
    VMouseEvent missed(EVENT_LEFT_DOWN, 150, 70);
    EXPECT_FALSE(element->ProcessEvent(missed));

    // No button is held on the marker yet, so this motion records no update.
    Send(EVENT_MOUSE_MOVE, 120, 70);
    VMouseEvent press(EVENT_LEFT_DOWN, 120, 70);
    EXPECT_TRUE(element->ProcessEvent(press));
    EXPECT_TRUE(element->IsDragging());
    // 10 pixels right are 10 units of X, 5 pixels up 1 unit of Y.
    Send(EVENT_MOUSE_MOVE, 130, 65);
    // The recorded edit is not applied: the point stays at 1100, 0.
    Send(EVENT_MOUSE_MOVE, 125, 75);
    VMouseEvent release(EVENT_LEFT_UP, 125, 75);
    EXPECT_TRUE(element->ProcessEvent(release));
    EXPECT_FALSE(element->IsDragging());
    // The drag is over, so this motion must add nothing to the list.
    Send(EVENT_MOUSE_MOVE, 140, 75);
    // Each motion counts from the previous pointer position and is added to the point's stored
    // one. From 130, 65 to 125, 75 is 5 pixels left and 10 down, so 1100 - 5 and 0 - 2; had the
    // first edit been applied, the result would be 1105, -1.
    const std::vector<VUpdate> expected = {{1, 1110, 1}, {1, 1095, -2}};
    EXPECT_EQ(provider->updates, expected);
}

TEST_F(PointElementTest, APointRemovedDuringADragEndsTheDrag)
{
    const auto element = AddPoint(provider, 2, POINT_ROUND);
    RenderPicture(drawing);
    Send(EVENT_MOUSE_MOVE, 170, 70);
    Send(EVENT_LEFT_DOWN, 170, 70);
    ASSERT_TRUE(element->IsDragging());
    // Only one point is left while the drag holds index 2. The next motion is still handled, but
    // it ends the drag and must not send an update for the missing point.
    provider->Clear();
    provider->AddPoint(1050, 0, 0);
    EXPECT_TRUE(Send(EVENT_MOUSE_MOVE, 180, 70));
    EXPECT_FALSE(element->IsDragging());
    EXPECT_TRUE(provider->updates.empty());
}

TEST_F(PointElementTest, AnInactiveProviderOrElementTakesNoEvents)
{
    const auto element = AddPoint(provider, 1, POINT_ROUND);
    RenderPicture(drawing);
    // The first motion never sets the index, so the pointer goes beside the marker before it moves
    // onto it.
    Send(EVENT_MOUSE_MOVE, 150, 70);
    Send(EVENT_MOUSE_MOVE, 120, 70);
    ASSERT_EQ(provider->GetCurrentIndex(), 1u);

    // Each pass switches off just one of the two: first the provider, then the element.
    for (const bool providerActive : {false, true})
    {
        provider->SetActive(providerActive);
        element->SetActive(!providerActive);
        for (const int type : {EVENT_MOUSE_MOVE, EVENT_LEFT_DOWN, EVENT_LEFT_UP})
        {
            // This lies off the marker, so a motion that got through would end the hover and clear
            // the index, which the checks below would notice.
            VMouseEvent event(type, 150, 70);
            EXPECT_FALSE(element->ProcessEvent(event));
        }
        EXPECT_EQ(provider->GetCurrentIndex(), 1u);
        EXPECT_TRUE(element->IsHovered());
    }
}

TEST_F(PointElementTest, FlagsPointRightAtTheFirstPointLeftAtTheLastAndStandCentredAlone)
{
    // The flag of 10 pixels a side hangs from 10 to 20 pixels above its point.
    const auto first = AddPoint(provider, 0, POINT_FLAG);
    const auto middle = AddPoint(provider, 1, POINT_FLAG);
    const auto last = AddPoint(provider, 2, POINT_FLAG);
    // A provider of its own, because the centred form needs a point that is first and last at
    // once.
    const auto single = std::make_shared<VEditedData>();
    single->AddPoint(1180, -5, 0);
    const auto alone = AddPoint(single, 0, POINT_FLAG);
    RenderPicture(drawing);

    EXPECT_TRUE(first->HitTest(75, 55));
    EXPECT_FALSE(first->HitTest(65, 55));
    // The point is at 120 and its flag is centred, 115 to 125, so 116 and 124 hit while 113 and
    // 127 miss.
    EXPECT_TRUE(middle->HitTest(116, 55));
    EXPECT_TRUE(middle->HitTest(124, 55));
    EXPECT_FALSE(middle->HitTest(127, 55));
    EXPECT_FALSE(middle->HitTest(113, 55));
    EXPECT_TRUE(last->HitTest(165, 55));
    EXPECT_FALSE(last->HitTest(175, 55));
    // The single point lies at drawing pixels 200, 95.
    EXPECT_TRUE(alone->HitTest(196, 80));
    EXPECT_TRUE(alone->HitTest(204, 80));
    EXPECT_FALSE(alone->HitTest(207, 80));
    // 5 pixels above the point is still below the flag, which spans 75 to 85; that gap takes no
    // hits.
    EXPECT_FALSE(alone->HitTest(200, 90));

    EXPECT_TRUE(MatchesGolden(drawing, "pointflags.png", EXACT_PICTURE));
}

TEST_F(PointElementTest, APointOutsideTheVisibleRangeOrBeyondTheProviderIsNotPainted)
{
    const auto outside = std::make_shared<VEditedData>();
    // The area's left edge shows 1000 exactly.
    outside->AddPoint(1000, 0, 0);
    const auto onEdge = AddPoint(outside, 0, POINT_ROUND);
    // The provider has three points, so index 3 is the first one past the end.
    const auto beyond = AddPoint(provider, 3, POINT_ROUND);
    const VTestPicture picture = RenderPicture(drawing);
    EXPECT_FALSE(onEdge->HitTest(20, 70));
    EXPECT_FALSE(beyond->HitTest(20, 70));
    // Not a single pixel may be coloured by either marker; the assertion stops at the first one
    // that is.
    for (int x = 0; x < picture.GetWidth(); ++x)
        for (int y = 0; y < picture.GetHeight(); ++y)
            ASSERT_EQ(picture.At(x, y), 0xffffffu) << x << ", " << y;
}

TEST_F(PointElementTest, AHoveredRoundMarkerIsFilledAndItsLabelShown)
{
    // Gives each point the same text, so the marker has a label to show.
    struct VLabelled : VEditedData
    {
        std::wstring GetLabel(std::size_t) const override { return L"12"; }
    };
    const auto labelled = std::make_shared<VLabelled>();
    labelled->AddPoint(1100, 0, 0);
    // Built without AddPoint, which would pass 0 instead of 1 before the shape.
    auto element = std::make_shared<VPointElement>(labelled, axes, 0, 0x0000aaff, 0xffcc00ff, CLIP_AREA, 1,
                                                   POINT_ROUND, LABEL_HORIZONTAL, LABEL_ABOVE);
    drawing.GetLayer(L"Dynamic")->AddElement(element);
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, element);
    const VTestPicture plain = RenderPicture(drawing);
    // Outlined in the colour, filled with the fill colour.
    EXPECT_EQ(plain.At(120, 70), 0xffcc00u);
    // As a first motion this leaves the current index unset, yet the marker counts as hovered and
    // is painted so.
    Send(EVENT_MOUSE_MOVE, 120, 70);
    const VTestPicture hovered = RenderPicture(drawing);
    // The colours given to the element carry an extra lowest byte that the picture's values lack:
    // 0x0000aaff reads back as 0x0000aa. The label itself is covered by the stored picture.
    EXPECT_EQ(hovered.At(120, 70), 0x0000aau);
    EXPECT_TRUE(MatchesGolden(drawing, "pointhovered.png", EXACT_PICTURE));
}
