/*
 * Exports the per-kilometre table of short irregularities and compares it with the statistics the
 * data set itself gives for the same channels. The channels are computed from the speed thresholds
 * at every coordinate, so the trip's coordinates and way information are loaded before any channel
 * is made. The checks then cover the spans of the header, the order of the figures in a row, and
 * the export that stops because one channel is absent.
 */
#include "calclib/reports/exportrailjaggykmhtml.h"

#include "baselib/text/strlib.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/railjaggy.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Bases[] = {2, 7, 15};
constexpr std::int32_t Sides[] = {-1, 1};

// A trip of 2500 m over the stored kilometres (1000 m each, set speeds 120 and 160) whose short-irregularity channels
// lie inside their bands, each base and side at a height of its own, so that a cell in the wrong
// column shows.
class ExportRailJaggyKmHtmlTest : public VSectionTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec;
        spec.length = 2500;
        spec.aprinfoBlocks = {10};
        // The first zone has 120 as its first speed and the rest 160, so the thresholds used for
        // the channels change inside the trip. With 2500 m over kilometres of 1000 m the trip
        // reaches into three of them, the last one half covered.
        spec.speedZones = {{100000, 101000, 120, 80, 0}, {101000, 103000, 160, 90, 0}};
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(ABS_COORD));
        ASSERT_TRUE(dataSet.Load(APRINFO));
    }

    // Makes the first count channels, base by base and the side -1 before 1. Six make them all;
    // with five the one left out is base 15, side 1.
    void SetChannels(std::size_t count)
    {
        const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
        std::size_t k = 0;
        for (std::int32_t base : Bases)
        {
            for (std::int32_t side : Sides)
            {
                // The counter has already moved on when the height is computed, so the first
                // channel works with k = 1 and not 0.
                if (k++ >= count)
                    return;
                // Inside the band of the set speed at every frame, each channel at a height of
                // its own with a swing around it.
                const double height = 0.15 + 0.12 * static_cast<double>(k);
                std::vector<float> values(coordinates.GetCount());
                for (std::size_t i = 0; i < values.size(); ++i)
                {
                    const double x = coordinates.GetItem(i);
                    const VInterval band =
                        GetImpulseThresholds(base, dataSet.GetAprinfo().GetSpeeds(x).GetMaxSpeed());
                    // The factor stays between 0 and 1, which keeps the value inside the band: the
                    // first channel swings around 0.27, from 0.17 to 0.37, and the sixth around
                    // 0.87, from 0.77 to 0.97. Neighbouring heights are 0.12 apart.
                    values[i] = static_cast<float>(band.lower + (band.upper - band.lower) *
                                                                    (height + 0.1 * std::sin(x / (7.0 + k))));
                }
                const std::int32_t code = GetImpulseSourceCode(base, side);
                dataSet.GetParameter(code).Create(std::move(values), 1);
                dataSet.SetLoaded(code);
            }
        }
    }

    // Two decimals, the form in which the page is expected to show the figures; run counts are
    // compared as whole numbers instead.
    static std::wstring Fixed(double value) { return Utf8ToWString((boost::format("%.2f") % value).str()); }

    VDataSet dataSet;
};

TEST_F(ExportRailJaggyKmHtmlTest, EveryKilometreHasItsTwentyOneCellsUnderTheThreeHeaderRows)
{
    SetChannels(6);
    // Stays in force to the end of the test, so the export and the figures read from the data set
    // afterwards work under the same setting.
    const VScopedCalcOption cut(L"CUT_PER_RUN", L"0.1");
    const std::wstring output = Path("rail_jaggy_km.html");
    ASSERT_EQ(ExportRailJaggyKmHtml(dataSet, VFileName(output), nullptr), L"");
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables[0];
    const VRailJaggyKmList& kms = dataSet.GetRailJaggyKms();
    ASSERT_EQ(kms.GetCount(), 3u);
    ASSERT_EQ(table.size(), 3 + kms.GetCount());

    // The header rows with their spans fill 21 columns over three rows.
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"Км", L"Длинные волны", L"Средние волны",
                                                           L"Короткие волны", L"Индекс"}));
    EXPECT_EQ(table[0].cells[0].rowSpan, 3u);
    EXPECT_EQ(table[0].cells[4].columnSpan, 2u);
    std::size_t columns = 0;
    for (const VHtmlCell& cell : table[0].cells)
        columns += cell.columnSpan;
    // One column for the kilometre, six for each of the three bases and two for the index: 1 + 3 *
    // 6 + 2 = 21.
    EXPECT_EQ(columns, 21u);
    EXPECT_EQ(table[1].cells.size(), 12u);
    EXPECT_EQ(table[2].cells.size(), 14u);
    // The first twelve cells of this row belong to the bases; the last two name the rails under
    // the index, the right one first.
    EXPECT_EQ(table[2].cells[12].text, L"Правая нить");

    for (std::size_t i = 0; i < kms.GetCount(); ++i)
    {
        const VRailJaggyKm& km = kms.GetItem(i);
        std::vector<std::wstring> expected{km.GetName()};
        // The columns run from long waves to short, against the order of Bases, and side 1 comes
        // before -1 to match the right rail standing first in the header.
        for (std::int32_t base : {15, 7, 2})
        {
            expected.insert(expected.end(), {Fixed(km.GetMean(1, base)), Fixed(km.GetSko(1, base)),
                                             Fixed(km.GetMean(-1, base)), Fixed(km.GetSko(-1, base)),
                                             Fixed(km.GetMaxOfSides(base)), std::to_wstring(km.GetRunCount(base))});
        }
        expected.push_back(Fixed(km.GetIndex(1)));
        expected.push_back(Fixed(km.GetIndex(-1)));
        EXPECT_EQ(table[3 + i].Texts(), expected) << i;
        EXPECT_FALSE(table[3 + i].cells[0].header);
        // The figures are not all alike, so that a cell in the wrong column shows.
        EXPECT_NE(expected[1], expected[3]) << i;
        EXPECT_GT(km.GetRunCount(15), 0) << i;
    }
}

TEST_F(ExportRailJaggyKmHtmlTest, AChannelThatDoesNotLoadLeavesItsErrorAndNoPage)
{
    // The sixth channel is neither made here nor can it be loaded from the trip, so the export has
    // to stop on it.
    SetChannels(5);
    const std::wstring output = Path("rail_jaggy_km.html");
    const std::wstring result = ExportRailJaggyKmHtml(dataSet, VFileName(output), nullptr);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet.GetLastError());
    EXPECT_FALSE(Exists(output));
}

} // namespace
