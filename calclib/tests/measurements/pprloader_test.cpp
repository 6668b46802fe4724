/*
 * Runs AddPpr over synthetic trips and compares the rows it stores, read back as text, with values
 * worked out by hand. OpenTrip turns a spec into a trip file and a data set, PutCantData then puts
 * hand-made oversteps and areas in that data set, and the load works from them. The situation must
 * be loaded before the oversteps are built, because each is made from it. The last two tests pass
 * the trip on by file name, so the hand-made data goes along as a preparation step.
 */
#include "calclib/measurements/pprloader.h"

#include "baselib/core/version.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/statistics/pprstatpickets.h"
#include "calclib/statistics/prngrareas.h"
#include "calclib/tests/measurements/drivenloadtest.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A trip of 1000 m of the fixture way with the four cant and inclination channels and a
// crossover to a side track over 10790 to 10820 m.
VSyntheticTripSpec CantTripSpec()
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000);
    for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
        spec.codes.push_back(code);
    return spec;
}

// A cant overstep of the rail over metres from `from` with one sample per metre.
boost::shared_ptr<VBasicOverstep> Cant(VDataSet& dataSet, std::int32_t side, double from,
                                       const std::vector<double>& values)
{
    // The index is the metre offset: from 10600 the values {10, 12, 11} become points at 10600,
    // 10601 and 10602, so the largest cant lies at 10601.
    std::deque<VPoint> points;
    for (std::size_t i = 0; i < values.size(); ++i)
        points.emplace_back(from + double(i), values[i]);
    return boost::make_shared<VCantingOverstep>(VExcess(points, {}), side, dataSet.GetSituation());
}

// An area of the rail type and fastening texts with every channel's corrupt share at `corrupt`,
// and `worst` in the inclination of the left rail.
VPrNgrAreaDescr Area(double start, const std::wstring& rail, const std::wstring& fastening, double corrupt,
                     double worst)
{
    VPrNgrAreaDescr area;
    area.start = start;
    area.end = start + 100;
    // The metre is counted within kilometre 10: a start of 10600 gives 10600 - 10001 + 1 = 600,
    // and the end gives 700, the start_m and end_m expected in msr_sections_canting.
    area.section.start = VWayCoord(10, static_cast<float>(start - 10001 + 1));
    area.section.end = VWayCoord(10, static_cast<float>(start - 10001 + 101));
    area.railType = 2;
    area.fastening = 3;
    area.railTypeText = rail;
    area.fasteningText = fastening;
    area.speed = 120;
    // The first and third values grow with the channel index, so a column filled from the wrong
    // channel shows up: pr_min_r is 4.5 + 1 = 5.5 and ngr_max_l is 6 + 2 = 8.
    for (std::size_t c = 0; c < VPrNgrAreaDescr::CHANNEL_COUNT; ++c)
        area.channels[c] = {4.5 + double(c), 5.25, 6 + double(c), corrupt, 1.5, 2.25};
    // Has to follow the loop, which sets the corrupt share of this channel too.
    area.channels[VPrNgrAreaDescr::TILT_LEFT].corruptPercent = worst;
    return area;
}

class PprLoaderTest : public VDrivenLoadTest
{
protected:
    // Two cant oversteps of the left rail (one on the crossover) and one of the right rail whose
    // cant stays within 1/11, and three areas of which only the first is written.
    static void PutCantData(VDataSet& dataSet)
    {
        // Cant() takes the situation from the data set, so this load precedes the oversteps. The
        // ASSERT macros need a function returning void, which is why the data set is filled in
        // place.
        ASSERT_TRUE(dataSet.Load(SITUATION)) << WStringToUtf8(dataSet.GetLastError());
        ReplaceOversteps(dataSet, CANTING_LEFT_OVERSTEPS,
                         {Cant(dataSet, -1, 10600, {10, 12, 11}), Cant(dataSet, -1, 10800, {10, 12, 11})});
        ReplaceOversteps(dataSet, CANTING_RIGHT_OVERSTEPS, {Cant(dataSet, 1, 10700, {2, 4, 3})});
        ASSERT_TRUE(dataSet.Load(PR_NGR_AREAS)) << WStringToUtf8(dataSet.GetLastError());
        // The shares sit on both sides of the limit: 50 percent in each channel is still accepted,
        // while 50.1 in a single channel drops the second area. The third has no corrupt share but
        // an empty fastening text, and is dropped for that.
        dataSet.GetPrNgrAreas().Assign({Area(10600, L"Р65", L"КБ", 50, 50), Area(10700, L"Р65", L"КБ", 0, 50.1),
                                        Area(10800, L"Р65", L"", 0, 0)},
                                       dataSet.GetFrameCount());
    }

    boost::shared_ptr<VDataSet> OpenCantTrip()
    {
        VSyntheticTripSpec spec = CantTripSpec();
        AddCrossover(spec, 10790, 10820);
        const auto dataSet = OpenTrip(nullptr, spec, "ppr.t6f");
        PutCantData(*dataSet);
        return dataSet;
    }

    // The expected number of pickets is computed from the data set, so it follows the length of
    // the trip. EXPECT is used because ASSERT can't stand in a function that returns a value.
    std::size_t PicketCount(const boost::shared_ptr<VDataSet>& dataSet)
    {
        std::vector<VPPRStatPk> pickets;
        EXPECT_EQ(GetPPRStatPickets(dataSet, pickets), L"");
        return pickets.size();
    }
};

TEST_F(PprLoaderTest, CantOverstepsAreasAndPicketsWithTheirCounter)
{
    const auto dataSet = OpenCantTrip();
    const std::string from = Now();
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddPpr, dataSet, box.GetBox()), L"");

    // The overstep on the crossover is left out; both rails store their largest cant as val_max,
    // also the right one whose value is its smallest cant.
    EXPECT_EQ(dataSet->GetOverstepList(CANTING_RIGHT_OVERSTEPS).GetItem(0)->GetValue(), 2);
    // The abscoord is the metre of the largest cant, not of the overstep's own value: for {2, 4,
    // 3} from 10700 it is 10701, where the cant is 4, although GetValue() is 2.
    EXPECT_EQ(Rows("msr_ovr_canting",
                   "(select s_name from enu_side where id = enu_side_id), start_abs, end_abs, abscoord, val_max, "
                   "val_min"),
              (VRows{{"Л", "10600", "10602", "10601", "12", "10"}, {"П", "10700", "10702", "10701", "4", "2"}}));
    EXPECT_EQ(Rows("msr_sections_canting",
                   "enu_rails_type_id, enu_brace_type_id, speed_max, start_km, start_m, end_km, end_m, pr_avg_l, "
                   "pr_min_r, ngr_max_l, ngr_less_1div60_r, ngr_more_1div12_r"),
              (VRows{{"2", "3", "120", "10", "600", "10", "700", "5.25", "5.5", "8", "2.25", "1.5"}}));
    const std::size_t pickets = PicketCount(dataSet);
    // Guards the next check against passing on an empty or nearly empty list.
    EXPECT_GT(pickets, 5u);
    EXPECT_EQ(TripRows("msr_ppr_stat_picket").size(), pickets);
    // The 3 equals the two cant rows plus the one area row; the picket rows are not counted.
    ExpectCounters("pr_ngr", 3, from);

    const std::vector<std::wstring> messages = box.GetProgress().Messages(0);
    // All data is gathered before the first import, and the imports run in the order cant
    // oversteps, areas, pickets.
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Очистка таблиц оценки ППР", L"Загрузка оценки ПР/НПК",
                                                   L"Загрузка попикетных величин измерений ППР",
                                                   L"Импорт отступлений подуклонки", L"Импорт оценки ПР/НПК",
                                                   L"Импорт попикетной статистики измерений ППР"}));
    // The range covers the items found, not the rows stored: 3 oversteps and 3 areas count in
    // full, though only 2 and 1 of them are written.
    const auto calls = box.GetProgress().GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        VProgressCall{"SetRange", 0, static_cast<int>(3 + 3 + pickets), L""}),
              calls.end());

    // Loading again gives the same rows once.
    const VMeasurementSnapshot first = KindRows(tripId);
    ASSERT_EQ(RunLoader(AddPpr, dataSet), L"");
    EXPECT_EQ(KindRows(tripId), first);
}

TEST_F(PprLoaderTest, WithoutTheCantChannelsOnlyPicketRowsAreWritten)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(1000), "plain.t6f");
    const std::string from = Now();
    ASSERT_EQ(RunLoader(AddPpr, dataSet), L"");
    EXPECT_EQ(TripRows("msr_ovr_canting").size(), 0u);
    EXPECT_EQ(TripRows("msr_sections_canting").size(), 0u);
    EXPECT_EQ(TripRows("msr_ppr_stat_picket").size(), PicketCount(dataSet));
    // Sorting by km and picket makes front() the first picket of the trip. Its values without data
    // are stored as 0, not NULL.
    EXPECT_EQ(Rows("msr_ppr_stat_picket", "km, picket, wear_sum_max_l, pr_sko_r, prog_version", "km, picket").front(),
              (std::vector<std::string>{"10", "5", "0", "0", WStringToUtf8(GetVersionWithDate())}));
    ExpectCounters("pr_ngr", 0, from);
}

TEST_F(PprLoaderTest, WithoutAprioriInformationThePicketErrorIsLogged)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(1000), "plain.t6f");
    // Emptied after the trip is opened. The load still returns an empty result, so the failure
    // shows only in the log and in the missing picket rows.
    dataSet->GetAprinfo() = VAprinfo();
    ASSERT_EQ(RunLoader(AddPpr, dataSet), L"");
    EXPECT_TRUE(Logged(L"Ошибка при загрузке ППР: Не загружен параметр: Априорная информация"));
    EXPECT_EQ(TripRows("msr_ppr_stat_picket").size(), 0u);
}

TEST_F(PprLoaderTest, RefusedPicketRowKeepsThePreviousRowsThroughTheDriver)
{
    VSyntheticTripSpec spec = CantTripSpec();
    AddCrossover(spec, 10790, 10820);
    OpenTrip(nullptr, spec, "ppr.t6f");
    // Pickets are imported last, so the refusal comes after cant and area rows were already
    // written, and those must be undone as well.
    ExpectRefusedInsertKeepsTheRows(12, "msr_ppr_stat_picket", "ppr.t6f", Prepared(AddPpr, PutCantData));
}

TEST_F(PprLoaderTest, RefusedCantRowKeepsThePreviousRowsThroughTheDriver)
{
    VSyntheticTripSpec spec = CantTripSpec();
    OpenTrip(nullptr, spec, "ppr.t6f");
    // Here the first of the three imports is refused. The crossover isn't needed, since cant rows
    // are inserted with or without it.
    ExpectRefusedInsertKeepsTheRows(12, "msr_ovr_canting", "ppr.t6f", Prepared(AddPpr, PutCantData));
}

} // namespace
