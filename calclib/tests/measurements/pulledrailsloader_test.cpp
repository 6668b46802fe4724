#include "calclib/measurements/pulledrailsloader.h"

#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/measurements/drivenloadtest.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A gauge-difference overstep over [x, x + 4] m whose largest difference is `value` mm.
boost::shared_ptr<VBasicOverstep> Pulled(const VSituation& situation, double x, double value)
{
    std::deque<VPoint> points;
    for (int i = 0; i <= 4; ++i)
        points.emplace_back(x + i, i == 2 ? value : value - 1);
    return boost::make_shared<VDiffWidthOverstep>(boost::make_shared<VExcess>(points, std::deque<VPoint>{}),
                                                  situation);
}

class PulledRailsLoaderTest : public VDrivenLoadTest
{
protected:
    // A trip of 1000 m of the fixture way with both gauges, the curve marks (none), the GNSS channels
    // given and a crossover to a side track over 10790 to 10820 m.
    static VSyntheticTripSpec PulledTripSpec(const std::vector<std::int32_t>& gps = {GPS_LATITUDE, GPS_LONGITUDE})
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(1000);
        spec.codes.push_back(WIDTH_FRONT);
        spec.codes.push_back(WIDTH_BACK);
        spec.codes.insert(spec.codes.end(), gps.begin(), gps.end());
        spec.curveMarkBlocks = {15};
        AddCrossover(spec, 10790, 10820);
        return spec;
    }

    // Oversteps at 10600 under the set speeds, at 10800 on the crossover, and at 10700 under no
    // set speed at all.
    static void PutOversteps(VDataSet& dataSet)
    {
        ASSERT_TRUE(dataSet.Load(SITUATION)) << WStringToUtf8(dataSet.GetLastError());
        VAprinfo withoutSpeeds = dataSet.GetAprinfo();
        withoutSpeeds.speedList = VAprinfoParameter<VAprinfoSpeedRecord>();
        const VSituation unlimited(withoutSpeeds);
        ReplaceOversteps(dataSet, DIFF_WIDTH_OVERSTEP,
                         {Pulled(dataSet.GetSituation(), 10600, 8), Pulled(dataSet.GetSituation(), 10800, 9),
                          Pulled(unlimited, 10700, 7)});
    }

    VRows Written() const
    {
        return Rows("msr_pulled_rails", "enu_width_type_id, start_abs, end_abs, abscoord, val, len, porog, speed1, "
                                        "speed2");
    }

    // Per row whether latitude, longitude and altitude are NULL ("1") or set ("0").
    VRows Gps() const
    {
        VRows rows = Rows("msr_pulled_rails", "latitude, longitude, altitude");
        for (auto& row : rows)
            for (std::string& cell : row)
                cell = cell == "NULL" ? "1" : "0";
        return rows;
    }
};

TEST_F(PulledRailsLoaderTest, RowsWithSpeedsThresholdAndPosition)
{
    const auto dataSet = OpenTrip(nullptr, PulledTripSpec(), "pulled.t6f");
    PutOversteps(*dataSet);
    const VOverstepList& list = dataSet->GetOverstepList(DIFF_WIDTH_OVERSTEP);
    const VBasicOverstep& limited = *list.GetItem(0);
    ASSERT_TRUE(limited.GetSpeeds().IsDefined());
    ASSERT_FALSE(list.GetItem(2)->GetSpeeds().IsDefined());
    const std::string from = Now();
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddPulledRails, dataSet, box.GetBox()), L"");

    // The threshold of the instruction's norm is 5 mm; km 10 (from 10001 m) of the fixture way
    // has a freight speed of 80 km/h and no passenger speed, so 80 is the highest of its set.
    EXPECT_EQ(Written(), (VRows{{"1", "10600", "10604", "10602", "8", "4", "5", "80", "80"},
                                {"1", "10700", "10704", "10702", "7", "4", "5", "-1", "-1"}}));
    // Latitude and longitude where the trip has them; the trip has no GNSS altitude.
    EXPECT_EQ(Gps(), (VRows{{"0", "0", "1"}, {"0", "0", "1"}}));
    ExpectCounters("pulled", 2, from);
    EXPECT_EQ(box.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Очистка таблицы отжатия рельсов", L"Загрузка отжатий рельс",
                                         L"Импорт отжатий"}));
    const auto calls = box.GetProgress().GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 0, 3, L""}), calls.end());

    // Loading again gives the same rows once.
    const VMeasurementSnapshot first = KindRows(tripId);
    ASSERT_EQ(RunLoader(AddPulledRails, dataSet), L"");
    EXPECT_EQ(KindRows(tripId), first);
}

TEST_F(PulledRailsLoaderTest, WithoutTheSideTracksNoOverstepIsLeftOut)
{
    VSyntheticTripSpec spec = PulledTripSpec();
    // A byte past the last section record: the side-track block does not load.
    spec.recordBlocks[131].bytes += '\0';
    const auto dataSet = OpenTrip(nullptr, spec, "pulled.t6f");
    PutOversteps(*dataSet);
    ASSERT_EQ(RunLoader(AddPulledRails, dataSet), L"");
    ASSERT_FALSE(dataSet->IsLoaded(SIDEWAYS));
    EXPECT_EQ(Rows("msr_pulled_rails", "abscoord"), (VRows{{"10602"}, {"10802"}, {"10702"}}));
}

TEST_F(PulledRailsLoaderTest, LatitudeWithoutLongitudeGivesNoPosition)
{
    const auto dataSet = OpenTrip(nullptr, PulledTripSpec({GPS_LATITUDE}), "pulled.t6f");
    PutOversteps(*dataSet);
    ASSERT_EQ(RunLoader(AddPulledRails, dataSet), L"");
    EXPECT_EQ(Gps(), (VRows{{"1", "1", "1"}, {"1", "1", "1"}}));
}

TEST_F(PulledRailsLoaderTest, WithoutTheBackGaugeTheCounterIsStillSet)
{
    VSyntheticTripSpec spec = PulledTripSpec();
    std::erase(spec.codes, WIDTH_BACK);
    const auto dataSet = OpenTrip(nullptr, spec, "pulled.t6f");
    const std::string from = Now();
    ASSERT_EQ(RunLoader(AddPulledRails, dataSet), L"");
    EXPECT_EQ(TripRows("msr_pulled_rails").size(), 0u);
    EXPECT_FALSE(dataSet->IsLoaded(DIFF_WIDTH_OVERSTEP));
    ExpectCounters("pulled", 0, from);
}

TEST_F(PulledRailsLoaderTest, WithoutCurveMarksNothingIsWritten)
{
    VSyntheticTripSpec spec = PulledTripSpec();
    spec.curveMarkBlocks.clear();
    const auto dataSet = OpenTrip(nullptr, spec, "pulled.t6f");
    ASSERT_EQ(RunLoader(AddPulledRails, dataSet), L"");
    EXPECT_EQ(TripRows("msr_pulled_rails").size(), 0u);
    EXPECT_EQ(Counters("pulled"), (std::vector<std::string>{"0", "NULL"}));
}

// Curve marks that the file holds but that do not load fail the kind, so that the driver keeps
// the rows of the previous load rather than an empty table.
TEST_F(PulledRailsLoaderTest, DamagedCurveMarksKeepThePreviousRowsThroughTheDriver)
{
    OpenTrip(nullptr, PulledTripSpec(), "pulled.t6f");
    const VMeasurementLoader loader = Prepared(AddPulledRails, PutOversteps);
    ASSERT_EQ(LoadThroughDriver(11, "pulled.t6f", loader), L"");
    ASSERT_EQ(TripRows("msr_pulled_rails").size(), 2u);
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());

    VSyntheticTripSpec damaged = PulledTripSpec();
    damaged.curveMarkBlocks.clear();
    // In place of the curve marks a key/value block that ends inside its first record: the
    // fixture's damaged form of the a-priori blocks, written under the curve marks' type.
    damaged.damagedAprinfoBlocks = {15};
    WriteSyntheticTrip(Path("pulled.t6f"), damaged);
    const std::wstring report = LoadThroughDriver(11, "pulled.t6f", AddPulledRails);
    EXPECT_NE(report.find(L"Не загружен параметр"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

TEST_F(PulledRailsLoaderTest, RefusedRowKeepsThePreviousRowsThroughTheDriver)
{
    OpenTrip(nullptr, PulledTripSpec(), "pulled.t6f");
    ExpectRefusedInsertKeepsTheRows(11, "msr_pulled_rails", "pulled.t6f", Prepared(AddPulledRails, PutOversteps));
}

} // namespace
