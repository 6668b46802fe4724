#include "calclib/measurements/picketwearloader.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/measurements/kindloadtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// The columns every row has beside its trip.
const char* const ALWAYS = "km, picket, start_abs, end_abs, has_curve";

// The 1000 m trip from 10500 of the fixture way (frames 0 to 3999, up to 11499.75), on the
// database's kms of 100 m pickets: km 10 pickets 5 (cut to [10500, 10501)) to 10, km 11 pickets 1
// to 5 (cut to end at 11499.75).
class PicketWearLoadTest : public VKindLoadTest
{
protected:
    static constexpr double START = 10500;
    static constexpr std::size_t PICKETS = 11;

    boost::shared_ptr<VDataSet> Open(const std::string& name = "trip.t6f")
    {
        return OpenTrip(nullptr, MeasurementTripSpec(1000), name);
    }

    static std::size_t FrameAt(double x) { return static_cast<std::size_t>((x - START) / syntheticFrameStep + 0.5); }

    // A channel as measured: the value everywhere, then the values over [from, to) of coordinates.
    static void Channel(VDataSet& dataSet, std::int32_t code, float value,
                        const std::vector<std::tuple<double, double, float>>& runs = {})
    {
        VParameter& parameter = dataSet.GetParameter(code);
        parameter.Create(dataSet.GetFrameCount(), 1, value);
        for (const auto& [from, to, runValue] : runs)
            for (std::size_t i = FrameAt(from); i < FrameAt(to); ++i)
                parameter.GetItem(i) = runValue;
        parameter.ResetCaches();
        dataSet.SetLoaded(code);
    }

    // Plan elements of the kinds over [start, end] of coordinates, in order.
    static void PlanElements(VDataSet& dataSet, const std::vector<std::tuple<std::int32_t, double, double>>& elements)
    {
        std::vector<VPlanElement> list;
        for (const auto& [kind, start, end] : elements)
        {
            VPlanElement element;
            element.kind = kind;
            element.startCoord = start;
            element.endCoord = end;
            list.push_back(element);
        }
        dataSet.GetPlanElemList(PLAN_ELEM_LIST).Assign(list, dataSet.GetFrameCount());
        dataSet.SetLoaded(PLAN_ELEM_LIST);
    }

    // Left vertical wear 3.4 mm with 12 mm over 20 m and 14.4 mm over 10 m of picket 6 of km 10,
    // left total wear 2 mm (reduced wear 4.4 mm), loaded-thread wear 5 mm, unloaded 3 mm; a curve
    // over [10690, 10810], which holds picket 8 of km 10 whole.
    static void WearOnTheLeft(VDataSet& dataSet)
    {
        Channel(dataSet, PPR_IZN_VERT_LEFT, 3.4f, {{10520, 10540, 12.0f}, {10550, 10560, 14.4f}});
        Channel(dataSet, PPR_IZN_LEFT, 2.0f);
        Channel(dataSet, UNI_WEAR, 5.0f);
        Channel(dataSet, UNI_WEAR_UNLOADED, 3.0f);
        PlanElements(dataSet, {{VPlanElement::STRAIGHT, START, 10690},
                               {VPlanElement::CURVE, 10690, 10810},
                               {VPlanElement::STRAIGHT, 10810, 11499.75}});
    }

    std::wstring LoadWear(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddWearPicket, dataSet, progress);
    }

    // The columns of the row of the picket.
    VRows PicketRow(std::int32_t km, std::int32_t picket, const std::string& columns) const
    {
        return Query("select " + columns + " from msr_wear_picket where msr_trail_id = " + std::to_string(tripId) +
                     " and km = " + std::to_string(km) + " and picket = " + std::to_string(picket));
    }

    // The wear columns (beyond the six) that hold a value in the picket's row.
    std::set<std::string> FilledWearColumns(std::int32_t km, std::int32_t picket) const
    {
        static const std::vector<std::string> columns = {
            "wear_avg", "wear_max", "wear_unload_avg", "wear_unload_max", "wear_vert_avg_l", "wear_vert_max_l",
            "wear_vert_len_over4_l", "wear_vert_len_over10_l", "wear_vert_len_over13_l", "wear_vert_avg_r",
            "wear_vert_max_r", "wear_vert_len_over4_r", "wear_vert_len_over10_r", "wear_vert_len_over13_r",
            "wear_int_avg_l", "wear_int_max_l", "wear_ext_avg_l", "wear_ext_max_l", "wear_sum_avg_l",
            "wear_sum_max_l", "wear_int_avg_r", "wear_int_max_r", "wear_ext_avg_r", "wear_ext_max_r",
            "wear_sum_avg_r", "wear_sum_max_r", "wear_priv_curve_avg_l", "wear_priv_curve_max_l",
            "wear_priv_pr_avg_l", "wear_priv_pr_max_l", "wear_priv_curve_avg_r", "wear_priv_curve_max_r",
            "wear_priv_pr_avg_r", "wear_priv_pr_max_r"};
        std::string list;
        for (const std::string& column : columns)
            list += (list.empty() ? "" : ", ") + column;
        const VRows rows = PicketRow(km, picket, list);
        std::set<std::string> filled;
        if (rows.size() != 1)
        {
            ADD_FAILURE() << "no row of km " << km << " picket " << picket;
            return filled;
        }
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (rows[0][i] != "NULL")
                filled.insert(columns[i]);
        return filled;
    }
};

TEST_F(PicketWearLoadTest, WithoutWearEveryPicketHasItsSixColumns)
{
    const auto dataSet = Open();
    ASSERT_EQ(LoadWear(dataSet), L"");
    const VRows rows = Rows("msr_wear_picket", ALWAYS, "start_abs");
    ASSERT_EQ(rows.size(), PICKETS);
    // The first and the last picket are cut to the trip.
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"10", "5", "10500", "10501", "0"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"10", "6", "10501", "10601", "0"}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"11", "5", "11401", "11499.75", "0"}));
    for (const VRows::value_type& row : rows)
        EXPECT_EQ(row.back(), "0");
    for (const VRows::value_type& row : rows)
        EXPECT_TRUE(FilledWearColumns(std::stoi(row[0]), std::stoi(row[1])).empty()) << row[0] << " " << row[1];
}

TEST_F(PicketWearLoadTest, ColumnsFollowTheChannelsAndTheTrack)
{
    const auto dataSet = Open();
    WearOnTheLeft(*dataSet);
    ASSERT_EQ(LoadWear(dataSet), L"");
    ASSERT_EQ(Rows("msr_wear_picket", "id").size(), PICKETS);

    const std::set<std::string> vertical = {"wear_vert_avg_l", "wear_vert_max_l", "wear_vert_len_over4_l",
                                            "wear_vert_len_over10_l", "wear_vert_len_over13_l", "wear_sum_avg_l",
                                            "wear_sum_max_l"};
    // A picket on the straight: the reduced wear of the straight, no thread wear although the
    // loaded and unloaded threads have it.
    std::set<std::string> straight = vertical;
    straight.insert({"wear_priv_pr_avg_l", "wear_priv_pr_max_l"});
    EXPECT_EQ(FilledWearColumns(10, 6), straight);
    EXPECT_EQ(PicketRow(10, 6, "has_curve"), (VRows{{"0"}}));
    // The picket on the curve: the thread wear and the reduced wear of curves only.
    std::set<std::string> curve = vertical;
    curve.insert({"wear_avg", "wear_max", "wear_unload_avg", "wear_unload_max", "wear_priv_curve_avg_l",
                  "wear_priv_curve_max_l"});
    EXPECT_EQ(FilledWearColumns(10, 8), curve);
    EXPECT_EQ(PicketRow(10, 8, "has_curve, wear_avg, wear_max, wear_unload_avg, wear_priv_curve_avg_l, "
                               "wear_priv_curve_max_l"),
              (VRows{{"1", "5", "5", "3", "4", "4"}}));
    // A picket that reaches into the curve has both groups.
    EXPECT_EQ(FilledWearColumns(10, 7).count("wear_priv_curve_avg_l"), 1u);
    EXPECT_EQ(FilledWearColumns(10, 7).count("wear_priv_pr_avg_l"), 1u);

    // 30 m above 4 and 10 mm, 10 m above 13 mm; a picket of 3.4 mm has 0 in all three. The
    // float maximum is stored as its six-decimal text stands for.
    EXPECT_EQ(PicketRow(10, 6, "wear_vert_len_over4_l, wear_vert_len_over10_l, wear_vert_len_over13_l, "
                               "wear_vert_max_l"),
              (VRows{{"30", "30", "10", "14.4"}}));
    EXPECT_EQ(PicketRow(10, 9, "wear_vert_len_over4_l, wear_vert_len_over10_l, wear_vert_len_over13_l"),
              (VRows{{"0", "0", "0"}}));
}

// The wear trip of the fixtures, as the channels come from its file: every wear column of both
// rails where its condition holds.
TEST_F(PicketWearLoadTest, WearTripFromItsFile)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementWearTripSpec(), "wear.t6f");
    ASSERT_EQ(LoadWear(dataSet), L"");
    const VCoordinateParameter& coordinates = dataSet->GetAbsCoord();
    const std::vector<VPicket> pickets =
        dataSet->GetAprinfo().GetPkList(coordinates.GetItem(0), coordinates.GetLastValue(), true);
    ASSERT_EQ(Rows("msr_wear_picket", "id").size(), pickets.size());

    const std::set<std::string> channels = {
        "wear_vert_avg_l", "wear_vert_max_l", "wear_vert_len_over4_l", "wear_vert_len_over10_l",
        "wear_vert_len_over13_l", "wear_vert_avg_r", "wear_vert_max_r", "wear_vert_len_over4_r",
        "wear_vert_len_over10_r", "wear_vert_len_over13_r", "wear_int_avg_l", "wear_int_max_l", "wear_ext_avg_l",
        "wear_ext_max_l", "wear_sum_avg_l", "wear_sum_max_l", "wear_int_avg_r", "wear_int_max_r", "wear_ext_avg_r",
        "wear_ext_max_r", "wear_sum_avg_r", "wear_sum_max_r"};
    // On the straight: the reduced wear of straights only.
    std::set<std::string> straight = channels;
    straight.insert({"wear_priv_pr_avg_l", "wear_priv_pr_max_l", "wear_priv_pr_avg_r", "wear_priv_pr_max_r"});
    EXPECT_EQ(FilledWearColumns(10, 7), straight);
    // The picket of the wear peak lies wholly on the curve: the threads' wear, no straight group.
    std::set<std::string> curve = channels;
    curve.insert({"wear_avg", "wear_max", "wear_unload_avg", "wear_unload_max", "wear_priv_curve_avg_l",
                  "wear_priv_curve_max_l", "wear_priv_curve_avg_r", "wear_priv_curve_max_r"});
    EXPECT_EQ(FilledWearColumns(11, 4), curve);
    const VRows peak = PicketRow(11, 4, "has_curve, wear_max");
    ASSERT_EQ(peak.size(), 1u);
    EXPECT_EQ(peak[0][0], "1");
    EXPECT_NEAR(std::stod(peak[0][1]), wearTrip::LOADED_WEAR_PEAK, 1.5);

    // The vertical wear peak: lengths above 4, 10 and 13 mm, each within the one before.
    const VRows lengths =
        PicketRow(10, 7, "wear_vert_len_over4_l, wear_vert_len_over10_l, wear_vert_len_over13_l, wear_vert_max_l");
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_GE(std::stod(lengths[0][0]), std::stod(lengths[0][1]));
    EXPECT_GT(std::stod(lengths[0][1]), std::stod(lengths[0][2]));
    EXPECT_GT(std::stod(lengths[0][2]), 0);
    EXPECT_NEAR(std::stod(lengths[0][3]), wearTrip::VERTICAL_WEAR_PEAK, 1.5);
    // Elsewhere the base wear of 2 mm never rounds above 4 mm.
    EXPECT_EQ(PicketRow(10, 9, "wear_vert_len_over4_l, wear_vert_len_over4_r"), (VRows{{"0", "0"}}));
}

// Loading again leaves the same rows; another trip's rows stay as they were, also when the trip
// is deleted.
TEST_F(PicketWearLoadTest, LoadingTwiceKeepsOneSetAndOtherTrips)
{
    const auto other = Open("other.t6f");
    WearOnTheLeft(*other);
    ASSERT_EQ(LoadWear(other), L"");
    const std::int64_t otherId = tripId;
    const VMeasurementSnapshot otherRows = TakeMeasurementSnapshot(*db.GetDatabase(), otherId);

    const auto dataSet = Open();
    WearOnTheLeft(*dataSet);
    ASSERT_EQ(LoadWear(dataSet), L"");
    const VMeasurementSnapshot once = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(once.at("msr_wear_picket").size(), PICKETS);
    ASSERT_EQ(LoadWear(dataSet), L"");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), tripId), once);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), otherId), otherRows);

    // Deleting the trip takes its rows with it.
    db.Run({"delete from msr_trail where id = " + std::to_string(tripId)});
    EXPECT_TRUE(Rows("msr_wear_picket", "id").empty());
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), otherId), otherRows);
}

TEST_F(PicketWearLoadTest, ProgressAndStopRequest)
{
    const auto dataSet = Open();
    VRecordedProgressBox progress;
    ASSERT_EQ(LoadWear(dataSet, progress.GetBox()), L"");
    const std::vector<VProgressCall> expectedStart = {
        {"SetPosition", 0, 0, L""},
        {"SetMessage", 0, 0, L"Очистка таблицы попикетных износов"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка попикетных износов"},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка попикетных износов"},
        {"SetRange", 0, static_cast<int>(PICKETS), L""},
        {"SetMessage", 0, 0, L"Загрузка попикетных износов :: запись 0 из 11"},
        {"SetPosition", 0, 0, L""},
        {"Update", 0, 0, L""},
    };
    const std::vector<VProgressCall> calls = progress.GetProgress().CallsWithout("GetStopFlag");
    // The counter message is shown on every hundredth picket: here the first only.
    EXPECT_EQ(calls, expectedStart);
    const auto& all = progress.GetProgress().GetCalls();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const VProgressCall& c) { return c.operation == "GetStopFlag"; }),
              static_cast<std::ptrdiff_t>(PICKETS));

    // Stopped before the fourth picket: three rows in the transaction.
    VRecordedProgressBox stopping;
    stopping.GetProgress().StopAfter(3);
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    EXPECT_EQ(AddWearPicket(db.GetDatabase(), transaction, dataSet, tripId, stopping.GetBox()),
              OPERATION_CANCELED_TEXT);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), transaction, tripId).at("msr_wear_picket").size(), 3u);
    db.GetDatabase()->Rollback(transaction);
}

TEST_F(PicketWearLoadTest, RefusedRowEndsWithTheStatementAndTheServerText)
{
    const auto dataSet = Open();
    RefuseInserts("msr_wear_picket");
    const std::wstring result = LoadWear(dataSet);
    EXPECT_EQ(result.rfind(L"INSERT INTO msr_wear_picket(msr_trail_id, km, picket, start_abs", 0), 0u)
        << WStringToUtf8(result);
    const std::size_t separator = result.find(L"\n\n");
    ASSERT_NE(separator, std::wstring::npos);
    EXPECT_NE(result.find(L"Отказ теста", separator), std::wstring::npos) << WStringToUtf8(result);
}

TEST_F(PicketWearLoadTest, WithoutTheAprioriInformationNothingIsWritten)
{
    const auto dataSet = Open();
    ASSERT_EQ(LoadWear(dataSet), L"");
    dataSet->Unload(APRINFO);
    EXPECT_EQ(LoadWear(dataSet), NotLoadedMessage(APRINFO));
    EXPECT_TRUE(Rows("msr_wear_picket", "id").empty());
}

} // namespace
