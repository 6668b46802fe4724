#include "calclib/norms/criteriatables.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

namespace {

VInterval AsInterval(const VSpeedInterval& band)
{
    return VInterval(band.lower, band.upper, band.lowerIncluded, band.upperIncluded);
}

// The keys of a line of a degree table: the rows of one line differ only in value and degree.
auto LineKey(const VRichNormRow& row)
{
    return std::tie(row.length, row.freightSpeeds, row.maxSpeeds);
}

auto LineKey(const VWidenNormRow& row)
{
    return std::tie(row.radius, row.normWidth, row.freightSpeeds, row.maxSpeeds);
}

// The rows where the degrees of a line stop following one another: each range starts where the
// one below ends, only degree 1 may include its lower bound (and does so when
// firstIncludesLower), and the last of a line is degree 4 open upwards.
template <class Table>
std::vector<std::string> DegreeChainFaults(const std::string& name, const Table& table, bool firstIncludesLower)
{
    std::vector<std::string> faults;
    const auto fault = [&](std::size_t i, const char* what) {
        faults.push_back((boost::format("%1%, row %2%: %3%") % name % (i + 1) % what).str());
    };
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        const bool firstOfLine = i == 0 || LineKey(table[i - 1]) != LineKey(row);
        const bool lastOfLine = i + 1 == table.size() || LineKey(table[i + 1]) != LineKey(row);
        if (row.value.lowerInclusive != (firstIncludesLower && row.degree == 1))
            fault(i, "lower bound flag");
        if (!row.value.upperInclusive)
            fault(i, "upper bound excluded");
        if (!firstOfLine && (row.degree <= table[i - 1].degree || row.value.lower != table[i - 1].value.upper))
            fault(i, "not the next degree of its line");
        if (lastOfLine && (row.degree != 4 || row.value.upper != NORM_MAX))
            fault(i, "line not closed by degree 4");
    }
    return faults;
}

// The pairs of rows that a lookup could both match.
template <class Table, class Overlap>
std::vector<std::string> OverlapFaults(const std::string& name, const Table& table, Overlap overlap)
{
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (overlap(table[i], table[j]))
                faults.push_back((boost::format("%1%, rows %2% and %3%") % name % (i + 1) % (j + 1)).str());
    return faults;
}

bool SpeedBandsOverlap(const VSpeedBandNormRow& a, const VSpeedBandNormRow& b)
{
    return AsInterval(a.maxSpeeds).Intersects(AsInterval(b.maxSpeeds));
}

bool WearRowsOverlap(const VWearNormRow& a, const VWearNormRow& b)
{
    return a.radius.Intersects(b.radius) && AsInterval(a.maxSpeeds).Intersects(AsInterval(b.maxSpeeds));
}

const std::vector<std::string> NONE;

} // namespace

// Within a line of the alignment and widening tables the degree ranges follow one another without
// gap or overlap up to +MAX, so every deviation above degree 1's lower bound has exactly one degree.
TEST(CriteriaTableBandsTest, DegreeRangesOfALineFollowOneAnother)
{
    EXPECT_EQ(DegreeChainFaults("RichNormTable", RichNormTable, true), NONE);
    EXPECT_EQ(DegreeChainFaults("RichNormTable617", RichNormTable617, true), NONE);
    EXPECT_EQ(DegreeChainFaults("WidenNormTable", WidenNormTable, false), NONE);
    EXPECT_EQ(DegreeChainFaults("WidenNormTable617", WidenNormTable617, false), NONE);

    // A gap between degrees 2 and 3, and a line that stops short of degree 4.
    std::array<VRichNormRow, 72> gap = RichNormTable;
    gap[2].value.lower = 14.5;
    gap[3].value.upper = 30;
    EXPECT_EQ(DegreeChainFaults("RichNormTable", gap, true),
              (std::vector<std::string>{"RichNormTable, row 3: not the next degree of its line",
                                        "RichNormTable, row 4: line not closed by degree 4"}));
}

// At most one row of a threshold table matches a speed (and a radius), so the order in which a
// lookup scans it does not matter.
TEST(CriteriaTableBandsTest, ThresholdRowsDoNotOverlap)
{
    EXPECT_EQ(OverlapFaults("PassportLevelNormTable", PassportLevelNormTable, SpeedBandsOverlap), NONE);
    EXPECT_EQ(OverlapFaults("OtvodWidthNormTable", OtvodWidthNormTable, SpeedBandsOverlap), NONE);
    EXPECT_EQ(OverlapFaults("OtvodWidthNormTable617", OtvodWidthNormTable617, SpeedBandsOverlap), NONE);
    EXPECT_EQ(OverlapFaults("WearNormTable", WearNormTable, WearRowsOverlap), NONE);

    // The 81-100 km/h band above 350 m widened down to 61 km/h meets the 51-80 km/h band there,
    // not the 61-100 km/h band up to 350 m.
    std::array<VWearNormRow, 12> widened = WearNormTable;
    widened[9].maxSpeeds.lower = 61;
    EXPECT_EQ(OverlapFaults("WearNormTable", widened, WearRowsOverlap),
              std::vector<std::string>{"WearNormTable, rows 10 and 11"});
}

// Passenger, the high-speed and special kinds and the experiment category read the passenger
// column of the ramp table; the set is kept ascending for a binary search.
TEST(CriteriaTableBandsTest, TapPassengerCategoriesAscend)
{
    EXPECT_TRUE(std::is_sorted(TapPassengerCategories.begin(), TapPassengerCategories.end()));
    EXPECT_EQ(TapPassengerCategories, (std::array<VSpeedCategory, 9>{0, 4, 5, 6, 7, 8, 9, 10, 13}));
}
