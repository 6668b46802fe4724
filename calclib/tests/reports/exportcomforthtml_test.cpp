/*
 * Runs the two comfort exports, one over marked curves and one over stored discrete events, and
 * reads the HTML they write back as tables of cells. A test opens a synthetic trip with Open, puts
 * its own channels or lists into the shared data set and compares the table with the expected
 * rows. Open has to come first, since Frame and Enter take the coordinates and the frame count
 * from the opened trip. A refused export is judged by the message it returns and by its output
 * file staying absent.
 */
#include "calclib/reports/exportcomforthtml.h"

#include "calclib/curves/curvelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The order of these names is the order of the cells in each expected row below.
const std::vector<std::wstring> HEADER{L"координата", L"длина (м)", L"величина", L"скорость вагона (км/ч)",
                                       L"установленная скорость (км/ч)"};

// Formats with a set number of decimals; the precision goes in through the asterisk, so it must be
// an int. Fixed(50.2, 0) gives "50".
std::wstring Fixed(double value, int precision)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", precision, value);
    return text;
}

// A 2000 m trip from the absolute 100000 (frames 0.25 m apart) with kms and set speeds of the
// a-priori blocks; the car rides against the kilometres, its speed negative.
class ComfortTest : public VSectionTest
{
protected:
    // Without further arguments the trip has the curve marks in block 15 and the supported
    // channels. An empty curveMarkBlocks leaves the curve list impossible to load, which differs
    // from an empty list of curves. The function returns void because the ASSERT macros need that.
    void Open(std::vector<VSyntheticCurve> curves, std::vector<std::uint32_t> curveMarkBlocks = {15},
              std::vector<std::int32_t> codes = VSyntheticTripSpec::SupportedCodes())
    {
        VSyntheticTripSpec spec;
        spec.length = 2000;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        // The two zones meet at 101000, so the place of a curve decides its last cell: 120/80
        // below that point and 100/70 above it.
        spec.speedZones = {{100000, 101000, 120, 80, 0}, {101000, 102000, 100, 70, 0}};
        spec.curves = std::move(curves);
        spec.curveMarkBlocks = std::move(curveMarkBlocks);
        // USK_HOR joins whatever codes the caller names, so even the trip asked for with ABS_COORD
        // alone carries it.
        codes.push_back(USK_HOR);
        spec.codes = std::move(codes);
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(ABS_COORD));
    }

    // Turns an absolute coordinate into a frame index; it relies on ABS_COORD, which Open has
    // loaded.
    std::size_t Frame(double x) { return dataSet.GetAbsCoord().FindIndex(x, true); }

    // Replaces a channel by computed values, one for each frame of the trip. The caches are reset
    // once the new values are in, and the code is marked as loaded last, so that an export takes
    // these values as the channel's.
    void Enter(std::int32_t code, const std::function<float(std::size_t)>& value)
    {
        std::vector<float> values(dataSet.GetFrameCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = value(i);
        VParameter& parameter = dataSet.GetParameter(code);
        parameter.Create(std::move(values), 1);
        parameter.ResetCaches();
        dataSet.SetLoaded(code);
    }

    // The rows of the elements of the curve, from the curve's own figures.
    std::vector<std::vector<std::wstring>> ExpectedRows(const VCurve& curve, const std::vector<std::size_t>& elements)
    {
        // The length and the index come from the same curve methods a caller could use, so these
        // rows check which elements are chosen, their order and their formatting, not the index
        // formula. The speed is the literal 60 because the calling test fills SPEED with -60
        // throughout: the sign must not show.
        std::vector<std::vector<std::wstring>> rows;
        const VAprinfo& aprinfo = dataSet.GetAprinfo();
        for (std::size_t j : elements)
        {
            const double start = curve.GetElementStartCoord(dataSet, j);
            const double end = curve.GetElementEndCoord(dataSet, j);
            rows.push_back({WayCoordToString(aprinfo.GetRealCoord(start)), Fixed(curve.GetElementLength(dataSet, j), 0),
                            Fixed(curve.GetComfortIndex(dataSet, j), 2), L"60",
                            aprinfo.GetMaxSpeeds(start, end).ToString()});
        }
        return rows;
    }

    // Both exports share this signature, so the section is passed as a function pointer. An empty
    // returned string means success; the check is an EXPECT, so the tables are read even after a
    // failure.
    std::vector<VHtmlTable> Export(std::wstring (*section)(VDataSet&, const VFileName&, const std::shared_ptr<VIBDatabase>&))
    {
        EXPECT_EQ(section(dataSet, VFileName(output), nullptr), L"");
        return Tables(output);
    }

    VDataSet dataSet;
    const std::wstring output = Path("comfort.html");
};

TEST_F(ComfortTest, EveryTransitionOfTheMarkedCurvesIsARow)
{
    Open({{100300, 50, 100, 50, 600, 80, 0}, {101200, 40, 200, 60, -800, 60, 0}});
    Enter(SPEED, [](std::size_t) { return -60.f; });
    Enter(TILT, [](std::size_t i) { return 0.001f * float(i % 9); });
    // The roll repeats every 9 frames and the acceleration, running from 0.2 to 0.8, every 13.
    // Together they repeat only after 117 frames, which varies the figures along the curves.
    Enter(USK_HOR, [](std::size_t i) { return 0.2f + 0.05f * float(i % 13); });
    ASSERT_TRUE(dataSet.Load(CURVE_MARKS));
    VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    ASSERT_EQ(curves.GetCount(), 2u);
    // Two marks more: the second curve has five elements.
    VCurve& second = curves.GetItem(1);
    ASSERT_EQ(second.GetPlanMarkCount(), 4u);
    // The new marks are placed relative to the last one to keep the indices rising: 200 frames of
    // 0.25 m put them 50 m and 100 m further on. The reference points into the list, so the export
    // sees them.
    const std::uint64_t last = second.GetPlanMark(3).index;
    second.AddPlanMark(last + 200, 10);
    second.AddPlanMark(last + 400, 0);
    ASSERT_EQ(second.GetPlanMarkCount(), 6u);

    const std::vector<VHtmlTable> tables = Export(ExportCurveComfortHtml);
    std::vector<std::vector<std::wstring>> expected{HEADER};
    // Four marks bound three elements, and the transitions are the even ones: 0 and 2 here, 0, 2
    // and 4 once the second curve has six marks. The odd elements between them give no row.
    for (const auto& row : ExpectedRows(curves.GetItem(0), {0, 2}))
        expected.push_back(row);
    for (const auto& row : ExpectedRows(second, {0, 2, 4}))
        expected.push_back(row);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tables[0][i].Texts(), expected[i]) << i;
    // Literal figures pin down what the computed rows alone would not. Row 1 is the first
    // transition of the first curve, at 100300, which is 300 m into kilometre 101; row 5 is the
    // last transition of the second curve, in the 100/70 zone.
    EXPECT_EQ(expected[1][0], L"101 км 300 м");
    EXPECT_EQ(expected[1][1], L"50");
    EXPECT_EQ(expected[1][4], L"120/80");
    EXPECT_EQ(expected[5][4], L"100/70");
}

TEST_F(ComfortTest, WithoutMarkedCurvesTheHeadStandsAlone)
{
    // Mark block 15 is still named here, so the curve list loads and is merely empty: that is a
    // success with a head, not an error.
    Open({});
    const std::vector<VHtmlTable> tables = Export(ExportCurveComfortHtml);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 1u);
    EXPECT_EQ(tables[0][0].Texts(), HEADER);
}

TEST_F(ComfortTest, AnIndexOfKnownMaximaShowsWithTwoDecimals)
{
    Open({});
    ASSERT_TRUE(dataSet.Load(CURVE_MARKS));
    // A transition of one frame step at 100500 m: the lateral acceleration's largest mean 0.3 and
    // slope 0.5 per metre, the roll's slope 0.1, so 100 ((3.64 · 0.1)^2.283 + 0.2069 · 0.5 +
    // 0.2854 · 0.3 - 0.111) = 17.7609.
    const std::size_t f = Frame(100500);
    // The frame's own coordinate serves as the origin, so the values at f and f + 1 do not depend
    // on how exactly the frame matches 100500.
    const double x0 = dataSet.GetAbsCoord().GetItem(f);
    const double step = syntheticFrameStep;
    Enter(SPEED, [](std::size_t) { return 60.f; });
    // With a step of 0.25 m this gives 0.3 - 0.125 = 0.175 at frame f and 0.3 at f + 1, the two
    // ends of the transition.
    Enter(USK_HOR, [&](std::size_t k)
          { return static_cast<float>(0.3 - 0.5 * step + 0.5 * (dataSet.GetAbsCoord().GetItem(k) - x0)); });
    Enter(TILT, [&](std::size_t k) { return static_cast<float>(0.01 + 0.1 * (dataSet.GetAbsCoord().GetItem(k) - x0)); });
    VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    // A curve of one plan mark has no element and gives no row.
    VCurve lone;
    // It goes in ahead of the real curve, so a row made for it would shift the one checked below
    // and raise the table's size to 3.
    lone.AddPlanMark(f - 400, 0);
    curves.Add(lone);
    VCurve curve;
    curve.AddPlanMark(f, 0);
    curve.AddPlanMark(f + 1, 80);
    curves.Add(curve);

    const std::vector<VHtmlTable> tables = Export(ExportCurveComfortHtml);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    const std::vector<std::wstring> row = tables[0][1].Texts();
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0], L"101 км 500 м");
    EXPECT_EQ(row[2], L"17.76");
    EXPECT_EQ(row[3], L"60");
}

TEST_F(ComfortTest, AMissingSpeedOrCurveListWritesNothing)
{
    // The curve is in the trip, but there is no mark block and no speed channel, so both
    // conditions of the export fail at first.
    Open({{100300, 50, 100, 50, 600, 80, 0}}, {}, {ABS_COORD});
    EXPECT_EQ(ExportCurveComfortHtml(dataSet, VFileName(output), nullptr), dataSet.GetLastError());
    EXPECT_NE(dataSet.GetLastError().find(L"Не загружен параметр"), std::wstring::npos) << dataSet.GetLastError();
    EXPECT_EQ(ExportDiscreteComfortHtml(dataSet, VFileName(output), nullptr), dataSet.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    // With the speed supplied, the export gets past its first check and stops at the curves, which
    // shows the order of the two checks.
    Enter(SPEED, [](std::size_t) { return 60.f; });
    EXPECT_EQ(ExportCurveComfortHtml(dataSet, VFileName(output), nullptr), L"Не удалось загрузить кривые");
    EXPECT_TRUE(OnlyTheTripIsThere());
}

TEST_F(ComfortTest, DiscreteEventsWithTheMeanSpeedOverBothEnds)
{
    Open({});
    // 50 km/h up to 100500 m, 70 above, both against the kilometres.
    const std::size_t change = Frame(100500);
    // The frame at 100500 itself already has the higher speed.
    Enter(SPEED, [&](std::size_t i) { return i < change ? -50.f : -70.f; });
    VStoredOverstepSpec across;
    across.coordinate = 100500;
    across.start = 100498;
    across.end = 100502;
    across.way = VWayCoord(101, 500);
    // The row shows whole numbers: 12.5 becomes 12, as printf rounds an exact half to the even
    // digit, and 4.4 becomes 4.
    across.value = 12.5;
    across.length = 4.4;
    // Three speeds are stored, while the zone there has 120/80. The expected cell is 120/80/80, so
    // the set speeds come from the event and not from the zones.
    across.speeds = VSpeeds(120, 80, 80);
    VStoredOverstepSpec slow = across;
    slow.coordinate = 100200;
    slow.start = 100199;
    slow.end = 100201;
    slow.way = VWayCoord(101, 200);
    slow.value = 7.4;
    slow.length = 2;
    slow.speeds = VSpeeds(60, 40, 40);
    VOverstepList& list = dataSet.GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    list.Unload();
    list.Add(MakeStoredOverstep(across));
    // This event lies before the other one but is added after it; the rows are expected in the
    // order of the list, not of the coordinate.
    list.Add(MakeStoredOverstep(slow));
    list.SetLoaded();
    dataSet.SetLoaded(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);

    // The mean for the first event is (8 · 50 + 9 · 70) / 17 = 60.59, shown as 61. Leaving out the
    // last frame would give 60. The second event lies wholly in the 50 km/h part.
    const std::vector<VHtmlTable> tables = Export(ExportDiscreteComfortHtml);
    // Frames 100498 to 100502 m, both included: 8 at 50, 9 at 70 km/h.
    const std::vector<std::vector<std::wstring>> expected{
        HEADER,
        {L"101 км 500 м", L"4", L"12", L"61", VSpeeds(120, 80, 80).ToString()},
        {L"101 км 200 м", L"2", L"7", L"50", VSpeeds(60, 40, 40).ToString()},
    };
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tables[0][i].Texts(), expected[i]) << i;
    EXPECT_EQ(expected[1][4], L"120/80/80");
}

TEST_F(ComfortTest, AnEmptyDiscreteListGivesTheHeadOnly)
{
    Open({});
    Enter(SPEED, [](std::size_t) { return 60.f; });
    VOverstepList& list = dataSet.GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    list.Unload();
    // An emptied list marked as loaded counts as a result without events, so the export succeeds.
    list.SetLoaded();
    dataSet.SetLoaded(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    const std::vector<VHtmlTable> tables = Export(ExportDiscreteComfortHtml);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 1u);
    EXPECT_EQ(tables[0][0].Texts(), HEADER);
}

} // namespace
