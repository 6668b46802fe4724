/*
 * Checks how VCoordinatesData turns the km list of a description into items for a coordinate grid:
 * one for each km, directly followed by one for each of its pickets. Km and Aprinfo build the
 * descriptions, and ExpectItems compares a provider with a complete list of expected items. The
 * cases cover the choice of kms by interval, the flags that tell first, last and round kms apart,
 * the labels of negative numbers, and the bounds given to autoscale.
 */
#include "grlib/providers/coordinatesdata.h"

#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/providers/dequedata.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Km `number` of 1000 m from base, with two pickets of 500 m numbered `firstPicket` and the next.
VAprinfoKmRecord Km(std::int32_t number, double base, std::int32_t firstPicket = 1)
{
    VAprinfoKmRecord km(number, base, base + 1000);
    for (int m = 0; m < 2; ++m)
    {
        // The reference is valid only until the next emplace_back, which may move the pickets, so
        // it is taken anew in each pass.
        VAprinfoPkRecord& picket = km.pk.emplace_back();
        picket.km = number;
        picket.pk = firstPicket + m;
        picket.len = 500;
        picket.base = base + 500 * m;
        picket.end = picket.base + 500;
    }
    return km;
}

VAprinfo Aprinfo(const std::vector<VAprinfoKmRecord>& kms)
{
    VAprinfo aprinfo;
    aprinfo.SetKmList(kms);
    return aprinfo;
}

struct VItem
{
    double x;
    double length;
    std::uint64_t flags;
    std::wstring label;
};

// The low 32 bits hold the kind of item and the high ones the position of the picket within its
// km, counted from 0 whatever its number. The parameter is 64 bits wide because shifting a 32-bit
// value by 32 is undefined.
constexpr std::uint64_t Picket(std::uint64_t position)
{
    return COORDINATE_PICKET | (position << 32);
}

void ExpectItems(const VCoordinatesData& data, const std::vector<VItem>& items)
{
    // Stops before an index could run past either list. It leaves only this helper; the calling
    // case goes on.
    ASSERT_EQ(data.GetCount(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(data.GetX(i), items[i].x) << i;
        EXPECT_EQ(data.GetSizeX(i), items[i].length) << i;
        EXPECT_EQ(data.GetFlags(i), items[i].flags) << i;
        EXPECT_EQ(data.GetLabel(i), items[i].label) << i;
        EXPECT_EQ(data.GetY(i), 0) << i;
    }
}
} // namespace

// A km and its first picket share the same x, so their order rests on the km being added first. Km
// 5 is flagged as round for being a multiple of 5.
TEST(CoordinatesDataTest, EachKmIsFollowedByItsPickets)
{
    const VCoordinatesData data(Aprinfo({Km(3, 3000), Km(4, 4000), Km(5, 5000), Km(6, 6000)}), VInterval::All());
    ExpectItems(data, {
                          {3000, 1000, COORDINATE_FIRST_KM, L"3"},
                          {3000, 500, Picket(0), L"1"},
                          {3500, 500, Picket(1), L"2"},
                          {4000, 1000, COORDINATE_KM, L"4"},
                          {4000, 500, Picket(0), L"1"},
                          {4500, 500, Picket(1), L"2"},
                          {5000, 1000, COORDINATE_KM_ROUND, L"5"},
                          {5000, 500, Picket(0), L"1"},
                          {5500, 500, Picket(1), L"2"},
                          {6000, 1000, COORDINATE_LAST_KM, L"6"},
                          {6000, 500, Picket(0), L"1"},
                          {6500, 500, Picket(1), L"2"},
                      });
    EXPECT_EQ(data.GetMinX(), 3000);
    // The maximum is the x of the last item, the start of its picket, and not the end of the km at
    // 7000.
    EXPECT_EQ(data.GetMaxX(), 6500);
}

// The interval 4500-6200 touches kms 4, 5 and 10, and km 4 still starts at 4000 with both pickets.
// First and last refer to the kms taken: km 10 is a multiple of 5, but being the last one
// outweighs that.
TEST(CoordinatesDataTest, OnlyTheKmsOverlappingTheIntervalAreTakenWhole)
{
    const VAprinfo aprinfo = Aprinfo({Km(3, 3000), Km(4, 4000), Km(5, 5000), Km(10, 6000), Km(11, 7000)});
    const VCoordinatesData data(aprinfo, VInterval(4500, 6200, true, true));
    ExpectItems(data, {
                          {4000, 1000, COORDINATE_FIRST_KM, L"4"},
                          {4000, 500, Picket(0), L"1"},
                          {4500, 500, Picket(1), L"2"},
                          {5000, 1000, COORDINATE_KM_ROUND, L"5"},
                          {5000, 500, Picket(0), L"1"},
                          {5500, 500, Picket(1), L"2"},
                          {6000, 1000, COORDINATE_LAST_KM, L"10"},
                          {6000, 500, Picket(0), L"1"},
                          {6500, 500, Picket(1), L"2"},
                      });
    // A km numbered as a multiple of 5 between the ends is a round one, whatever its place.
    const VCoordinatesData all(aprinfo, VInterval::All());
    // Five kms of three items each make 15, so km 10, the fourth, is item 9 and km 11 is item 12.
    ASSERT_EQ(all.GetCount(), 15u);
    EXPECT_EQ(all.GetFlags(9), COORDINATE_KM_ROUND);
    EXPECT_EQ(all.GetFlags(12), COORDINATE_LAST_KM);
}

// Brackets replace the minus sign, for kms and pickets alike, and 0 stands without them. A km that
// is both first and last gets the flag of the first.
TEST(CoordinatesDataTest, SingleKmIsTheFirstAndNegativeNumbersStandInBrackets)
{
    const VCoordinatesData data(Aprinfo({Km(-2, -2000, -1)}), VInterval::All());
    ExpectItems(data, {
                          {-2000, 1000, COORDINATE_FIRST_KM, L"(2)"},
                          {-2000, 500, Picket(0), L"(1)"},
                          {-1500, 500, Picket(1), L"0"},
                      });
}

// The coordinate grid joins the autoscale of its area without pulling it anywhere.
TEST(CoordinatesDataTest, NeverWidensAnAutoscale)
{
    auto coordinates = std::make_shared<VCoordinatesData>(Aprinfo({Km(3, 3000), Km(4, 4000)}), VInterval::All());
    // The items themselves answer y 0, but the extremes are inverted: taking the minimum with
    // DBL_MAX and the maximum with -DBL_MAX leaves the -1 and 4 of the other provider as they are.
    EXPECT_EQ(coordinates->GetMinY(), DBL_MAX);
    EXPECT_EQ(coordinates->GetMaxY(), -DBL_MAX);
    auto values = std::make_shared<VDequeData>();
    values->AddPoint(3200, -1, 0);
    values->AddPoint(3800, 4, 0);
    VAxes axes(std::make_shared<VArea>(), std::make_shared<VDrawingDevice>());
    axes.AddDataProvider(values);
    axes.AddDataProvider(coordinates);
    EXPECT_EQ(axes.GetDataMinY(), -1);
    EXPECT_EQ(axes.GetDataMaxY(), 4);
}

// Autoscale asks every provider for its X bounds: without kms there is no item to read them from.
TEST(CoordinatesDataTest, DescriptionWithoutKmsGivesAnEmptyProviderWithADefinedExtent)
{
    const VCoordinatesData data(VAprinfo(), VInterval::All());
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    // X falls back to 0 without items, while Y keeps the same inverted extremes as a filled
    // provider.
    EXPECT_EQ(data.GetMinY(), DBL_MAX);
    EXPECT_EQ(data.GetMaxY(), -DBL_MAX);
    EXPECT_TRUE(data.GetVisibleRanges(0, 1, 1000, -1).empty());
    EXPECT_EQ(data.GetYAt(500), DBL_MAX);
    EXPECT_THROW(data.GetX(0), std::out_of_range);
    EXPECT_THROW(data.GetLabel(0), std::out_of_range);
}

TEST(CoordinatesDataTest, IndexBeyondTheItemsRaisesOutOfRange)
{
    const VCoordinatesData data(Aprinfo({Km(3, 3000)}), VInterval::All());
    // One km and its two pickets make three items, so 3 is the first index past the end.
    ASSERT_EQ(data.GetCount(), 3u);
    EXPECT_THROW(data.GetX(3), std::out_of_range);
    EXPECT_THROW(data.GetSizeX(3), std::out_of_range);
    EXPECT_THROW(data.GetFlags(3), std::out_of_range);
    EXPECT_THROW(data.GetLabel(3), std::out_of_range);
}
