/*
 * Loads the track statistics of a synthetic trip with AddStat and compares msr_sssp_km and
 * msr_sssp_picket with the records held by the data set. ExpectedColumns turns a record into pairs
 * of column name and stored text; the names build the select and the values form the expected row,
 * so both sides share one column order. Kilometres without evaluated steps are left out of their
 * table, while pickets are all written. The other tests cover a trip with nothing to evaluate,
 * statistics that cannot be computed, and the exact sequence of progress calls.
 */
#include "calclib/measurements/statisticsloader.h"

#include "calclib/statistics/statistics.h"
#include "calclib/tests/measurements/measurementloadtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace
{

using VRows = std::vector<std::vector<std::string>>;
using VColumns = std::vector<std::pair<std::string, std::string>>;

std::string Whole(std::uint64_t value)
{
    return std::to_string(value);
}

// The columns of a record's row in the order of the tables, with the values they must hold.
VColumns ExpectedColumns(const VStatData& d, bool picket)
{
    // Both tables start with the kilometre; the picket number and the rail-profile columns belong
    // to the picket table alone. Asking for them in the kilometre table would break the select.
    VColumns columns = {{"km", std::to_string(d.km)}};
    if (picket)
        columns.push_back({"picket", std::to_string(d.pk)});
    const VColumns sd = {{"sko_pit_l", StoredReal(d.pitLeft.sd)},         {"sko_pit_r", StoredReal(d.pitRight.sd)},
                         {"sko_lvl", StoredReal(d.level.sd)},             {"sko_lvl_diff", StoredReal(d.shortLevel.sd)},
                         {"sko_width", StoredReal(d.gauge.sd)},           {"sko_rich_l", StoredReal(d.alignmentLeft.sd)},
                         {"sko_rich_r", StoredReal(d.alignmentRight.sd)}};
    const VColumns sdProfile = {{"sko_pr_l", StoredReal(d.underslopeLeft.sd)}, {"sko_pr_r", StoredReal(d.underslopeRight.sd)},
                                {"sko_ngr_l", StoredReal(d.tiltLeft.sd)},      {"sko_ngr_r", StoredReal(d.tiltRight.sd)}};
    const VColumns mean = {{"mo_pit_l", StoredReal(d.pitLeft.mean)},         {"mo_pit_r", StoredReal(d.pitRight.mean)},
                           {"mo_lvl", StoredReal(d.level.mean)},             {"mo_lvl_diff", StoredReal(d.shortLevel.mean)},
                           {"mo_width", StoredReal(d.gauge.mean)},           {"mo_rich_l", StoredReal(d.alignmentLeft.mean)},
                           {"mo_rich_r", StoredReal(d.alignmentRight.mean)}};
    const VColumns meanProfile = {{"mo_pr_l", StoredReal(d.underslopeLeft.mean)},
                                  {"mo_pr_r", StoredReal(d.underslopeRight.mean)},
                                  {"mo_ngr_l", StoredReal(d.tiltLeft.mean)},
                                  {"mo_ngr_r", StoredReal(d.tiltRight.mean)}};
    // The five underslope bands run from below 1/60 to above 1/12, and index i of the left and
    // right arrays fills the same pair of columns. Swapping two indexes would put a length under
    // the wrong slope.
    const VColumns summary = {
        {"start_abs", StoredReal(d.start)},
        {"end_abs", StoredReal(d.end)},
        {"all_points", Whole(d.steps)},
        {"calc_points", Whole(d.computed)},
        {"exclude_points", Whole(d.excluded)},
        {"sigma", StoredReal(d.sigma)},
        {"sssp", StoredReal(d.speedIndex)},
        {"sigma_hs", StoredReal(d.sigma2)},
        {"sssp_hs", StoredReal(d.speedIndex2)},
        {"plecho_val_min_l", StoredReal(d.ballastLeftMin)},
        {"plecho_val_min_r", StoredReal(d.ballastRightMin)},
        {"plecho_len_less400_l", StoredReal(d.ballastLeftUnder400)},
        {"plecho_len_less400_r", StoredReal(d.ballastRightUnder400)},
        {"podukl_len_less_1_60_l", StoredReal(d.underslopeLeftBands[0])},
        {"podukl_len_less_1_60_r", StoredReal(d.underslopeRightBands[0])},
        {"podukl_len_from_1_60_to_1_30_l", StoredReal(d.underslopeLeftBands[1])},
        {"podukl_len_from_1_60_to_1_30_r", StoredReal(d.underslopeRightBands[1])},
        {"podukl_len_from_1_30_to_1_15_l", StoredReal(d.underslopeLeftBands[2])},
        {"podukl_len_from_1_30_to_1_15_r", StoredReal(d.underslopeRightBands[2])},
        {"podukl_len_from_1_15_to_1_12_l", StoredReal(d.underslopeLeftBands[3])},
        {"podukl_len_from_1_15_to_1_12_r", StoredReal(d.underslopeRightBands[3])},
        {"podukl_len_more_1_12_l", StoredReal(d.underslopeLeftBands[4])},
        {"podukl_len_more_1_12_r", StoredReal(d.underslopeRightBands[4])},
    };
    // The parts are joined in table order: deviations, means, summary, with the profile part after
    // each of the first two for pickets. A kilometre has 1 + 7 + 7 + 23 = 38 columns; a picket
    // adds its number and 4 + 4 profile columns, 47 in all.
    columns.insert(columns.end(), sd.begin(), sd.end());
    if (picket)
        columns.insert(columns.end(), sdProfile.begin(), sdProfile.end());
    columns.insert(columns.end(), mean.begin(), mean.end());
    if (picket)
        columns.insert(columns.end(), meanProfile.begin(), meanProfile.end());
    columns.insert(columns.end(), summary.begin(), summary.end());
    return columns;
}

// Compares rows as texts, column by column. StoredRows and Values must be given column lists of
// the same shape, because the position in the list is what pairs a stored value with its expected
// one.
class StatisticsLoaderTest : public VDrivenLoadTest
{
protected:
    // A trip of the fixture way with the rail-profile channels, from km 11 into the first metres
    // of km 14 (which begins at 14100), whose steps there have no full window.
    boost::shared_ptr<VDataSet> OpenStatisticsTrip(const std::string& name = "trip.t6f")
    {
        // The trip starts at 10500 and runs for 3630 m to 14130, which is 30 m past the start of
        // km 14.
        VSyntheticTripSpec spec = MeasurementTripSpec(3630);
        // The underslope and tilt columns of the pickets need these channels.
        for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
            spec.codes.push_back(code);
        auto dataSet = OpenTrip(nullptr, spec, name);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the data set is still returned.
        EXPECT_TRUE(dataSet->Load(STATISTICS)) << dataSet->GetLastError();
        return dataSet;
    }

    // The rows of the table in the columns of the expected record, ordered by the start.
    VRows StoredRows(const std::string& table, const VColumns& columns) const
    {
        std::string list;
        // The comma goes before each name but the first, so the list is valid for one column as
        // well as for many.
        for (const auto& column : columns)
            list += (list.empty() ? "" : ", ") + column.first;
        return Rows(table, list, "start_abs");
    }

    static std::vector<std::string> Values(const VColumns& columns)
    {
        std::vector<std::string> values;
        for (const auto& column : columns)
            values.push_back(column.second);
        return values;
    }
};

} // namespace

TEST_F(StatisticsLoaderTest, EvaluatedKilometresAndEveryPicketAreWrittenInTheirColumns)
{
    const auto dataSet = OpenStatisticsTrip();
    // A reference to the statistics inside the data set: what is changed here is what AddStat
    // reads, so the planting has to come before the load.
    VStatistics& statistics = dataSet->GetStatistics();
    // Item 1 is altered below, and row 0 must remain an untouched picket for the last comparison.
    ASSERT_GT(statistics.GetPickets().GetCount(), 2u);
    // The statistics keep no picket without evaluated steps: one is planted.
    statistics.GetPickets().GetItem(1).computed = 0;

    EXPECT_EQ(RunLoader(AddStat, dataSet), L"");

    // The expected rows come from the records themselves and not from fixed numbers, so the test
    // checks that each value lands in its column, not how it was computed.
    VRows expectedKms;
    VColumns kmColumns;
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < statistics.GetKilometres().GetCount(); ++i)
    {
        const VStatData& km = statistics.GetKilometres().GetItem(i);
        // The same condition by which the loader passes a kilometre over.
        if (km.computed == 0)
        {
            ++skipped;
            continue;
        }
        // Kept after the loop for its column names, which are the same for each kilometre; a loop
        // that skipped all records would leave it empty and fail the size check below.
        kmColumns = ExpectedColumns(km, false);
        expectedKms.push_back(Values(kmColumns));
    }
    ASSERT_EQ(skipped, 1u) << "km 14 has no evaluated step";
    ASSERT_EQ(kmColumns.size(), 38u) << "39 with the trip";
    EXPECT_EQ(StoredRows("msr_sssp_km", kmColumns), expectedKms);

    VRows expectedPickets;
    VColumns picketColumns;
    // No picket is skipped here, not even the planted one without evaluated steps.
    for (std::size_t i = 0; i < statistics.GetPickets().GetCount(); ++i)
    {
        picketColumns = ExpectedColumns(statistics.GetPickets().GetItem(i), true);
        expectedPickets.push_back(Values(picketColumns));
    }
    ASSERT_EQ(picketColumns.size(), 47u) << "48 with the trip";
    EXPECT_EQ(StoredRows("msr_sssp_picket", picketColumns), expectedPickets);
    // Rows are ordered by start_abs, so index 1 is the planted picket: it was written with a zero,
    // not left out.
    EXPECT_EQ(Rows("msr_sssp_picket", "calc_points", "start_abs")[1], std::vector<std::string>{"0"});
    EXPECT_NE(Rows("msr_sssp_picket", "mo_pr_l", "start_abs")[0], std::vector<std::string>{"0"})
        << "the rail-profile columns hold the device's values";

    // The counter counts the kilometre rows alone.
    ExpectCounters("stat", expectedKms.size(), "");
}

TEST_F(StatisticsLoaderTest, StatisticsWithoutEvaluatedStepsClearTheRowsAndCountNone)
{
    // A trip shorter than the 100 m window of a step has no evaluated step.
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(80));
    // One old row in each table, so that empty tables after the load prove the clearing and not
    // just the lack of inserts.
    db.Run({"insert into msr_sssp_km (msr_trail_id, km) values (" + std::to_string(tripId) + ", 1)",
            "insert into msr_sssp_picket (msr_trail_id, km) values (" + std::to_string(tripId) + ", 1)"});
    ASSERT_TRUE(dataSet->Load(STATISTICS)) << dataSet->GetLastError();
    // The conditions are checked before the load: the statistics were computed without error, yet
    // hold no picket at all.
    ASSERT_EQ(dataSet->GetStatistics().GetPickets().GetCount(), 0u);
    // Kilometre records may exist here; what matters is that none of them has an evaluated step.
    for (std::size_t i = 0; i < dataSet->GetStatistics().GetKilometres().GetCount(); ++i)
        ASSERT_EQ(dataSet->GetStatistics().GetKilometres().GetItem(i).computed, 0u);

    EXPECT_EQ(RunLoader(AddStat, dataSet), L"");
    EXPECT_EQ(CountRows("msr_sssp_km"), 0u);
    EXPECT_EQ(CountRows("msr_sssp_picket"), 0u);
    ExpectCounters("stat", 0, "");
}

TEST_F(StatisticsLoaderTest, StatisticsThatCannotBeComputedAreReportedAndWriteNothing)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    // Without the left pit channel the statistics cannot be computed. The test does not load them
    // itself, so the failure comes up inside AddStat.
    std::erase(spec.codes, PIT_LEFT);
    const auto dataSet = OpenTrip(nullptr, spec);
    const std::wstring result = RunLoader(AddStat, dataSet);
    EXPECT_FALSE(result.empty());
    // The loader passes on the error text of the data set unchanged.
    EXPECT_EQ(result, dataSet->GetLastError());
    // The counts are added, so a row in either table breaks the expectation.
    EXPECT_EQ(CountRows("msr_sssp_km") + CountRows("msr_sssp_picket"), 0u);
    // After the failure the count reads 0 and the date is not set.
    EXPECT_EQ(Counters("stat"), (std::vector<std::string>{"0", "NULL"}));
}

TEST_F(StatisticsLoaderTest, ProgressClearsThenStepsOverTheRecordsAndAnnouncesEachKilometre)
{
    const auto dataSet = OpenStatisticsTrip();
    const VStatistics& statistics = dataSet->GetStatistics();
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddStat, dataSet, box.GetBox()), L"");

    const int kms = static_cast<int>(statistics.GetKilometres().GetCount());
    // The range covers all records, including the kilometre that is not written.
    const int total = kms + static_cast<int>(statistics.GetPickets().GetCount());
    std::vector<VProgressCall> expected = {{"SetPosition", 0, 0, L""},
                                           {"SetMessage", 0, 0, L"Очистка таблиц со статистической информацией"},
                                           {"Update", 0, 0, L""},
                                           {"SetMessage", 0, 0, L"Загрузка статистической информации"},
                                           {"Update", 0, 0, L""},
                                           {"SetRange", 0, total, L""}};
    // A skipped kilometre makes no Step, so the steps add up to less than the range.
    for (int i = 0; i < kms; ++i)
        if (statistics.GetKilometres().GetItem(static_cast<std::size_t>(i)).computed != 0)
        {
            expected.push_back({"Step", 0, 0, L""});
            expected.push_back({"Update", 0, 0, L""});
        }
    // No kilometre has the number -1, so the first picket is always announced.
    int announced = -1;
    for (std::size_t i = 0; i < statistics.GetPickets().GetCount(); ++i)
    {
        const int km = statistics.GetPickets().GetItem(i).km;
        // The message changes with the kilometre, not with each picket: the pickets of one
        // kilometre share a single message and Update, then add one Step each.
        if (km != announced)
        {
            expected.push_back(
                {"SetMessage", 0, 0, L"Загрузка статистической информации :: " + std::to_wstring(km) + L" км"});
            expected.push_back({"Update", 0, 0, L""});
            announced = km;
        }
        expected.push_back({"Step", 0, 0, L""});
    }
    // The closing position fills the bar, which the skipped kilometre left short of its end.
    expected.push_back({"SetPosition", 0, total, L""});
    expected.push_back({"Update", 0, 0, L""});
    // The stop questions are taken out of the sequence here and counted separately below, which
    // keeps the expected list readable.
    EXPECT_EQ(box.GetProgress().CallsWithout("GetStopFlag"), expected);
    const auto& calls = box.GetProgress().GetCalls();
    // The count equals the full number of records, so the stop flag is also asked for the
    // kilometre that is then skipped.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), VProgressCall{"GetStopFlag", 0, 0, L""}), total)
        << "asked before every record";
}
