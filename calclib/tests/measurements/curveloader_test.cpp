#include "calclib/measurements/curveloader.h"

#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curverows.h"

#include "calclib/curves/curvelist.h"
#include "calclib/lists/linemark.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/tests/measurements/scopedcurvepicture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripdeletion.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_START = 10500;

std::uint64_t FrameAt(double x)
{
    return static_cast<std::uint64_t>((x - TRIP_START) / syntheticFrameStep + 0.5);
}

// A trip of 5000 m of the fixture way with three curves: the first over km 10, which has no
// passenger set speed, the second turning right (made compound with two radius elements after
// opening), the third over km 14, where the experimental train kind 13 has a set speed; a
// crossover to a side track between the second and the third, and (for the model curves) two
// marks of straights after it, which make the straight up to the third curve a complex one.
class CurveLoadTest : public VOverstepsLoadTest
{
protected:
    static constexpr const wchar_t* MODEL_COMMENT = L"Кривая у моста 'Северный'; -- \"ремонт\"";

    static VSyntheticTripSpec CurveTripSpec()
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(5000);
        // A main-way trip file carries its a-priori block; the loads take the database's.
        spec.aprinfoBlocks = {10};
        spec.curves = {{10600, 40, 100, 40, 800, 60, 0},
                       {11300, 40, 300, 40, -600, 80, 0},
                       {14300, 40, 150, 40, 700, 90, 0}};
        spec.curveMarkBlocks = {15, VCurveList::MODEL_CURVES_BLOCK};
        AddCrossover(spec, 12500, 12560);
        return spec;
    }

    boost::shared_ptr<VDataSet> OpenCurveTrip(const VSyntheticTripSpec& spec = CurveTripSpec())
    {
        boost::shared_ptr<VDataSet> dataSet = OpenTrip(nullptr, spec, "curves.t6f");
        const std::uint64_t frames = dataSet->GetFrameCount();
        if (dataSet->FileHasParameter(CURVE_MARKS))
        {
            EXPECT_TRUE(dataSet->Load(CURVE_MARKS)) << dataSet->GetLastError();
            VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
            EXPECT_EQ(curves.GetCount(), 3u);
            curves.GetItem(1) = CompoundCurve();
        }
        if (dataSet->FileHasParameter(MODEL_CURVES))
        {
            EXPECT_TRUE(dataSet->Load(MODEL_CURVES)) << dataSet->GetLastError();
            // The model of the third curve has the set speed of the experimental kind.
            dataSet->GetCurveList(MODEL_CURVES).GetItem(2).speeds.SetSpeed(SPEED_EXPERIMENTAL, 200);
            // The operator's comment, quotes and all.
            dataSet->GetCurveList(MODEL_CURVES).GetItem(0).comment = MODEL_COMMENT;
        }
        dataSet->GetLineMarks().Assign({VLineMark{FrameAt(12800)}, VLineMark{FrameAt(13000)}}, frames);
        return dataSet;
    }

    // The second curve with two circular parts of 600 m and 400 m, turning right.
    static VCurve CompoundCurve()
    {
        VCurve curve;
        const double frames[] = {11300, 11340, 11475, 11495, 11640, 11680};
        const double plan[] = {0, -50000.0 / 600, -50000.0 / 600, -50000.0 / 400, -50000.0 / 400, 0};
        const double level[] = {0, -80, -80, -100, -100, 0};
        for (std::size_t i = 0; i < 6; ++i)
        {
            curve.AddPlanMark(FrameAt(frames[i]), plan[i]);
            curve.AddLevelMark(FrameAt(frames[i]), level[i]);
        }
        return curve;
    }

    // One run of the loader of the family, committed whatever it returned.
    std::wstring LoadCurves(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t kind, int optics,
                            VProgressBox* progress = nullptr)
    {
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        const std::wstring result = AddCurves(db.GetDatabase(), transaction, dataSet, tripId, progress, kind, optics);
        db.GetDatabase()->Commit(transaction);
        return result;
    }

    std::string Count(const std::string& sql) const { return db.SelectOne("select count(*) from " + sql); }
    std::string TripColumn(const std::string& column) const
    {
        return db.SelectOne("select " + column + " from msr_trail where id = " + std::to_string(tripId));
    }
    // The trip's curves of the main-way family, joined to their plan elements.
    std::string CurvesOfTrip(const std::string& where = "1 = 1") const
    {
        return "msr_curve c join msr_plan_elem p on c.msr_plan_elem_id = p.id where p.msr_trail_id = " +
               std::to_string(tripId) + " and " + where;
    }
};

TEST_F(CurveLoadTest, MainWayCurvesWithTheirRows)
{
    const auto dataSet = OpenCurveTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");

    const std::string trip = std::to_string(tripId);
    // The plan elements: the three curves, the crossover and the straights between them.
    EXPECT_EQ(Count("msr_plan_elem where msr_trail_id = " + trip + " and enu_elem_type_id = 3"), "3");
    EXPECT_EQ(Count("msr_plan_elem where msr_trail_id = " + trip + " and enu_elem_type_id = 5"), "1");
    EXPECT_EQ(Count("msr_plan_elem where msr_trail_id = " + trip + " and max_otkl is not null"), "0");

    // Every curve under the whole-curve element that holds its middle, numbered in the list.
    EXPECT_EQ(db.Select("select c.number_in_trail, p.enu_elem_type_id from " + CurvesOfTrip() +
                        " order by c.number_in_trail"),
              (std::vector<std::vector<std::string>>{{"1", "3"}, {"2", "3"}, {"3", "3"}}));
    EXPECT_EQ(Count("msr_curve where msr_plan_elem_id is null"), "0");
    EXPECT_EQ(TripColumn("crv_count"), "3");
    EXPECT_EQ(TripColumn("crv_optics"), "1");
    EXPECT_EQ(TripColumn("enu_iznos_type_id"), "1");
    EXPECT_EQ(TripColumn("enu_crv_instruction_id"), "1");
    EXPECT_NE(TripColumn("crv_date"), "NULL");

    // The compound curve has two radius elements and six marks numbered from 0, without GPS.
    const std::string second = "(select c.id from " + CurvesOfTrip("c.number_in_trail = 2") + ")";
    // The transition between the two parts goes with the sharper one: the first part has no
    // exit transition of its own.
    EXPECT_EQ(db.Select("select radius_number, num_mark_1, num_mark_2, num_mark_3, num_mark_4 from msr_elcurve "
                        "where msr_curve_id = " + second + " order by radius_number"),
              (std::vector<std::vector<std::string>>{{"0", "0", "1", "2", "2"}, {"1", "2", "3", "4", "5"}}));
    EXPECT_EQ(Count("msr_elcurve e where e.msr_curve_id = " + second + " and e.degr_wear_max is not null and "
                    "e.porog_pull is not null and e.is_limit_tap is not null and e.tangent is null"),
              "2");

    // The first curve lies where passenger trains have no set speed: no speed-area row, freight
    // speed or not; the others have their areas with the main-way columns.
    const std::string first = "(select c.id from " + CurvesOfTrip("c.number_in_trail = 1") + ")";
    EXPECT_EQ(Count("msr_curve_spdarea_prk where msr_curve_id = " + first), "0");
    EXPECT_NE(Count("msr_curve_spdarea_prk where msr_curve_id = " + second), "0");
    EXPECT_EQ(Count("msr_curve_spdarea_prk where msr_curve_id = " + second +
                    " and (spd_vpz_pass is null or spd_vizn is null or spd_vmodel_pass is not null)"),
              "0");

    // The third curve is high-speed: its train-kind rows carry the maxima and the norms.
    const std::string third = "(select c.id from " + CurvesOfTrip("c.number_in_trail = 3") + ")";
    EXPECT_EQ(db.Select("select enu_type_train_id, iif(anp is null, 1, 0), iif(anp_max is not null, 1, 0), "
                        "iif(anp_max_porog is not null, 1, 0) from "
                        "msr_curve_anp_tr where msr_curve_id = " + third),
              (std::vector<std::vector<std::string>>{{"13", "1", "1", "1"}}));
    EXPECT_NE(Count("msr_curve_spdarea_tr where msr_curve_id = " + third + " and enu_type_train_id = 13"), "0");
    EXPECT_EQ(Count("msr_curve_anp_tr where msr_curve_id = " + second), "0");
    // The curves lie far apart: no junction speed.
    EXPECT_EQ(Count("msr_spd_vspr"), "0");
}

// The optics flag of the load goes into the trip row; the curves are written all the same.
TEST_F(CurveLoadTest, MainWayLoadWithoutOptics)
{
    ASSERT_EQ(LoadCurves(OpenCurveTrip(), CURVE_DB_MAIN, 0), L"");
    EXPECT_EQ(TripColumn("crv_optics"), "0");
    EXPECT_EQ(Count(CurvesOfTrip()), "3");
}

// Loading again replaces the rows whole; deleting the trip leaves none of them.
TEST_F(CurveLoadTest, ReloadReplacesAndDeletionRemovesEverything)
{
    const auto dataSet = OpenCurveTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MODEL, 0), L"");
    const VMeasurementSnapshot once = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MODEL, 0), L"");
    VMeasurementSnapshot twice = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    // The load dates may differ by the second the loads straddle.
    for (VMeasurementSnapshot* snapshot : {const_cast<VMeasurementSnapshot*>(&once), &twice})
        snapshot->erase("msr_trail");
    EXPECT_EQ(twice, once);
    EXPECT_EQ(once.count("msr_curve_mark"), 1u);
    EXPECT_EQ(once.count("msr_curve_model"), 1u);

    db.Run({"delete from msr_trail where id = " + std::to_string(tripId)});
    const VMeasurementSnapshot left = TakeMeasurementSnapshot(*db.GetDatabase());
    for (const auto& [table, rows] : once)
        EXPECT_EQ(left.count(table), 0u) << table;
}

// Partial deletion of the curves, then of the model curves, leaves no row of either family, and
// each deletion leaves the other family as it was.
TEST_F(CurveLoadTest, PartialDeletionOfEachFamilyRemovesItsRowsOnly)
{
    const auto dataSet = OpenCurveTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MODEL, 0), L"");
    const VMeasurementSnapshot loaded = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    const auto isModel = [](const std::string& table) { return table.find("model") != std::string::npos; };
    VRecordingWindows windows;

    ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {dataSet->GetFileName()}, {1}, windows.Factory()), L"");
    const VMeasurementSnapshot withoutCurves = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    EXPECT_EQ(TripColumn("crv_count"), "0");
    for (const auto& [table, rows] : loaded)
    {
        if (table == "msr_trail")
            continue;
        if (isModel(table))
        {
            EXPECT_EQ(withoutCurves.at(table), rows) << table;
        }
        else
        {
            EXPECT_EQ(withoutCurves.count(table), 0u) << table;
        }
    }

    ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {dataSet->GetFileName()}, {2}, windows.Factory()), L"");
    const VMeasurementSnapshot left = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    EXPECT_EQ(TripColumn("pasp_count"), "0");
    for (const auto& [table, rows] : loaded)
    {
        if (table != "msr_trail")
        {
            EXPECT_EQ(left.count(table), 0u) << table;
        }
    }
}

TEST_F(CurveLoadTest, ModelCurvesWithTheirRows)
{
    const auto dataSet = OpenCurveTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MODEL, 0), L"");
    const std::string trip = std::to_string(tripId);
    EXPECT_EQ(TripColumn("pasp_count"), "3");
    EXPECT_EQ(TripColumn("crv_count"), "0");
    EXPECT_EQ(Count("msr_plan_elem_model where msr_trail_id = " + trip + " and max_otkl is null"), "0");
    EXPECT_EQ(Count("msr_plan_elem_model where msr_trail_id = " + trip + " and altitude_start is not null"), "0");

    // The complex straight from the crossover to the third curve is made of three straights;
    // the first straight of them has no turn before it.
    const std::string complex = "(select id from msr_plan_elem_model where msr_trail_id = " + trip +
                                " and enu_elem_type_id = 2)";
    EXPECT_EQ(db.Select("select cast(start_abs as integer), cast(end_abs as integer), iif(angle is null, 1, 0) from "
                        "msr_line_elem_model where "
                        "msr_plan_elem_model_id = " + complex + " order by start_abs"),
              (std::vector<std::vector<std::string>>{
                  {"12560", "12800", "1"}, {"12800", "13000", "0"}, {"13000", "14300", "0"}}));

    const std::string curves = "(select c.id from msr_curve_model c join msr_plan_elem_model p on "
                               "c.msr_plan_elem_model_id = p.id where p.msr_trail_id = " + trip + ")";
    EXPECT_EQ(db.Select("select num_pasp, description from msr_curve_model where id in " + curves +
                        " order by num_pasp"),
              (std::vector<std::vector<std::string>>{
                  {"1", WStringToUtf8(MODEL_COMMENT)}, {"2", "NULL"}, {"3", "NULL"}}));
    // Model speed areas carry the model speeds, not the set speeds of the main-way rows.
    EXPECT_NE(Count("msr_curve_model_spdarea where msr_curve_model_id in " + curves), "0");
    EXPECT_EQ(Count("msr_curve_model_spdarea where msr_curve_model_id in " + curves +
                    " and (spd_vmodel_pass is null or spd_vpz_pass is not null or spd_vizn is not null)"),
              "0");
    // The high-speed model curve: its mean acceleration and rate of change, not the maxima.
    EXPECT_EQ(db.Select("select enu_type_train_id, iif(anp is not null, 1, 0), iif(psi is not null, 1, 0), "
                        "iif(anp_max is null, 1, 0) from "
                        "msr_curve_model_anp_tr where msr_curve_model_id in " + curves),
              (std::vector<std::vector<std::string>>{{"13", "1", "1", "1"}}));
}

// A curve whose marks fail the check is passed over; the numbers of the others stay theirs.
TEST_F(CurveLoadTest, SkippedCurveKeepsTheNumbersOfTheOthers)
{
    const auto dataSet = OpenCurveTrip();
    VCurve& skipped = dataSet->GetCurveList(CURVE_MARKS).GetItem(1);
    VCurve wrong;
    for (std::size_t i = 0; i < skipped.GetPlanMarkCount(); ++i)
    {
        wrong.AddPlanMark(skipped.GetPlanMark(i).index, skipped.GetPlanMark(i).value);
        // Elevation on the wrong side of the curve.
        wrong.AddLevelMark(skipped.GetLevelMark(i).index, -skipped.GetLevelMark(i).value);
    }
    skipped = wrong;
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    EXPECT_EQ(db.Select("select c.number_in_trail from " + CurvesOfTrip() + " order by 1"),
              (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
    EXPECT_EQ(TripColumn("crv_count"), "2");
}

// A stop request before the third curve leaves two curves in the transaction and the
// cancellation text.
TEST_F(CurveLoadTest, StopBeforeACurve)
{
    const auto dataSet = OpenCurveTrip();
    VRecordedProgressBox progress;
    progress.GetProgress().StopAfter(2);
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    EXPECT_EQ(AddCurves(db.GetDatabase(), transaction, dataSet, tripId, progress.GetBox(), CURVE_DB_MAIN, 1),
              OPERATION_CANCELED_TEXT);
    const VMeasurementSnapshot inside = TakeMeasurementSnapshot(*db.GetDatabase(), transaction, tripId);
    EXPECT_EQ(inside.at("msr_curve").size(), 2u);
    db.GetDatabase()->Rollback(transaction);
    const std::vector<std::wstring> messages = progress.GetProgress().Messages(0);
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[0], L"Очистка таблицы кривых");
    EXPECT_EQ(messages[1], L"Загрузка кривых");
    EXPECT_EQ(messages.back(), L"Загрузка кривых :: запись 2 из 3");
}

// A file without curve marks is a trip without curves: the old rows and counters go.
TEST_F(CurveLoadTest, FileWithoutCurvesClearsTheOldOnes)
{
    ASSERT_EQ(LoadCurves(OpenCurveTrip(), CURVE_DB_MAIN, 1), L"");
    ASSERT_EQ(TripColumn("crv_count"), "3");
    VSyntheticTripSpec spec = CurveTripSpec();
    spec.curveMarkBlocks.clear();
    const auto plain = OpenCurveTrip(spec);
    ASSERT_FALSE(plain->FileHasParameter(CURVE_MARKS));
    EXPECT_EQ(LoadCurves(plain, CURVE_DB_MAIN, 1), L"");
    EXPECT_EQ(Count("msr_plan_elem where msr_trail_id = " + std::to_string(tripId)), "0");
    EXPECT_EQ(Count("msr_curve"), "0");
    EXPECT_EQ(TripColumn("crv_count"), "0");
    EXPECT_EQ(TripColumn("crv_date"), "NULL");
    EXPECT_EQ(TripColumn("enu_iznos_type_id"), "NULL");
}

// A parameter the evaluation needs that does not load fails the kind with the data set's
// reason after the clearing: under the savepoint the driver keeps for the kind, the curves
// loaded before stay.
TEST_F(CurveLoadTest, MissingParameterKeepsTheOldCurvesUnderTheSavepoint)
{
    ASSERT_EQ(LoadCurves(OpenCurveTrip(), CURVE_DB_MAIN, 1), L"");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    VSyntheticTripSpec spec = CurveTripSpec();
    std::erase(spec.codes, std::int32_t{LEVEL});
    const auto withoutLevel = OpenCurveTrip(spec);

    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    db.GetDatabase()->Savepoint(transaction, "CURVES");
    const std::wstring result =
        AddCurves(db.GetDatabase(), transaction, withoutLevel, tripId, nullptr, CURVE_DB_MAIN, 1);
    EXPECT_NE(result, L"");
    EXPECT_EQ(result, withoutLevel->GetLastError());
    db.GetDatabase()->RollbackToSavepoint(transaction, "CURVES");
    db.GetDatabase()->Commit(transaction);
    VMeasurementSnapshot after = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    EXPECT_EQ(after, before);
}

// The curves of a station way: their own tables, the tangents in the curve row and 0 in every
// element row, picket speed-limit rows, but neither train-kind nor wear rows, and no counter.
TEST_F(CurveLoadTest, StationWayCurves)
{
    const auto dataSet = OpenCurveTrip();
    db.Run({"insert into stw_trail (filename) values ('station.t6f')"});
    const std::string station = db.SelectOne("select id from stw_trail where filename = 'station.t6f'");
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    ASSERT_EQ(AddCurves(db.GetDatabase(), transaction, dataSet, std::stoll(station), nullptr, CURVE_DB_STATION, 1),
              L"");
    db.GetDatabase()->Commit(transaction);

    const std::string curves = "(select c.id from stw_curve c join stw_plan_elem p on c.stw_plan_elem_id = p.id "
                               "where p.stw_trail_id = " + station + ")";
    EXPECT_EQ(Count("stw_curve where id in " + curves + " and tangent_1 is not null and tangent_2 is not null"), "3");
    EXPECT_EQ(Count("stw_elcurve where stw_curve_id in " + curves), "4");
    EXPECT_EQ(Count("stw_elcurve where stw_curve_id in " + curves + " and tangent <> 0"), "0");
    EXPECT_EQ(Count("stw_plan_elem where stw_trail_id = " + station + " and (latitude_start is not null or "
                    "max_otkl is not null)"),
              "0");
    EXPECT_NE(Count("stw_curve_spdarea_prk where stw_curve_id in " + curves), "0");
    EXPECT_EQ(db.SelectOne("select crv_count from stw_trail where id = " + station), "NULL");
    // Nothing of the main-way family.
    for (const char* table : {"msr_plan_elem", "msr_curve", "msr_curve_anp_tr", "msr_curve_spdarea_tr",
                              "msr_curve_picket_wear", "msr_rails_length", "msr_wear_len"})
        EXPECT_EQ(Count(table), "0") << table;
}

// A curve whose middle lies in no written element of a whole curve would belong to no trip: it
// is not written, and the text names it.
TEST_F(CurveLoadTest, CurveWithoutItsPlanElementIsNotWritten)
{
    const auto dataSet = OpenCurveTrip();
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    VCurveDbWriter writer(CURVE_DB_MAIN, dataSet, db.GetDatabase(), transaction, tripId, true);
    ASSERT_TRUE(writer.LoadParameters()) << writer.GetError();
    const VCurve& curve = dataSet->GetCurveList(CURVE_MARKS).GetItem(0);
    EXPECT_FALSE(WriteCurve(writer, curve, 0));
    EXPECT_EQ(writer.GetError(), L"Кривая 10 км 600 м - 10 км 780 м не занесена: её середина не лежит ни в одном "
                                 L"элементе плана \"Полная кривая\"");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), transaction).count("msr_curve"), 0u);
    db.GetDatabase()->Rollback(transaction);
}

// The wear trip of the fixtures (measurementdatabase.h): a worn curve on km 11 and a curve on
// km 14 that only the experimental kind's set speed makes sharp, under the database's pickets.
class CurveWearLoadTest : public CurveLoadTest
{
protected:
    static constexpr double CURVATURE_1200 = 50000.0 / 1200;
    static constexpr double CURVATURE_500 = 50000.0 / 500;
    static constexpr double CURVATURE_600 = 50000.0 / 600;

    boost::shared_ptr<VDataSet> OpenWearTrip(const VSyntheticTripSpec& spec = MeasurementWearTripSpec())
    {
        boost::shared_ptr<VDataSet> dataSet = OpenTrip(nullptr, spec, "wear.t6f");
        EXPECT_TRUE(dataSet->Load(CURVE_MARKS)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->Load(MODEL_CURVES)) << dataSet->GetLastError();
        EXPECT_EQ(dataSet->GetCurveList(CURVE_MARKS).GetCount(), 2u);
        return dataSet;
    }

    // The curve marked again at the coordinates with the plan and level values.
    static void Remark(VCurve& curve, const std::vector<double>& at, const std::vector<double>& plan,
                       const std::vector<double>& level)
    {
        VCurve marked;
        for (std::size_t i = 0; i < at.size(); ++i)
        {
            marked.AddPlanMark(FrameAt(at[i]), plan[i]);
            marked.AddLevelMark(FrameAt(at[i]), level[i]);
        }
        marked.isModel = curve.isModel;
        marked.speeds = curve.speeds;
        marked.instruction = curve.instruction;
        curve = marked;
    }

    // The id of the trip's main-way curve of that number.
    std::string CurveId(int number) const
    {
        return "(select c.id from " + CurvesOfTrip("c.number_in_trail = " + std::to_string(number)) + ")";
    }
};

// The worn curve gets every wear table: pickets clipped to the curve, rail-length pieces, wear
// sections of both threads, the histogram and the sections above the thresholds of both threads
// and of the non-working face.
TEST_F(CurveWearLoadTest, WornCurveGetsItsWearRows)
{
    const auto dataSet = OpenWearTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    const std::string worn = CurveId(1);
    using wearTrip::WEAR_CURVE;
    EXPECT_EQ(db.Select("select km_piket, num_piket, start_abs, end_abs from msr_curve_picket_wear where "
                        "msr_curve_id = " + worn + " order by start_abs"),
              (std::vector<std::vector<std::string>>{{"11", "2", "11200", "11201"},
                                                     {"11", "3", "11201", "11301"},
                                                     {"11", "4", "11301", "11401"},
                                                     {"11", "5", "11401", "11501"},
                                                     {"11", "6", "11501", "11560"}}));
    const auto peak = db.Select("select wear_max_piket, degr_wear_max from msr_curve_picket_wear where "
                                "msr_curve_id = " + worn + " and num_piket = 4");
    ASSERT_EQ(peak.size(), 1u);
    EXPECT_NEAR(std::stod(peak[0][0]), wearTrip::LOADED_WEAR_PEAK, 1.5);
    EXPECT_EQ(std::stoi(peak[0][1]), WearDegree(std::stod(peak[0][0])));

    // Pieces of at most 50 m over the curve's frames, which hold its marks.
    const auto pieces = db.Select("select count(*), min(start_abs), max(end_abs), max(end_abs - start_abs) from "
                                  "msr_rails_length where msr_curve_id = " + worn);
    EXPECT_GE(std::stoi(pieces[0][0]), 8);
    EXPECT_LE(std::stod(pieces[0][1]), WEAR_CURVE.start);
    EXPECT_GE(std::stod(pieces[0][2]), WEAR_CURVE.End());
    EXPECT_LE(std::stod(pieces[0][3]), 50);

    // Both threads have wear sections: the loaded (1) and the unloaded one (2).
    EXPECT_EQ(db.Select("select distinct enu_thread_type_id from msr_wear_len where msr_curve_id = " + worn +
                        " order by 1"),
              (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
    // The histogram covers the curve once: its metres add up to its length.
    const auto density = db.Select("select sum(density), min(range_end - range_start), max(range_end - "
                                   "range_start) from msr_wear_density where msr_curve_id = " + worn);
    EXPECT_NEAR(std::stod(density[0][0]), WEAR_CURVE.End() - WEAR_CURVE.start, 1);
    EXPECT_EQ(density[0][1], "1");
    EXPECT_EQ(density[0][2], "1");
    for (const char* table : {"msr_wear_oversteps", "msr_wear_unload_oversteps", "msr_ext_wear_oversteps"})
        EXPECT_NE(Count(std::string(table) + " where msr_curve_id = " + worn), "0") << table;
}

// A picket's wear row takes the rail cross-section picture at the picket's lowest coordinate,
// whichever way the trip was ridden: picket 3 of the worn curve holds two pictures, picket 5 one.
TEST_F(CurveWearLoadTest, PicketPicturesAreTheSameAlongTheKilometresAndAgainstThem)
{
    const auto section = [](double x, std::size_t size) {
        VPicture picture;
        const std::vector<std::uint8_t> bytes(size, static_cast<std::uint8_t>(size));
        picture.Set(bytes.data(), bytes.size(), L"image/png", static_cast<std::int32_t>(FrameAt(x)), 0, VTime(), 7);
        return picture;
    };
    VSyntheticTripSpec spec = MeasurementWearTripSpec();
    spec.pictureBlocks[285] = {section(11220, 10), section(11280, 12), section(11450, 14)};
    for (const bool against : {false, true})
    {
        SCOPED_TRACE(against ? "against" : "along");
        const auto dataSet = OpenTrip(nullptr, against ? spec.Reversed() : spec, against ? "against.t6f" : "along.t6f");
        ASSERT_TRUE(dataSet->Load(CURVE_MARKS)) << dataSet->GetLastError();
        ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
        EXPECT_EQ(db.Select("select w.num_piket, octet_length(w.picture) from msr_curve_picket_wear w join msr_curve c "
                            "on w.msr_curve_id = c.id join msr_plan_elem p on c.msr_plan_elem_id = p.id where "
                            "p.msr_trail_id = " + std::to_string(tripId) + " and w.picture is not null order by "
                            "w.start_abs"),
                  (std::vector<std::vector<std::string>>{{"3", "10"}, {"5", "14"}}));
    }
}

// Which wear tables a main-way curve gets: none without optics, none of the non-working face
// without its wear; the picket speed limits always.
TEST_F(CurveWearLoadTest, WearTablesByOpticsAndChannels)
{
    const struct
    {
        const char* name;
        int optics;
        bool withoutNonWorkingFace;
        std::set<std::string> emptyTables;
    } cases[] = {
        {"optics", 1, false, {}},
        {"no optics", 0, false,
         {"msr_curve_picket_wear", "msr_rails_length", "msr_wear_len", "msr_wear_density", "msr_wear_oversteps",
          "msr_wear_unload_oversteps", "msr_ext_wear_oversteps"}},
        {"no non-working face wear", 1, true, {"msr_ext_wear_oversteps"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VSyntheticTripSpec spec = MeasurementWearTripSpec();
        if (c.withoutNonWorkingFace)
        {
            std::erase(spec.codes, std::int32_t{PPR_IZN_EXT_LEFT});
            std::erase(spec.codes, std::int32_t{PPR_IZN_EXT_RIGHT});
            std::erase_if(spec.defects, [](const VSyntheticDefect& d) { return d.code == PPR_IZN_EXT_LEFT; });
        }
        ASSERT_EQ(LoadCurves(OpenWearTrip(spec), CURVE_DB_MAIN, c.optics), L"");
        const std::string worn = CurveId(1);
        EXPECT_NE(Count("msr_curve_picket_spd_prk where msr_curve_id = " + worn), "0");
        for (const char* table : {"msr_curve_picket_wear", "msr_rails_length", "msr_wear_len", "msr_wear_density",
                                  "msr_wear_oversteps", "msr_wear_unload_oversteps", "msr_ext_wear_oversteps"})
        {
            const bool empty = Count(std::string(table) + " where msr_curve_id = " + worn) == "0";
            EXPECT_EQ(empty, c.emptyTables.count(table) == 1) << table;
        }
    }
}

// A picket gets a speed-limit row when the passenger or the freight set speed is limited on it,
// with the flags of its three permitted speeds; the curve limited only for the experimental kind
// gets none.
TEST_F(CurveWearLoadTest, PicketSpeedLimitRowsForPassengerAndFreightOnly)
{
    const auto dataSet = OpenWearTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    const VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };

    std::vector<std::vector<std::string>> expected;
    for (const VPicketSpeedRecord& record : curves.GetItem(0).GetPicketSpeedRecords(*dataSet))
        if (record.IsLimited(SPEED_PASSENGER) || record.IsLimited(SPEED_FREIGHT))
            expected.push_back({std::to_string(record.picket.km), std::to_string(record.picket.pk),
                                flag(record.IsVkrLimited(SPEED_PASSENGER)), flag(record.IsVkrLimited(SPEED_FREIGHT)),
                                flag(record.IsVprLimited(SPEED_PASSENGER)), flag(record.IsVprLimited(SPEED_FREIGHT)),
                                flag(record.IsVizLimited(SPEED_PASSENGER)), flag(record.IsVizLimited(SPEED_FREIGHT))});
    // The passenger speed of 120 km/h is too high for the 600 m radius.
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(std::find_if(expected.begin(), expected.end(), [](const auto& row) { return row[2] == "1"; }),
              expected.end());
    EXPECT_EQ(db.Select("select km_piket, num_piket, is_limit_vkr_pass, is_limit_vkr_truck, is_limit_vpr_pass, "
                        "is_limit_vpr_truck, is_limit_viz_pass, is_limit_viz_truck from msr_curve_picket_spd_prk "
                        "where msr_curve_id = " + CurveId(1) + " and prog_version is not null order by id"),
              expected);

    bool limitedForTheExperimentalKind = false;
    for (const VPicketSpeedRecord& record : curves.GetItem(1).GetPicketSpeedRecords(*dataSet))
    {
        EXPECT_FALSE(record.IsLimited(SPEED_PASSENGER) || record.IsLimited(SPEED_FREIGHT));
        limitedForTheExperimentalKind = limitedForTheExperimentalKind || record.IsLimited(SPEED_EXPERIMENTAL);
    }
    EXPECT_TRUE(limitedForTheExperimentalKind);
    EXPECT_EQ(Count("msr_curve_picket_spd_prk where msr_curve_id = " + CurveId(2)), "0");
}

// The limit flags of an element: A or B by the passenger acceleration and its mean, C by its rate
// of change, T1 and T2 by the entry and the exit ramp.
TEST_F(CurveWearLoadTest, ElementLimitFlags)
{
    const auto dataSet = OpenWearTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    const double margin = 0.005;
    const struct
    {
        int number;
        std::vector<std::string> flags; // anp, psi, tap, tap_1, tap_2
    } cases[] = {
        // 120 km/h on 600 m; the entry ramp is steep, the exit ramp three times as long.
        {1, {"1", "1", "1", "1", "0"}},
        // 100 km/h on 2000 m.
        {2, {"0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        VCurve& curve = dataSet->GetCurveList(CURVE_MARKS).GetItem(static_cast<std::size_t>(c.number - 1));
        VDataSet& ds = *dataSet;
        const bool a = curve.GetMaxAnp(ds, nullptr, SPEED_PASSENGER, 0) > curve.GetAnpNorm(SPEED_PASSENGER, 1) + margin;
        const bool b =
            curve.GetAvgAnp(ds, SPEED_PASSENGER, 0) > curve.GetAnpAverageNorm(SPEED_PASSENGER, 1) + margin;
        const bool psi = curve.GetMaxPsi(ds, nullptr, SPEED_PASSENGER, 0) > curve.GetPsiNorm(SPEED_PASSENGER) + margin;
        const bool t1 = curve.IsTapLimited(ds, false, 0);
        const bool t2 = curve.IsTapLimited(ds, false, 1);
        const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
        const std::vector<std::string> byRule = {flag(a || b), flag(psi), flag(t1 || t2), flag(t1), flag(t2)};
        EXPECT_EQ(byRule, c.flags) << "the fixture's curve";
        EXPECT_EQ(db.Select("select is_limit_anp, is_limit_psi, is_limit_tap, is_limit_tap_1, is_limit_tap_2 from "
                            "msr_elcurve where msr_curve_id = " + CurveId(c.number)),
                  (std::vector<std::vector<std::string>>{byRule}));
    }
}

// A compound curve whose sharper first part takes the transition between the parts, which lies on
// the exit ramp of the track: the first element writes it as its exit ramp, the second element
// has no entry transition and 0 in the four ramp columns ending in _1.
TEST_F(CurveWearLoadTest, ElementWithoutEntryTransitionHasNoEntryRamp)
{
    const auto dataSet = OpenWearTrip();
    Remark(dataSet->GetCurveList(CURVE_MARKS).GetItem(0), {11200, 11240, 11440, 11500, 11520, 11560},
           {0, CURVATURE_600, CURVATURE_600, CURVATURE_1200, CURVATURE_1200, 0}, {0, 80, 80, 40, 40, 0});
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    const auto rows = db.Select("select radius_number, num_mark_1, num_mark_2, num_mark_3, num_mark_4, o_crv_max_1, "
                                "o_crv_avg_1, o_lvl_max_1, o_lvl_avg_1, o_crv_max_2, o_lvl_max_2 from msr_elcurve "
                                "where msr_curve_id = " + CurveId(1) + " order by radius_number");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 5),
              (std::vector<std::string>{"0", "0", "1", "2", "3"}));
    EXPECT_NE(rows[0][9], "0");
    EXPECT_NE(rows[0][10], "0");
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 5),
              (std::vector<std::string>{"1", "3", "3", "4", "5"}));
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 5, rows[1].begin() + 9),
              (std::vector<std::string>{"0", "0", "0", "0"}));
}

// A model curve of three radius elements: the exit ramp of the curve goes into the third element
// row alone.
TEST_F(CurveWearLoadTest, ModelExitRampOnlyInTheLastElement)
{
    const auto dataSet = OpenWearTrip();
    Remark(dataSet->GetCurveList(MODEL_CURVES).GetItem(0), {11200, 11240, 11290, 11310, 11360, 11380, 11440, 11560},
           {0, CURVATURE_600, CURVATURE_600, CURVATURE_500, CURVATURE_500, CURVATURE_600, CURVATURE_600, 0},
           {0, 80, 80, 90, 90, 80, 80, 0});
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MODEL, 0), L"");
    const auto rows = db.Select(
        "select e.radius_model_number, iif(e.olevel_max_2 = 0, 0, 1), iif(e.olevel_avg_2 = 0, 0, 1), "
        "iif(e.olevel_max_1 = 0, 0, 1) from msr_elcurve_model e join msr_curve_model c on e.msr_curve_model_id = c.id "
        "join msr_plan_elem_model p on c.msr_plan_elem_model_id = p.id where p.msr_trail_id = " +
        std::to_string(tripId) + " and c.num_pasp = 1 order by e.radius_model_number");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"0", "0", "0", "1"}, {"1", "0", "0", "1"}, {"2", "1", "1", "1"}}));
}

// The wear source of the curves: "ППР" gives 2, the other value 1.
TEST_F(CurveWearLoadTest, WearSourceOfTheTrip)
{
    const auto dataSet = OpenWearTrip();
    for (const auto& [source, id] : {std::pair{L"ППР", "2"}, std::pair{L"ППР по рабочей грани", "1"}})
    {
        SCOPED_TRACE(WStringToUtf8(source));
        const VScopedDetectOption option(L"WEAR_SOURCE", source);
        ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
        EXPECT_EQ(TripColumn("enu_iznos_type_id"), id);
    }
}

TEST(CurveRows, WearDegree)
{
    const struct
    {
        double wear;
        int degree;
    } cases[] = {{0, 0}, {14.04, 0}, {14.06, 2}, {16.0, 2}, {16.06, 3}, {18.0, 3}, {18.06, 4}, {25, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(WearDegree(c.wear), c.degree) << c.wear;
}

// The curve rows take the pictures the process's picture function draws, for each curve of the
// family's list with the family's wear flag; without a function they have none.
TEST_F(CurveWearLoadTest, CurveRowsTakeThePicturesOfThePictureFunction)
{
    struct Call
    {
        std::int32_t listCode;
        bool showWear;
        std::size_t index;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    const VScopedCurvePicture picture([&](const boost::shared_ptr<VDataSet>&, std::int32_t listCode, bool showWear,
                                          std::size_t index) {
        calls.push_back({listCode, showWear, index});
        return VCurvePicture{"picture of " + std::to_string(index), index == 0 ? "image/png" : "image/svg+xml"};
    });
    const auto dataSet = OpenWearTrip();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
    EXPECT_EQ(calls, (std::vector<Call>{{CURVE_MARKS, true, 0}, {CURVE_MARKS, true, 1}}));
    EXPECT_EQ(db.Select("select c.number_in_trail, c.picture_mime_type, octet_length(c.picture) from " +
                        CurvesOfTrip() + " order by c.number_in_trail"),
              (std::vector<std::vector<std::string>>{{"1", "image/png", "12"}, {"2", "image/svg+xml", "12"}}));

    calls.clear();
    ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MODEL, 0), L"");
    ASSERT_FALSE(calls.empty());
    for (const Call& call : calls)
    {
        EXPECT_EQ(call.listCode, MODEL_CURVES);
        EXPECT_FALSE(call.showWear);
    }
}

TEST_F(CurveWearLoadTest, CurveRowsWithoutPictureFunctionOrBytesHaveNoPicture)
{
    const auto dataSet = OpenWearTrip();
    for (bool withFunction : {false, true})
    {
        SCOPED_TRACE(withFunction);
        const VCurvePictureFunction empty = [](auto&&...) { return VCurvePicture{}; };
        const VScopedCurvePicture picture(withFunction ? empty : VCurvePictureFunction());
        ASSERT_EQ(LoadCurves(dataSet, CURVE_DB_MAIN, 1), L"");
        EXPECT_EQ(Count(CurvesOfTrip()), "2");
        EXPECT_EQ(Count(CurvesOfTrip("c.picture is not null or c.picture_mime_type is not null")), "0");
    }
}

// A picture that cannot be drawn stops the load with the reason, and its curve gets no row.
TEST_F(CurveWearLoadTest, FailedPictureGivesItsReasonAndNoCurveRow)
{
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        std::wstring error;
    };
    const Case cases[] = {
        {"program's own exception", [] { throw VSimpleException(L"Некорректный код параметра", L"(24)"); },
         L"Сбой при создании картинки\nНекорректный код параметра\n\n(24)"},
        {"standard exception", [] { throw std::runtime_error("Слишком большое изображение"); },
         L"Сбой при создании картинки\nСлишком большое изображение"},
    };
    const auto dataSet = OpenWearTrip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first curve is drawn, the second fails.
        const VScopedCurvePicture picture([&](const boost::shared_ptr<VDataSet>&, std::int32_t, bool,
                                              std::size_t index) {
            if (index == 1)
                c.fail();
            return VCurvePicture{"png", "image/png"};
        });
        const std::wstring result = LoadCurves(dataSet, CURVE_DB_MAIN, 1);
        EXPECT_EQ(result, c.error);
        EXPECT_EQ(db.Select("select c.number_in_trail from " + CurvesOfTrip()),
                  (std::vector<std::vector<std::string>>{{"1"}}));
    }
}

} // namespace
