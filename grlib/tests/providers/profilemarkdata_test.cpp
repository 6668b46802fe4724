/*
 * Checks that VProfileMarkData turns the reference marks of a trip's a-priori information into
 * labelled chart points. Each test opens a synthetic trip, replaces the mark list through
 * SetLabels and only then builds the provider, which copies the marks lying between the trip's
 * ends. Rising and falling trips are covered, as are the zero bounds of an empty provider.
 */
#include "grlib/providers/profilemarkdata.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

VAprinfoProfLabel Label(double coord, float height)
{
    VAprinfoProfLabel label;
    label.coord = coord;
    label.value = height;
    return label;
}

class ProfileMarkDataTest : public VTripDataSetTest
{
protected:
    // The reference marks of the trip's a-priori information, in coordinate order.
    void SetLabels(const std::vector<VAprinfoProfLabel>& labels)
    {
        // Clearing first makes each call replace the marks, so one test can set several lists in
        // turn.
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        aprinfo.profList.Clear();
        for (const VAprinfoProfLabel& label : labels)
            aprinfo.profList.Add(label);
    }
};

TEST_F(ProfileMarkDataTest, KeepsTheMarksOnTheTripLabelledInCentimetres)
{
    Open(Spec());
    const double first = trip.CoordinateOf(0);
    const double last = trip.CoordinateOf(trip.frameCount - 1);
    // Two marks sit exactly on the ends and two lie half a metre outside, so the ends are shown to
    // be inclusive.
    SetLabels({Label(first - 0.5, 7), Label(first, 12), Label(first + 50, 151.3f), Label(first + 150, -20.5f),
               Label(last, 0), Label(last + 0.5, 300), Label(last + 200, 999)});

    const VProfileMarkData data(dataSet);
    const std::vector<double> xs = {first, first + 50, first + 150, last};
    // The heights are floats widened to double. 151.3f is not the double 151.3, so the f suffix is
    // needed for the exact comparison below.
    const std::vector<double> heights = {12, 151.3f, -20.5f, 0};
    // A whole height is written without decimals, and 151.3f without the digits that widening it
    // to double would bring out.
    const std::vector<std::wstring> labels = {L"12 см", L"151.3 см", L"-20.5 см", L"0 см"};
    ASSERT_EQ(data.GetCount(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        EXPECT_EQ(data.GetX(i), xs[i]) << i;
        EXPECT_EQ(data.GetY(i), heights[i]) << i;
        EXPECT_EQ(data.GetLabel(i), labels[i]) << i;
        EXPECT_EQ(data.GetFlags(i), 0u) << i;
    }
    EXPECT_EQ(data.GetMinX(), first);
    EXPECT_EQ(data.GetMaxX(), last);
    EXPECT_EQ(data.GetMinY(), double(-20.5f));
    EXPECT_EQ(data.GetMaxY(), double(151.3f));
    EXPECT_THROW(data.GetX(4), std::out_of_range);
    EXPECT_THROW(data.GetLabel(4), std::out_of_range);

    // The marks were copied: the provider outlives what the data set does with its information.
    SetLabels({Label(first + 10, 1)});
    dataSet.reset();
    EXPECT_EQ(data.GetCount(), 4u);
    EXPECT_EQ(data.GetLabel(1), L"151.3 см");
}

// An axes autoscale asks every provider of the axes for its bounds, empty or not: a trip without
// reference marks must still draw its chart.
TEST_F(ProfileMarkDataTest, WithoutMarksEveryBoundIsZero)
{
    Open(Spec());
    const double last = trip.CoordinateOf(trip.frameCount - 1);
    struct Case
    {
        const char* name;
        std::vector<VAprinfoProfLabel> labels;
    };
    // The second list is not empty, but its only mark is filtered out; both cases must end in the
    // same zero bounds.
    const Case cases[] = {{"no marks", {}}, {"marks beyond the trip only", {Label(last + 100, 50)}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetLabels(c.labels);
        const VProfileMarkData data(dataSet);
        EXPECT_EQ(data.GetCount(), 0u);
        EXPECT_EQ(data.GetMinX(), 0);
        EXPECT_EQ(data.GetMaxX(), 0);
        EXPECT_EQ(data.GetMinY(), 0);
        EXPECT_EQ(data.GetMaxY(), 0);
        EXPECT_TRUE(data.GetVisibleRanges(0, 1, 1e9, 0).empty());
    }
}

TEST_F(ProfileMarkDataTest, ADescendingTripKeepsTheMarksBetweenItsEnds)
{
    VSyntheticTripSpec spec = Spec();
    spec.descending = true;
    Open(spec);
    // Coordinates fall along this trip, so frame 0 has the highest one. A filter taking the first
    // frame as the lower bound would keep nothing.
    const double high = trip.CoordinateOf(0);
    const double low = trip.CoordinateOf(trip.frameCount - 1);
    ASSERT_GT(high, low);
    SetLabels({Label(low - 10, 1), Label(low + 10, 2), Label(high - 10, 3)});
    const VProfileMarkData data(dataSet);
    ASSERT_EQ(data.GetCount(), 2u);
    // The points follow the order of the mark list, ascending, and not the direction of travel.
    EXPECT_EQ(data.GetX(0), low + 10);
    EXPECT_EQ(data.GetX(1), high - 10);
}

} // namespace
