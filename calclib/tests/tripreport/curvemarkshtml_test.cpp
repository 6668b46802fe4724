#include "calclib/tests/tripreport/curvepagetest.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

class CurveMarksHtmlTest : public VCurvePageTest
{
};

// The marked curves of the report trip: the curve with bad marks is left out and the later ones
// keep their numbers; each mark has a row with its way coordinate, its value and the satellite
// position of its frame where the receiver had a fix (from 1600 m on, 55° N at frame 0 heading
// north: 800 m further lies 800 / 6371000 rad, 0.0071946°, north).
TEST_F(CurveMarksHtmlTest, EveryMarkHasARowWithItsPlaceAndValue)
{
    OpenReportTrip();
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    const VHtmlTable table = Table(10, dataSet->GetCurveList(CURVE_MARKS));
    ExpectWellFormed(table);
    ASSERT_EQ(table.size(), 2u + 4 + 6 + 4);
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"№ кривой", L"план", L"уровень"}));

    const std::vector<VHtmlRow> first = GroupRows(table, 1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].cells[0].rowSpan, 4u);
    EXPECT_TRUE(first[0].cells[0].header);
    EXPECT_EQ(first[0].Texts(), (std::vector<std::wstring>{L"1", L"2 км 200 м", L"0.00", L"-", L"-", L"-",
                                                           L"2 км 200 м", L"0.00", L"-", L"-", L"-"}));
    EXPECT_EQ(first[1].Texts(), (std::vector<std::wstring>{L"2 км 260 м", L"83.33", L"-", L"-", L"-", L"2 км 260 м",
                                                           L"100.00", L"-", L"-", L"-"}));
    const std::vector<VHtmlRow> compound = GroupRows(table, 2);
    ASSERT_EQ(compound.size(), 6u);
    EXPECT_EQ(compound[0].cells[0].text, L"3") << "the curve with bad marks keeps its number";
    EXPECT_EQ(compound[0].cells[0].rowSpan, 6u);
    EXPECT_EQ(compound[0].cells[1].text, L"2 км 800 м");
    EXPECT_EQ(compound[0].cells[3].text, L"55.007195");
    EXPECT_EQ(compound[0].cells[4].text, L"37.620000");
    EXPECT_EQ(compound[3].Texts()[1], L"50.00");
    EXPECT_EQ(compound[3].Texts()[6], L"60.00");
    EXPECT_EQ(GroupRows(table, 3)[1].Texts()[1], L"-50.00");
}

// The model curves are all written, numbered by their own list.
TEST_F(CurveMarksHtmlTest, ModelCurvesAreNumberedByTheirList)
{
    OpenReportTrip();
    ASSERT_TRUE(dataSet->Load(MODEL_CURVES));
    const VHtmlTable table = Table(11, dataSet->GetCurveList(MODEL_CURVES));
    ExpectWellFormed(table);
    std::vector<std::wstring> numbers;
    for (std::size_t group = 1; group <= 3; ++group)
        numbers.push_back(GroupRows(table, group).at(0).cells.at(0).text);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"1", L"2", L"3"}));
}

// The GNSS cells of a mark: degrees with six decimals and the altitude with two where the trip
// has the channel, "-" where it has not, and "-" for all three where the receiver had no fix.
TEST_F(CurveMarksHtmlTest, SatellitePositionInDegreesOrADash)
{
    struct VCase
    {
        std::vector<std::int32_t> codes;
        double latitude;
        double longitude;
        double altitude;
        std::vector<std::wstring> cells;
    };
    const VCase cases[] = {
        {{GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE},
         0.9599310885968813,
         std::numbers::pi / 4,
         150.456,
         {L"55.000000", L"45.000000", L"150.46"}},
        {{GPS_LATITUDE, GPS_LONGITUDE},
         -std::numbers::pi / 6,
         std::numbers::pi,
         0,
         {L"-30.000000", L"180.000000", L"-"}},
        {{GPS_ALTITUDE}, 0, 0, -3, {L"-", L"-", L"-3.00"}},
        {{GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE}, 0, 0, 120, {L"-", L"-", L"-"}},
        {{}, 0, 0, 0, {L"-", L"-", L"-"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.cells[0] + L" " + c.cells[2]);
        OpenCurveTrip();
        for (const std::int32_t code : c.codes)
        {
            const double value = code == GPS_LATITUDE ? c.latitude : code == GPS_LONGITUDE ? c.longitude : c.altitude;
            ASSERT_TRUE(dataSet->GetDoubleParameter(code).Create(trip.frameCount, 1, value));
            dataSet->SetLoaded(code);
        }
        const VHtmlTable table = Table(10, {curvetrip::FixtureCurve(100, false)});
        ASSERT_EQ(table.size(), 6u);
        const std::vector<std::wstring> texts = table[2].Texts();
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + 3, texts.begin() + 6), c.cells);
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + 8, texts.end()), c.cells);
    }
}

} // namespace
