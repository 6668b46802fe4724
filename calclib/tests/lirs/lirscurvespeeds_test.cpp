/*
 * Checks how three speed lists of a curve are merged into one by taking the smallest speed in each
 * interval. A table of cases feeds one parameterized test, which compares the merged list and then
 * its text form, where speeds are joined by a backslash and -1 is shown as "-". A separate test
 * covers lists of unequal length, which must end in an exception.
 */
#include "calclib/lirs/lirscurvespeeds.h"

#include "baselib/core/exception.h"
#include "calclib/tripreport/curvecells.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

VCurveSpeedSegment Segment(std::int32_t speed, double start, double end)
{
    return VCurveSpeedSegment{speed, start, end};
}

// In the cases the three lists have starts shifted by 1 m from one another, such as 10, 11 and 12,
// so the coordinates of a result show which list it was taken from.
struct VdpCase
{
    const char* name;
    VCurveSpeedList vkr;
    VCurveSpeedList vpr;
    VCurveSpeedList viz;
    VCurveSpeedList expected;
    const wchar_t* text;
};

class FindVdpTest : public ::testing::TestWithParam<VdpCase>
{
};

TEST_P(FindVdpTest, TakesTheSmallestSpeedIntervalByInterval)
{
    const VdpCase& c = GetParam();
    const VCurveSpeedList result = FindVdp(c.vkr, c.vpr, c.viz);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(SpeedListText(result), c.text);
}

// The middle interval of EachIntervalOnItsOwn has 100, -1 and 90: -1 is the smallest, so its
// segment 11 to 21 is taken between two from the first list. The names become part of the test
// names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, FindVdpTest,
    ::testing::Values(
        VdpCase{"VprSmallest", {Segment(80, 10, 20)}, {Segment(70, 11, 21)}, {Segment(90, 12, 22)},
                {Segment(70, 11, 21)}, L"70"},
        VdpCase{"MissingSpeedWins", {Segment(80, 10, 20)}, {Segment(-1, 11, 21)}, {Segment(90, 12, 22)},
                {Segment(-1, 11, 21)}, L"-"},
        VdpCase{"VizSmallest", {Segment(80, 10, 20)}, {Segment(85, 11, 21)}, {Segment(75, 12, 22)},
                {Segment(75, 12, 22)}, L"75"},
        // On a tie the earlier list keeps its interval with its coordinates.
        VdpCase{"EqualSpeedsKeepTheEarlierList",
                {Segment(60, 10, 20), Segment(80, 20, 30)},
                {Segment(60, 11, 21), Segment(90, 21, 31)},
                {Segment(70, 12, 22), Segment(80, 22, 32)},
                {Segment(60, 10, 20), Segment(80, 20, 30)}, L"60\\80"},
        VdpCase{"EachIntervalOnItsOwn",
                {Segment(120, 0, 10), Segment(100, 10, 20), Segment(60, 20, 30)},
                {Segment(130, 1, 11), Segment(-1, 11, 21), Segment(70, 21, 31)},
                {Segment(125, 2, 12), Segment(90, 12, 22), Segment(65, 22, 32)},
                {Segment(120, 0, 10), Segment(-1, 11, 21), Segment(60, 20, 30)}, L"120\\-\\60"},
        VdpCase{"EmptyLists", {}, {}, {}, {}, L""}),
    [](const ::testing::TestParamInfo<VdpCase>& info) { return std::string(info.param.name); });

TEST(FindVdpLengths, ListsOfDifferentLengthsAreRefused)
{
    const VCurveSpeedList two = {Segment(80, 0, 10), Segment(70, 10, 20)};
    const VCurveSpeedList three = {Segment(80, 0, 10), Segment(70, 10, 20), Segment(60, 20, 30)};
    // The odd list stands in each place once, so every pair of lists is equal in one of the trials
    // and comparing a single pair would not be enough.
    for (const auto& lists : {std::array{two, two, three}, std::array{two, three, two}, std::array{three, two, two}})
    {
        // Stays empty if nothing is thrown, which tells that apart from an exception with an empty
        // message.
        std::optional<std::wstring> message;
        std::wstring details;
        try
        {
            FindVdp(lists[0], lists[1], lists[2]);
        }
        catch (const VException& e)
        {
            message = e.GetMessage();
            details = e.GetDetails();
        }
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(*message, L"Ошибка поиска Vдп");
        EXPECT_EQ(details, L"Разные длины векторов скоростей");
    }
}

} // namespace
