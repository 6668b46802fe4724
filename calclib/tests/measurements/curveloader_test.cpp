#include "calclib/measurements/curveloader.h"

#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/curverows.h"

#include "calclib/curves/curvelist.h"
#include "calclib/lists/linemark.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripdeletion.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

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

} // namespace
