#include "calclib/measurements/planspeedloader.h"

#include "calclib/curves/curvelist.h"
#include "calclib/statistics/statistics.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/trips/triploading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using VRows = std::vector<std::vector<std::string>>;

// A way coordinate of the fixture way: kms 10 to 15, whose metre 1 lies at FIXTURE_KMS.
struct VWayPoint
{
    int km;
    double m;
};

// One speed_speeds row: its way range and the passenger and freight speeds.
struct VSpeedRow
{
    VWayPoint start;
    VWayPoint end;
    int passenger;
    int freight;
};

// The a-priori speed list as comparable text: base, end and speeds of every record.
std::vector<std::string> SpeedListText(const VAprinfo& aprinfo)
{
    std::vector<std::string> text;
    for (const VAprinfoSpeedRecord& record : aprinfo.speedList.GetItems())
        text.push_back(std::to_string(record.base) + " " + std::to_string(record.end) + " " +
                       WStringToUtf8(record.spd.ToString()));
    text.push_back("source " + std::to_string(aprinfo.speedStatus) + " " + WStringToUtf8(aprinfo.speedDescription));
    return text;
}

// The km's statistics record; the empty record (km 0) when there is none.
VStatData KmStatistics(VDataSet& dataSet, std::int16_t km)
{
    return dataSet.GetStatistics().GetKilometres().Find(km, 0);
}

// A recording progress interface that also calls a hook with every message, so that a test can
// look at the data set while the loader is at a given step.
class VHookedProgress : public VRecordingProgress
{
public:
    explicit VHookedProgress(std::function<void(const std::wstring&)> hook) : hook(std::move(hook)) {}
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        VRecordingProgress::SetMessage(level, text);
        hook(text);
    }

private:
    std::function<void(const std::wstring&)> hook;
};

// A trip of 5000 m from 10500 of the fixture way with three marked curves: 10600-10780,
// 11300-11680 and 14300-14530.
class PlanSpeedLoadTest : public VOverstepsLoadTest
{
protected:
    static VSyntheticTripSpec PlanSpeedTripSpec(double length = 5000)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(length);
        spec.aprinfoBlocks = {10};
        spec.curves = {{10600, 40, 100, 40, 800, 60, 0}, {11300, 40, 300, 40, -600, 80, 0}};
        if (length >= 5000)
            spec.curves.push_back({14300, 40, 150, 40, 700, 90, 0});
        spec.curveMarkBlocks = {15};
        return spec;
    }

    boost::shared_ptr<VDataSet> OpenPlanTrip(const VSyntheticTripSpec& spec = PlanSpeedTripSpec(),
                                             const std::string& name = "planspeeds.t6f")
    {
        return OpenTrip(nullptr, spec, name);
    }

    // A variant of the trip's way with its speed rows; its id.
    std::string AddVariant(const std::string& name, VWayPoint start, VWayPoint end,
                           const std::vector<VSpeedRow>& rows)
    {
        const auto point = [](VWayPoint p) { return std::to_string(p.km) + ", " + std::to_string(p.m); };
        db.Run({"insert into speed_project (adm_way_id, var_name, start_km, start_m, end_km, end_m) values ("
                "(select adm_way_id from msr_trail where id = " + std::to_string(tripId) + "), '" + name + "', " +
                point(start) + ", " + point(end) + ")"});
        const std::string id = db.SelectOne("select max(id) from speed_project");
        for (const VSpeedRow& row : rows)
            db.Run({"insert into speed_speeds (speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
                    "values (" + id + ", " + point(row.start) + ", " + point(row.end) + ", " +
                    std::to_string(row.passenger) + ", " + std::to_string(row.freight) + ")"});
        return id;
    }

    // The two overlapping variants: А over 11 km 1 m - 13 km 500 m at 100/70, Б over 10 km 1 m -
    // 14 km 200 m with 110/75 up to 12 km 100 m and, 40 m further, freight trains only at 50.
    void AddTwoVariants()
    {
        variantA = AddVariant("Проект А", {11, 1}, {13, 500}, {{{11, 1}, {13, 500}, 100, 70}});
        variantB = AddVariant("Проект Б", {10, 1}, {14, 200},
                              {{{10, 1}, {12, 100}, 110, 75}, {{12, 140}, {14, 200}, -1, 50}});
    }

    std::wstring LoadPlanSpeeds(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        std::wstring result;
        try
        {
            result = AddPlanSpeedEstimation(db.GetDatabase(), transaction, dataSet, tripId, progress);
        }
        catch (...)
        {
            db.GetDatabase()->Rollback(transaction);
            throw;
        }
        db.GetDatabase()->Commit(transaction);
        return result;
    }

    std::string TripColumn(const std::string& column) const
    {
        return db.SelectOne("select " + column + " from msr_trail where id = " + std::to_string(tripId));
    }
    std::string Section(const std::string& variant) const
    {
        return "(select id from speed_sections where msr_trail_id = " + std::to_string(tripId) +
               " and speed_project_id = " + variant + ")";
    }
    VRows KmRows(const std::string& variant, const std::string& columns = "num_km") const
    {
        return Query("select " + columns + " from speed_km_estim where speed_sections_id = " + Section(variant) +
                     " order by num_km");
    }

    std::string variantA;
    std::string variantB;
};

TEST_F(PlanSpeedLoadTest, TwoOverlappingVariantsWithTheirKilometresAndCurves)
{
    const auto dataSet = OpenPlanTrip();
    AddTwoVariants();
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");

    // Each section is the part of its variant that the trip covers.
    EXPECT_EQ(Rows("speed_sections", "speed_project_id, start_abs, end_abs, iif(prog_version is null, 0, 1)",
                   "speed_project_id"),
              (VRows{{variantA, "11001", "13699", "1"}, {variantB, "10500", "14299", "1"}}));
    EXPECT_EQ(TripColumn("planspd_count"), "2");
    EXPECT_NE(TripColumn("planspd_date"), "NULL");

    // The kms whose part in the variant lies inside the trip, with their own bounds: km 10 of
    // Б begins before the trip.
    EXPECT_EQ(KmRows(variantA, "num_km, start_abs, end_abs"),
              (VRows{{"11", "11001", "12001"}, {"12", "12001", "13200"}, {"13", "13200", "14100"}}));
    EXPECT_EQ(KmRows(variantB), (VRows{{"11"}, {"12"}, {"13"}, {"14"}}));

    // The curves that overlap each variant, numbered in the trip's list, evaluated under the
    // variant's speeds.
    const auto curves = [&](const std::string& variant) {
        return Query("select c.number_in_trail, a.spd_vpz_pass, a.spd_vpz_truck from speed_curve_estim c "
                     "join speed_curve_spdarea a on a.speed_curve_estim_id = c.id where c.speed_sections_id = " +
                     Section(variant) + " order by c.number_in_trail, a.start_abs");
    };
    EXPECT_EQ(curves(variantA), (VRows{{"2", "100", "70"}}));
    EXPECT_EQ(curves(variantB), (VRows{{"1", "110", "75"}, {"2", "110", "75"}}));
    EXPECT_EQ(Query("select count(*) from speed_curve_mark m join speed_curve_estim c on m.speed_curve_estim_id = "
                    "c.id where c.speed_sections_id = " + Section(variantB)),
              (VRows{{"8"}}));
}

// Loading again gives the same rows once; the counter counts the sections.
TEST_F(PlanSpeedLoadTest, LoadingTwiceGivesTheSameRowsOnce)
{
    const auto dataSet = OpenPlanTrip();
    AddTwoVariants();
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");
    VMeasurementSnapshot once = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");
    VMeasurementSnapshot twice = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    // The load dates may differ by the second the loads straddle.
    once.erase("msr_trail");
    twice.erase("msr_trail");
    EXPECT_EQ(twice, once);
    EXPECT_EQ(once.at("speed_sections").size(), 2u);
    EXPECT_EQ(TripColumn("planspd_count"), "2");
}

// The planned speeds cover the a-priori section, meet in the middle of a gap, keep an unset
// speed unset and give empty freight trains 60 km/h.
TEST_F(PlanSpeedLoadTest, PlannedSpeedsAreJoinedOverTheSection)
{
    const auto dataSet = OpenPlanTrip();
    variantB = AddVariant("Проект Б", {10, 1}, {14, 200},
                          {{{10, 1}, {12, 100}, 120, 80}, {{12, 140}, {14, 200}, -1, 50}});
    std::vector<VAprinfoSpeedRecord> seen;
    VProgressBox box(std::make_unique<VHookedProgress>([&](const std::wstring& text) {
        if (text == L"Оценка по план.скоростям :: вариант Проект Б :: покилометровая оценка")
            seen = dataSet->GetAprinfo().speedList.GetItems();
    }));
    ASSERT_EQ(LoadPlanSpeeds(dataSet, &box), L"");

    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].base, aprinfo.absCoordBase);
    EXPECT_DOUBLE_EQ(seen[0].end, (12100.0 + 12140.0) / 2);
    EXPECT_EQ(seen[1].base, seen[0].end);
    EXPECT_EQ(seen[1].end, aprinfo.absCoordEnd);
    EXPECT_EQ(seen[0].spd, VSpeeds(120, 80, 60));
    EXPECT_FALSE(seen[1].spd.HasSpeed(SPEED_PASSENGER));
    EXPECT_EQ(seen[1].spd.GetSpeed(SPEED_FREIGHT), 50);
    EXPECT_EQ(seen[1].spd.GetSpeed(SPEED_EMPTY_FREIGHT), 60);
}

// A variant that cannot be evaluated ends the loader with its reason, before the counters.
struct VVariantFailureCase
{
    const char* name;
    VWayPoint start;
    VWayPoint end;
    std::vector<VSpeedRow> rows;
    std::wstring result;
};

TEST_F(PlanSpeedLoadTest, VariantsThatCannotBeEvaluated)
{
    const std::vector<VVariantFailureCase> cases = {
        // Its end is the first frame's coordinate 10500: selected, but not overlapping.
        {"touching", {10, 1}, {10, 500}, {{{10, 1}, {10, 500}, 100, 70}},
         L"Участок план.скоростей не пересекается с поездкой"},
        {"no speed rows", {11, 1}, {13, 500}, {}, L"Список план.скоростей пуст"},
        // Joined at 12300, the second row would end at 12200, before its start.
        {"row reversed by the join",
         {11, 1},
         {14, 1},
         {{{11, 1}, {12, 500}, 100, 70}, {{12, 100}, {12, 200}, 90, 60}, {{12, 300}, {14, 1}, 80, 50}},
         L"Список планируемых скоростей не соответствует существующей априорной информации"},
    };
    const auto dataSet = OpenPlanTrip();
    for (const VVariantFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        db.Run({"delete from speed_project"});
        AddVariant(c.name, c.start, c.end, c.rows);
        const std::vector<std::string> speeds = SpeedListText(dataSet->GetAprinfo());
        EXPECT_EQ(LoadPlanSpeeds(dataSet), c.result);
        EXPECT_TRUE(Logged(c.result));
        EXPECT_EQ(TripColumn("planspd_date"), "NULL");
        EXPECT_EQ(SpeedListText(dataSet->GetAprinfo()), speeds);
    }
}

// Only kms with a statistics record whose part in the variant lies inside the trip get a row.
TEST_F(PlanSpeedLoadTest, KilometresOutsideTheTripGetNoRow)
{
    // 10500 to 13500: km 13 runs on past the end, kms 14 and 15 have no statistics record.
    const auto dataSet = OpenPlanTrip(PlanSpeedTripSpec(3000));
    const std::string variant = AddVariant("Проект", {11, 500}, {15, 100}, {{{11, 500}, {15, 100}, 100, 70}});
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");
    EXPECT_EQ(KmRows(variant), (VRows{{"11"}, {"12"}}));
    EXPECT_EQ(KmStatistics(*dataSet, 14).km, 0);
}

// The km values come from the km's frames and statistics record; a km whose gauge frames are
// all corrupt has no gauge deviation.
TEST_F(PlanSpeedLoadTest, KilometreValuesFollowTheFrames)
{
    VSyntheticTripSpec spec = PlanSpeedTripSpec();
    spec.corrupt = {{WIDTH, 12000, 1201}};
    const auto dataSet = OpenPlanTrip(spec);
    const std::string variant = AddVariant("Проект", {11, 1}, {13, 1}, {{{11, 1}, {13, 1}, 100, 70}});
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");

    const VRows rows = KmRows(variant, "num_km, ner_prof, ner_plan, otkl_level_plus, otkl_level_minus, "
                                       "otkl_shk_plus, otkl_shk_minus, sssp");
    ASSERT_EQ(rows.size(), 3u);
    // km 11 [11001, 12001] from its own frames.
    const VTemplateParameter<double>& x = dataSet->GetAbsCoord();
    const std::size_t a = x.FindIndex(11001, true);
    const std::size_t b = x.FindIndex(12001, true);
    double profile = 0;
    double plan = 0;
    double plus = 0;
    double minus = 0;
    for (std::size_t f = a; f < b; ++f)
    {
        profile += std::fabs(dataSet->GetParameter(JAGGY_PROFILE).GetItem(f)) * 10;
        plan = std::max(plan, static_cast<double>(std::fabs(dataSet->GetParameter(JAGGY_PLAN).GetItem(f))));
        if (dataSet->GetParameter(WIDTH).IsCorrupt(f))
            continue;
        // The passport gauge: 1520 mm on straights, wider on some passport curves of the way.
        const double d = dataSet->GetParameter(WIDTH).GetItem(f) -
                         dataSet->GetAprinfo().GetPassportWidthNorm(x.GetItem(f));
        plus = std::max(plus, d);
        minus = std::min(minus, d);
    }
    const VStatData& km11 = KmStatistics(*dataSet, 11);
    const auto real = [](const std::string& text) { return std::stod(text); };
    EXPECT_EQ(rows[0][0], "11");
    EXPECT_NEAR(real(rows[0][1]), profile / static_cast<double>(b - a), 1e-6);
    EXPECT_NEAR(real(rows[0][2]), plan, 1e-6);
    EXPECT_NEAR(real(rows[0][3]), km11.zeroLineMax, 1e-5);
    EXPECT_NEAR(real(rows[0][4]), km11.zeroLineMin, 1e-5);
    EXPECT_NEAR(real(rows[0][5]), plus, 1e-5);
    EXPECT_NEAR(real(rows[0][6]), minus, 1e-5);
    EXPECT_NEAR(real(rows[0][7]), km11.speedIndex, 1e-5);
    EXPECT_GT(plus, 0);
    EXPECT_LT(minus, 0);
    // km 12 [12001, 13200]: every gauge frame corrupt.
    EXPECT_EQ(rows[1][0], "12");
    EXPECT_EQ(rows[1][5], "0");
    EXPECT_EQ(rows[1][6], "0");
    // km 13 meets the variant only in its first coordinate: a row without frames, all 0.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"13", "0", "0", rows[2][3], rows[2][4], "0", "0", rows[2][7]}));
}

// Without curve marks the kms are evaluated and no curve is written, with a warning.
TEST_F(PlanSpeedLoadTest, WithoutCurveMarksNoCurveRows)
{
    VSyntheticTripSpec spec = PlanSpeedTripSpec();
    spec.curveMarkBlocks.clear();
    const auto dataSet = OpenPlanTrip(spec);
    const std::string variant = AddVariant("Проект", {11, 1}, {13, 500}, {{{11, 1}, {13, 500}, 100, 70}});
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");
    EXPECT_TRUE(Logged(L"Не загружен параметр"));
    EXPECT_EQ(KmRows(variant).size(), 3u);
    EXPECT_EQ(db.SelectOne("select count(*) from speed_curve_estim"), "0");
    EXPECT_EQ(TripColumn("planspd_count"), "1");
}

// A way without variants, or whose variants miss the trip: no section, the counter 0 with the
// load time.
TEST_F(PlanSpeedLoadTest, WayWithoutOverlappingVariantsSetsTheCounterToZero)
{
    const auto dataSet = OpenPlanTrip(PlanSpeedTripSpec(3000));
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");
    EXPECT_EQ(TripColumn("planspd_count"), "0");
    EXPECT_NE(TripColumn("planspd_date"), "NULL");

    AddVariant("После поездки", {14, 1}, {15, 1}, {{{14, 1}, {15, 1}, 100, 70}});
    db.Run({"update msr_trail set planspd_date = NULL where id = " + std::to_string(tripId)});
    ASSERT_EQ(LoadPlanSpeeds(dataSet), L"");
    EXPECT_EQ(TripColumn("planspd_count"), "0");
    EXPECT_NE(TripColumn("planspd_date"), "NULL");
    EXPECT_EQ(db.SelectOne("select count(*) from speed_sections"), "0");
}

// After the loader, on success, on a failure and on an exception, the data set has its set
// speeds with their source again, and the curves give the values of the set speeds.
TEST_F(PlanSpeedLoadTest, SetSpeedsAndCurveValuesAreRestored)
{
    struct VCase
    {
        const char* name;
        std::function<void(VDataSet&)> prepare;
        bool throws;
    };
    const std::vector<VCase> cases = {
        {"success", [this](VDataSet&) { AddTwoVariants(); }, false},
        // The second variant is refused after the first was evaluated under its speeds.
        {"failure",
         [this](VDataSet&) {
             AddTwoVariants();
             AddVariant("Проект В", {11, 1}, {13, 1}, {});
         },
         false},
        // A curve without marks makes the curve evaluation throw.
        {"exception",
         [this](VDataSet& dataSet) {
             AddTwoVariants();
             ASSERT_TRUE(dataSet.Load(CURVE_MARKS));
             dataSet.GetCurveList(CURVE_MARKS).Add(VCurve());
         },
         true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        db.Run({"delete from speed_project"});
        const auto dataSet = OpenPlanTrip(PlanSpeedTripSpec(), std::string(c.name) + ".t6f");
        c.prepare(*dataSet);
        ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
        const VCurve& curve = dataSet->GetCurveList(CURVE_MARKS).GetItem(1);
        const auto vpz = curve.GetVpz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE);
        const std::vector<std::string> speeds = SpeedListText(dataSet->GetAprinfo());
        if (c.throws)
        {
            EXPECT_ANY_THROW(LoadPlanSpeeds(dataSet));
        }
        else
        {
            const std::wstring result = LoadPlanSpeeds(dataSet);
            EXPECT_EQ(result.empty(), std::string(c.name) == "success") << WStringToUtf8(result);
        }
        EXPECT_EQ(SpeedListText(dataSet->GetAprinfo()), speeds);
        EXPECT_EQ(curve.GetVpz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE), vpz);
        ASSERT_FALSE(vpz.empty());
        EXPECT_NE(vpz.front().speed, 110);
    }
}

// A failing query of the variants ends the kind with the statement and the reason and leaves
// the transaction open with what was written before it.
TEST_F(PlanSpeedLoadTest, FailingVariantQueryLeavesTheTransactionOpen)
{
    const auto dataSet = OpenPlanTrip();
    AddTwoVariants();
    db.Run({"create exception test_refused 'Отказ теста'",
            "create or alter procedure get_abscoord_fast (adm_way_id bigint, km integer, m double precision, "
            "at_date timestamp) returns (abscoord double precision) as begin exception test_refused; suspend; end"});
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    const std::string trip = std::to_string(tripId);
    db.GetDatabase()->ExecuteImmediate(transaction,
                                       "insert into msr_zaz (msr_trail_id, abscoord) values (" + trip + ", 1)");
    const std::wstring result = AddPlanSpeedEstimation(db.GetDatabase(), transaction, dataSet, tripId, nullptr);
    EXPECT_NE(result.find(L"select sp.id, sp.var_name"), std::wstring::npos) << WStringToUtf8(result);
    EXPECT_NE(result.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(result);
    ASSERT_NE(transaction.handle, 0u);
    const VMeasurementSnapshot inside = TakeMeasurementSnapshot(*db.GetDatabase(), transaction, tripId);
    EXPECT_EQ(inside.at("msr_zaz").size(), 1u);
    db.GetDatabase()->Commit(transaction);
    EXPECT_EQ(db.SelectOne("select count(*) from msr_zaz"), "1");
}

// The counter reset is the kind's own statement text, shown in the failure of a refused update.
TEST_F(PlanSpeedLoadTest, CounterResetStatementText)
{
    const auto dataSet = OpenPlanTrip();
    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_trail for msr_trail before update as begin exception test_refused; end"});
    const std::wstring result = LoadPlanSpeeds(dataSet);
    const std::wstring reset = L"update msr_trail set planspd_count=0, planspd_date=NULL where id = " +
                               std::to_wstring(tripId) + L";\n\n";
    EXPECT_EQ(result.substr(0, reset.size()), reset) << WStringToUtf8(result);
    EXPECT_NE(result.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(result);
}

// The progress texts of a trip with one variant over one curve, on line 0.
TEST_F(PlanSpeedLoadTest, ProgressTexts)
{
    const auto dataSet = OpenPlanTrip();
    AddVariant("Проект А", {11, 1}, {13, 500}, {{{11, 1}, {13, 500}, 100, 70}});
    VRecordedProgressBox progress;
    ASSERT_EQ(LoadPlanSpeeds(dataSet, progress.GetBox()), L"");
    const std::wstring p = L"Оценка по план.скоростям :: ";
    EXPECT_EQ(progress.GetProgress().Messages(0),
              (std::vector<std::wstring>{p + L"очистка таблиц", p + L"загрузка списка участков",
                                         p + L"загрузка данных :: ШК", p + L"загрузка данных :: уровень",
                                         p + L"загрузка данных :: статистика",
                                         p + L"загрузка данных :: неровности профиля",
                                         p + L"загрузка данных :: неровности плана",
                                         p + L"загрузка данных :: кривые", p + L"вариант Проект А",
                                         p + L"вариант Проект А :: покилометровая оценка",
                                         p + L"вариант Проект А :: оценка кривых",
                                         p + L"вариант Проект А :: кривая №2"}));
    const std::vector<VProgressCall>& calls = progress.GetProgress().GetCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<VProgressCall>(calls.begin(), calls.begin() + 4),
              (std::vector<VProgressCall>{{"SetMessage", 0, 0, p + L"очистка таблиц"},
                                          {"SetRange", 0, 0, L""},
                                          {"SetPosition", 0, 0, L""},
                                          {"Update", 0, 0, L""}}));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const VProgressCall& c) { return c.operation == "Step"; }),
              10);
    for (const VProgressCall& call : calls)
        EXPECT_EQ(call.level, 0u);
}

// A failing insert of a kilometre row fails the kind through the driver, which keeps the rows
// of the previous load.
TEST_F(PlanSpeedLoadTest, FailingInsertKeepsThePreviousRowsThroughTheDriver)
{
    const auto dataSet = OpenPlanTrip();
    AddTwoVariants();
    const VFileName file = dataSet->GetFileName();
    bool loaded = false;
    ASSERT_EQ(LoadTrailToDatabase(db.GetDatabase(), file, nullptr, false, {17}, loaded), L"");
    ASSERT_EQ(TripColumn("planspd_count"), "2");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_km for speed_km_estim before insert as begin exception test_refused; end"});
    const std::wstring report = LoadTrailToDatabase(db.GetDatabase(), file, nullptr, false, {17}, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_NE(report.find(L"speed_km_estim"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

} // namespace
