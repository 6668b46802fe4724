#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Ways of the curve rows (30_passportcurves.sql).
constexpr std::int64_t SystemWay = 3001;
constexpr std::int64_t ZeroLineWay = 3002;
constexpr std::int64_t OverlapWay = 3003;
constexpr std::int64_t VektonWay = 3004;
constexpr std::int64_t EmptyWay = 3005;
const std::wstring RideDate = L"2024-06-15";

// A mark as the tests expect it: coordinate and value.
using VMark = std::pair<double, double>;

template <class Curve>
std::vector<Curve> Present(const VAprinfoParameter<Curve>& list)
{
    std::vector<Curve> present;
    for (const Curve& curve : list.GetItems())
        if (curve.isThere != 0)
            present.push_back(curve);
    return present;
}

void ExpectMarks(const std::vector<VAprinfoCrvLabel>& labels, const std::vector<VMark>& expected)
{
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_NEAR(labels[i].coord, expected[i].first, 1e-6) << "mark " << i;
        EXPECT_NEAR(labels[i].value, expected[i].second, 0.01) << "mark " << i;
    }
}

// The curve loaders read the curve ways over the km list of the fixture way '1', each in a
// transaction of its own; the log is read from the start of the test at the debug level.
class AprinfoDbCurvesTest : public VAprinfoDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Load(aprinfo, *database));
        aprinfo.message.clear();
        aprinfo.error = false;
        VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
        firstLogRecord = VLog::Instance().GetRecordCount();
    }

    VAprinfoCurves Run(VIBDatabase& connection,
                       const std::function<VAprinfoCurves(VIBDatabase&, VIBTransaction&)>& load)
    {
        VIBTransaction transaction;
        connection.StartTransaction(transaction);
        VAprinfoCurves curves = load(connection, transaction);
        connection.Rollback(transaction);
        return curves;
    }
    VAprinfoCurves System(VIBDatabase& connection)
    {
        return Run(connection, [this](VIBDatabase& db, VIBTransaction& t) {
            return aprinfo.LoadPassportCurvesSystem(db, t, SystemWay, RideDate);
        });
    }
    VAprinfoCurves ZeroLines(std::int64_t way)
    {
        return Run(*database, [this, way](VIBDatabase& db, VIBTransaction& t) {
            return aprinfo.LoadPassportCurvesZeroLines(db, t, way, RideDate);
        });
    }
    VAprinfoCurves Vekton(std::int64_t way)
    {
        return Run(*database, [this, way](VIBDatabase& db, VIBTransaction& t) {
            return aprinfo.LoadPassportCurvesVekton(db, t, way);
        });
    }
    void Choose(std::int64_t way, const std::wstring& source)
    {
        Run(*database, [this, way, &source](VIBDatabase& db, VIBTransaction& t) {
            aprinfo.LoadPassportCurves(db, t, way, RideDate, source);
            return VAprinfoCurves();
        });
    }

    // The level of the first record written since the test began that is the text; 0 when none is.
    int LoggedLevel(const std::wstring& text) const
    {
        const VLog& log = VLog::Instance();
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).GetText() == text)
                return log.GetRecord(i).GetLevel();
        return 0;
    }

    // Absolute coordinate of km and metre, clamped to the km; the Vekton plan points extrapolate.
    double X(std::int32_t km, float m) const { return aprinfo.GetAbsCoord(VWayCoord(km, m)); }
    double Xe(std::int32_t km, float m) const { return aprinfo.GetAbsCoord(VWayCoord(km, m), true); }

    VAprinfo aprinfo;
    std::size_t firstLogRecord = 0;
};

// Marks, orientation, pairing and angles of the system's curves; the skipped ones are logged.
TEST_F(AprinfoDbCurvesTest, SystemCurvesAreBuiltAndChecked)
{
    const VAprinfoCurves curves = System(*database);
    EXPECT_FALSE(aprinfo.error);
    EXPECT_EQ(curves.dataSource, L"кривые ТОРВ-6");
    const std::vector<VAprinfoPlanCurve> plan = Present(curves.curvePlanList);
    const std::vector<VAprinfoLevelCurve> level = Present(curves.curveLevelList);
    // 3002 overlaps 3001, 3004 has its marks out of order, 3006 is of another period.
    ASSERT_EQ(plan.size(), 3u);
    ASSERT_EQ(level.size(), 3u);
    for (std::size_t i = 0; i < plan.size(); ++i)
        EXPECT_EQ(plan[i].id, level[i].id);
    EXPECT_EQ(plan[0].id, 3001);
    EXPECT_EQ(plan[1].id, 3003);
    EXPECT_EQ(plan[2].id, 3005);

    // Radius 500 on the left over 60 m: -100 with the orientation -1.
    EXPECT_EQ(plan[0].orientation, -1);
    ExpectMarks(plan[0].label, {{X(10, 200), 0}, {X(10, 250), -100}, {X(10, 310), -100}, {X(10, 400), 0}});
    ExpectMarks(level[0].label, {{X(10, 190), 0}, {X(10, 240), -120}, {X(10, 320), -120}, {X(10, 410), 0}});
    ASSERT_EQ(plan[0].radius.size(), 1u);
    EXPECT_EQ(plan[0].radius[0].width, 1530);
    EXPECT_EQ(plan[0].latStart, 55.5);
    // An angle of 0 comes from the marks: 13000 m of curvature 1 / 50000 rad.
    EXPECT_NEAR(std::abs(plan[0].angle), 0.26 * 180 / M_PI, 1e-3);
    EXPECT_EQ(plan[1].angle, 12.5);

    // An element without a radius gives curvature 0 over its part and says so.
    ExpectMarks(plan[2].label, {{X(11, 500), 0}, {X(11, 550), 0}, {X(11, 600), 0}, {X(11, 700), 0}});
    ExpectMarks(level[2].label, {{X(11, 500), 0}, {X(11, 550), 40}, {X(11, 600), 40}, {X(11, 700), 0}});

    EXPECT_EQ(LoggedLevel(L"Кривая на плане (паспорт) 10 км 399 м пересекается с предыдущей (пропущена)"),
              LOG_LEVEL_WARN);
    EXPECT_EQ(LoggedLevel(L"Кривая на плане (паспорт) 11 км 100 м: Неверный порядок меток на кривой (пропущена)"),
              LOG_LEVEL_WARN);
}

// A failed element statement leaves every curve with its first and last mark, and is reported.
TEST_F(AprinfoDbCurvesTest, FailedElementStatementKeepsBareCurves)
{
    const VAprinfoTestDatabaseCopy copy;
    // The procedures and the check that read the column go first, or the server keeps it.
    copy.Run({"DROP PROCEDURE set_apr_crv", "DROP PROCEDURE convert_from_apr_crv_to_points",
              "ALTER TABLE apr_elcurve DROP CONSTRAINT apr_elcurve_lvllen", "ALTER TABLE apr_elcurve DROP lvl_len"});
    const auto connection = copy.Connect();
    const VAprinfoCurves curves = System(*connection);
    EXPECT_TRUE(aprinfo.error);
    EXPECT_EQ(aprinfo.message.find(L"Ошибка БД: "), 0u);
    const std::vector<VAprinfoPlanCurve> plan = Present(curves.curvePlanList);
    // Without elements the marks of 3004 are in order too.
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_EQ(plan[2].id, 3004);
    ExpectMarks(plan[2].label, {{X(11, 100), 0}, {X(11, 400), 0}});
    EXPECT_TRUE(plan[2].radius.empty());
    EXPECT_EQ(Present(curves.curveLevelList).size(), 4u);
}

// Zero-line rows: compound curves, curves ended 10 m after their last mark, widths of 0, tiny
// radii; a curve still open after the last row is ended like the others, not lost.
TEST_F(AprinfoDbCurvesTest, ZeroLineRowsMakeCurves)
{
    const VAprinfoCurves curves = ZeroLines(ZeroLineWay);
    EXPECT_FALSE(aprinfo.error);
    EXPECT_EQ(curves.dataSource, L"кривые ОИ");
    const std::vector<VAprinfoPlanCurve> plan = Present(curves.curvePlanList);
    ASSERT_EQ(plan.size(), 4u);

    // Rows 5 m apart make one curve of two elements.
    EXPECT_EQ(plan[0].id, 3001);
    EXPECT_EQ(plan[0].orientation, 1);
    ExpectMarks(plan[0].label, {{X(10, 100), 0},
                                {X(10, 130), 83.333},
                                {X(10, 300), 83.333},
                                {X(10, 305), 125},
                                {X(10, 370), 125},
                                {X(10, 400), 0}});
    ASSERT_EQ(plan[0].radius.size(), 2u);
    EXPECT_EQ(plan[0].radius[0].width, 1520);
    EXPECT_EQ(plan[0].radius[1].width, 1535);
    EXPECT_GT(plan[0].angle, 0);

    // A row 25 m after the last mark ends the open curve 10 m after it first.
    EXPECT_EQ(plan[1].orientation, -1);
    ExpectMarks(plan[1].label, {{X(11, 100), 0}, {X(11, 120), -62.5}, {X(11, 300), -62.5}, {X(11, 310), 0}});
    EXPECT_EQ(plan[1].end, X(11, 310));
    EXPECT_EQ(plan[2].id, 3004);
    EXPECT_EQ(plan[2].base, X(11, 325));

    // The row of radius 0.5 is dropped; the last curve is ended 10 m after its last mark.
    EXPECT_EQ(plan[3].id, 3006);
    ExpectMarks(plan[3].label, {{X(12, 500), 0}, {X(12, 520), 50}, {X(12, 599.5), 50}, {X(12, 609.5), 0}});

    const std::vector<VAprinfoLevelCurve> level = Present(curves.curveLevelList);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].id, 3007);
    ExpectMarks(level[0].label, {{X(10, 100), 0}, {X(10, 120), 80}, {X(10, 280), 80}, {X(10, 300), 0}});
}

// Overlaps left after the completion are errors in the log and lines of the message, without the
// error flag.
TEST_F(AprinfoDbCurvesTest, OverlapsAreReportedWithoutError)
{
    const VAprinfoCurves curves = ZeroLines(OverlapWay);
    EXPECT_EQ(Present(curves.curvePlanList).size(), 2u);
    EXPECT_FALSE(aprinfo.error);
    ASSERT_FALSE(aprinfo.message.empty());
    EXPECT_EQ(aprinfo.message.back(), L'\n');
    const std::wstring first = aprinfo.message.substr(0, aprinfo.message.find(L'\n'));
    EXPECT_EQ(LoggedLevel(first), LOG_LEVEL_ERROR);
}

// Vekton plan points: values, the zero line with its change of side, and the curves along it.
TEST_F(AprinfoDbCurvesTest, VektonPlanPointsMakeZeroLineAndCurves)
{
    const VAprinfoCurves curves = Vekton(VektonWay);
    EXPECT_FALSE(aprinfo.error);
    EXPECT_EQ(curves.dataSource, L"кривые ВЕКТОН");
    const double v = 50000.0 / 600;
    struct VSection
    {
        double base, end, valueBase, valueEnd;
        std::int32_t type;
    };
    // The point before the section and the repeated one are skipped; 100 and -100 split in the middle.
    const std::vector<VSection> expected = {
        {aprinfo.absCoordBase, Xe(10, 100), 0, 3, 1},
        {Xe(10, 100), Xe(10, 200), 3, v, 2},
        {Xe(10, 200), Xe(10, 300), v, v, 3},
        {Xe(10, 300), Xe(10, 350), v, 0, 2},
        {Xe(10, 350), Xe(10, 400), 0, -v, 2},
        {Xe(10, 400), Xe(10, 500), -v, -v, 3},
        {Xe(10, 500), Xe(10, 600), -v, 0, 2},
        {Xe(10, 600), Xe(11, 0), 0, 100, 2},
        {Xe(11, 0), Xe(11, 100), 100, 0, 2},
        {Xe(11, 100), Xe(11, 200), 0, 0, 1},
        {Xe(11, 200), Xe(11, 205), 0, 50, 2},
        {Xe(11, 205), Xe(11, 210), 50, 0, 2},
        {Xe(11, 210), aprinfo.absCoordEnd, 0, 0, 1},
    };
    const std::vector<VAprinfoZLRecord>& zl = curves.zlPlanList.GetItems();
    ASSERT_EQ(zl.size(), expected.size());
    ASSERT_EQ(curves.zlRichList.GetCount(), expected.size());
    ASSERT_EQ(curves.widthList.GetCount(), expected.size());
    ASSERT_EQ(curves.threadList.GetCount(), expected.size());
    for (std::size_t i = 0; i < zl.size(); ++i)
    {
        EXPECT_NEAR(zl[i].base, expected[i].base, 1e-6) << i;
        EXPECT_NEAR(zl[i].end, expected[i].end, 1e-6) << i;
        EXPECT_NEAR(zl[i].value_base, expected[i].valueBase, 0.01) << i;
        EXPECT_NEAR(zl[i].value_end, expected[i].valueEnd, 0.01) << i;
        EXPECT_EQ(zl[i].zlType, expected[i].type) << i;
        EXPECT_EQ(curves.widthList.GetItem(i).zlType, expected[i].type) << i;
        EXPECT_NEAR(curves.zlRichList.GetItem(i).value_end, CurvatureToRich(expected[i].valueEnd), 0.01) << i;
    }
    // The halves of the change of side: norms back to 1520 at the middle, the thread turns.
    EXPECT_EQ(curves.widthList.GetItem(3).width_end, 1520);
    EXPECT_EQ(curves.widthList.GetItem(4).width_begin, 1520);
    EXPECT_EQ(curves.widthList.GetItem(4).Radius, -600);
    EXPECT_EQ(curves.threadList.GetItem(3).value, -1);
    EXPECT_EQ(curves.threadList.GetItem(4).value, 1);

    const std::vector<VAprinfoPlanCurve> plan = Present(curves.curvePlanList);
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_EQ(plan[0].id, -1);
    EXPECT_EQ(plan[0].orientation, 1);
    ExpectMarks(plan[0].label, {{Xe(10, 100), 3}, {Xe(10, 200), v}, {Xe(10, 300), v}, {Xe(10, 350), 0}});
    ASSERT_EQ(plan[0].radius.size(), 1u);
    EXPECT_NEAR(plan[0].radius[0].radius, 600, 0.01);
    EXPECT_EQ(plan[0].radius[0].width, 1530);
    EXPECT_EQ(plan[0].radius[0].wear, 4);
    // The opposite side starts where the first curve ends.
    EXPECT_EQ(plan[1].orientation, -1);
    ExpectMarks(plan[1].label, {{Xe(10, 350), 0}, {Xe(10, 400), -v}, {Xe(10, 500), -v}, {Xe(10, 600), 0}});
    // Two transitions over more than 10 m: an element at the junction, marks a metre either side.
    const double junction = Xe(11, 0);
    ExpectMarks(plan[2].label, {{Xe(10, 600), 0}, {junction - 1, 100}, {junction + 1, 100}, {Xe(11, 100), 0}});
    ASSERT_EQ(plan[2].radius.size(), 1u);
    EXPECT_NEAR(plan[2].radius[0].radius, 500, 0.01);
    EXPECT_EQ(plan[2].radius[0].width, 1535);
    // Over 10 m: no element.
    ExpectMarks(plan[3].label, {{Xe(11, 200), 0}, {Xe(11, 210), 0}});
    EXPECT_TRUE(plan[3].radius.empty());
}

// Vekton level points: a short circular part inside a change of level joins it, one between two
// transitions stays circular; the level curves along them.
TEST_F(AprinfoDbCurvesTest, VektonLevelPointsMakeZeroLineAndCurves)
{
    const VAprinfoCurves curves = Vekton(VektonWay);
    const std::vector<VAprinfoZLRecord>& zl = curves.zlLevelList.GetItems();
    ASSERT_EQ(zl.size(), 11u);
    EXPECT_EQ(zl[2].base, X(10, 150));
    EXPECT_EQ(zl[2].zlType, 4);
    EXPECT_EQ(zl[8].base, X(11, 150));
    EXPECT_EQ(zl[8].zlType, 3);

    const std::vector<VAprinfoLevelCurve> level = Present(curves.curveLevelList);
    ASSERT_EQ(level.size(), 2u);
    ExpectMarks(level[0].label, {{X(10, 100), 0}, {X(10, 200), 80}, {X(10, 300), 80}, {X(10, 350), 0}});
    ASSERT_EQ(level[0].radius.size(), 1u);
    EXPECT_EQ(level[0].radius[0].level, 80);
    ExpectMarks(level[1].label, {{X(11, 100), 0}, {X(11, 150), 40}, {X(11, 154), 40}, {X(11, 200), 0}});
}

// Without points every plan and level list is one record over the section.
TEST_F(AprinfoDbCurvesTest, VektonWithoutPointsCoversTheSection)
{
    const VAprinfoCurves curves = Vekton(EmptyWay);
    ASSERT_EQ(curves.zlPlanList.GetCount(), 1u);
    const VAprinfoZLRecord& zl = curves.zlPlanList.GetItem(0);
    EXPECT_EQ(zl.base, aprinfo.absCoordBase);
    EXPECT_EQ(zl.end, aprinfo.absCoordEnd);
    EXPECT_EQ(zl.zlType, 1);
    ASSERT_EQ(curves.widthList.GetCount(), 1u);
    EXPECT_EQ(curves.widthList.GetItem(0).width_begin, 1520);
    EXPECT_EQ(curves.widthList.GetItem(0).width_end, 1520);
    ASSERT_EQ(curves.threadList.GetCount(), 1u);
    EXPECT_EQ(curves.threadList.GetItem(0).value, 1);
    EXPECT_EQ(curves.zlRichList.GetCount(), 1u);
    EXPECT_EQ(curves.zlLevelList.GetCount(), 1u);
    EXPECT_GE(curves.curvePlanList.GetCount(), 1u);
    EXPECT_TRUE(Present(curves.curvePlanList).empty());
    EXPECT_TRUE(Present(curves.curveLevelList).empty());
}

// The source by the option: the automatic choice prefers Vekton, then the directorate's, then the
// system's curves (empty or not); a fixed value takes its loader.
TEST_F(AprinfoDbCurvesTest, SourceChoice)
{
    struct VCase
    {
        std::int64_t way;
        std::wstring source;
        std::wstring dataSource;
        std::size_t present;
    };
    const std::wstring automatic = L"автоматический выбор";
    const std::vector<VCase> cases = {
        {VektonWay, automatic, L"кривые ВЕКТОН", 4},     {ZeroLineWay, automatic, L"кривые ОИ", 4},
        {SystemWay, automatic, L"кривые ТОРВ-6", 3},     {EmptyWay, automatic, L"кривые ТОРВ-6", 0},
        {VektonWay, L"кривые ОИ", L"кривые ОИ", 0},      {ZeroLineWay, L"кривые ТОРВ-6", L"кривые ТОРВ-6", 0},
        {SystemWay, L"кривые ВЕКТОН", L"кривые ВЕКТОН", 0},
    };
    for (const VCase& c : cases)
    {
        Choose(c.way, c.source);
        EXPECT_EQ(aprinfo.crvPassport.dataSource, c.dataSource) << c.way << " " << c.source.size();
        EXPECT_EQ(Present(aprinfo.crvPassport.curvePlanList).size(), c.present) << c.way;
    }
    EXPECT_EQ(LoggedLevel(L"Кривые ВЕКТОН 4 шт / 1 км; ОИ 0 шт / 0 км; ТОРВ-6 0 шт / 0 км"), LOG_LEVEL_DEBUG);
}

// "нет" keeps the lists and names no source; the load from the database runs the choice.
TEST_F(AprinfoDbCurvesTest, NoSourceAndTheLoad)
{
    Choose(SystemWay, L"кривые ТОРВ-6");
    Choose(VektonWay, L"нет");
    EXPECT_EQ(aprinfo.crvPassport.dataSource, L"нет");
    EXPECT_EQ(Present(aprinfo.crvPassport.curvePlanList).size(), 3u);
    EXPECT_EQ(LoggedLevel(L"Паспортные кривые не загружены"), LOG_LEVEL_WARN);

    VAprinfo loaded;
    ASSERT_TRUE(Load(loaded, *database));
    EXPECT_EQ(loaded.crvPassport.dataSource, L"кривые ТОРВ-6");
    options.GetOption(L"PASSPORT").SetValue(L"нет");
    ASSERT_TRUE(Load(loaded, *database));
    EXPECT_EQ(loaded.crvPassport.dataSource, L"нет");
    // The fact curves of a control message: an allowed value, loaded as no passport source.
    options.GetOption(L"PASSPORT").SetValue(L"факт");
    EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), L"факт");
    ASSERT_TRUE(Load(loaded, *database));
    EXPECT_EQ(loaded.crvPassport.dataSource, L"нет");
}

} // namespace
