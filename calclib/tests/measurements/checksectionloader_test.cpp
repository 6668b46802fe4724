#include "calclib/measurements/checksectionloader.h"

#include "baselib/core/version.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/measurements/drivenloadtest.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// One control section of the code over [x, x + 19] measuring the parameter's channel: samples
// alternating centre + spread and centre - spread, so its mean is the centre and its deviation
// the spread.
struct VSectionCase
{
    std::uint32_t code;
    std::int32_t parameter;
    double x;
    double centre;
    double spread;
    const char* valid;
};

// The norms of the control areas: the gauge mean 1520 and deviation 2 over 10500..10700, a
// deviation norm of -10 over 10700..10900 and none from there on (norm 0); the level mean -10
// and deviation 2; the ballast shoulder 100 and 100.
const std::vector<VSectionCase> CASES = {
    {29, WIDTH, 10550, 1521.5, 0, "0"},          // |v - n| <= 1
    {29, WIDTH, 10580, 1520.9, 0, "1"},
    {30, LEVEL, 10550, -12.3, 0, "1"},           // 0.04 x |-10| + 2 = 2.4
    {30, LEVEL, 10580, -12.5, 0, "0"},
    {44, WIDTH, 10600, 1520, 2.3, "1"},          // 15 % of the norm
    {44, WIDTH, 10630, 1520, 2.4, "0"},
    {45, LEVEL, 10600, 0, 2.4, "1"},             // 25 %
    {10066, BALLAST_ARM_LEFT, 10600, 120, 0, "1"}, // |v - n| <= 20
    {10074, BALLAST_ARM_LEFT, 10630, 111, 0, "0"}, // |v - n| <= 10
    {10075, WIDTH, 10650, 0, 1000, "1"},         // always in norm
    {10070, WIDTH, 10670, 0, 1000, "1"},         // a code without a rule
    {44, WIDTH, 10750, 1520, 0, "0"},            // 100 % of a negative norm
    {44, WIDTH, 10950, 1520, 0, "1"},            // norm 0 and value 0
    {44, WIDTH, 10980, 1520, 1, "0"},            // norm 0, value 1
};

class CheckSectionLoaderTest : public VDrivenLoadTest
{
protected:
    // The control sections of CASES, judged against the areas above.
    static void PutSections(VDataSet& dataSet)
    {
        VAprinfo aprinfo = dataSet.GetAprinfo();
        const std::int32_t gauge = VAprinfo::GetCheckSectionType(WIDTH);
        const std::int32_t level = VAprinfo::GetCheckSectionType(LEVEL);
        const std::int32_t ballast = VAprinfo::GetCheckSectionType(BALLAST_ARM_LEFT);
        for (std::int32_t kind : {gauge, level, ballast})
            aprinfo.checkSections[kind] = VAprinfoParameter<VAprinfoControlAreaRecord>();
        aprinfo.checkSections[gauge].Add(MakeControlArea(10500, 10700, 1520, 2));
        aprinfo.checkSections[gauge].Add(MakeControlArea(10700, 10900, 1520, -10));
        aprinfo.checkSections[level].Add(MakeControlArea(10500, 10700, -10, 2));
        aprinfo.checkSections[ballast].Add(MakeControlArea(10500, 10700, 100, 100));
        const VSituation situation(aprinfo);
        std::vector<boost::shared_ptr<VBasicOverstep>> sections;
        for (const VSectionCase& c : CASES)
        {
            std::deque<VPoint> points;
            for (int i = 0; i < 20; ++i)
                points.emplace_back(c.x + i, i % 2 == 0 ? c.centre + c.spread : c.centre - c.spread);
            sections.push_back(
                boost::make_shared<VControlSectionOverstep>(VExcess(points, {}), situation, c.code, c.parameter));
        }
        ReplaceOversteps(dataSet, CONTROL_SECTION_OVERSTEP, sections);
    }
};

TEST_F(CheckSectionLoaderTest, EveryRuleOfTheVerdictTable)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(1000), "check.t6f");
    PutSections(*dataSet);
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddCheckSections, dataSet, box.GetBox()), L"");
    const VRows rows = Rows("msr_check_sections", "enu_oversteps_type_id, valid, start_abs, end_abs, val, norma");
    ASSERT_EQ(rows.size(), CASES.size());
    for (std::size_t i = 0; i < CASES.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << CASES[i].code << " at " << CASES[i].x);
        EXPECT_EQ(rows[i][0], std::to_string(CASES[i].code));
        EXPECT_EQ(rows[i][1], CASES[i].valid);
        EXPECT_EQ(rows[i][2], std::to_string(static_cast<int>(CASES[i].x)));
        EXPECT_EQ(rows[i][3], std::to_string(static_cast<int>(CASES[i].x) + 19));
    }
    // Code 30 with the norm -10 and the value -12.3.
    EXPECT_EQ(rows[2][4], "-12.3");
    EXPECT_EQ(rows[2][5], "-10");
    // Whole metres with six decimals in the statement, the version with its date.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_check_sections where start_abs = 10550.000000 and "
                           "prog_version = ?",
                           {VIBField::FromText(GetVersionWithDate())}),
              "2");

    EXPECT_EQ(box.GetProgress().CallsWithout("Step"),
              (std::vector<VProgressCall>{{"SetPosition", 0, 0, L""},
                                          {"SetMessage", 0, 0, L"Очистка таблицы контрольных участков"},
                                          {"Update", 0, 0, L""},
                                          {"SetMessage", 0, 0, L"Загрузка контрольных участков"},
                                          {"Update", 0, 0, L""},
                                          {"SetMessage", 0, 0, L"Экспорт отступлений по контрольным участкам"},
                                          {"SetRange", 0, static_cast<int>(CASES.size()), L""},
                                          {"Update", 0, 0, L""}}));
    EXPECT_EQ(box.GetProgress().GetCalls().size(), 8 + CASES.size());

    // Loading again gives the same rows once.
    const VMeasurementSnapshot first = KindRows(tripId);
    ASSERT_EQ(RunLoader(AddCheckSections, dataSet), L"");
    EXPECT_EQ(KindRows(tripId), first);
}

TEST_F(CheckSectionLoaderTest, TripWithoutSectionsClearsTheOldRows)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(1000), "check.t6f");
    PutSections(*dataSet);
    ASSERT_EQ(RunLoader(AddCheckSections, dataSet), L"");
    ReplaceOversteps(*dataSet, CONTROL_SECTION_OVERSTEP, {});
    EXPECT_EQ(RunLoader(AddCheckSections, dataSet), L"");
    EXPECT_EQ(TripRows("msr_check_sections").size(), 0u);
}

TEST_F(CheckSectionLoaderTest, RefusedRowKeepsThePreviousRowsThroughTheDriver)
{
    OpenTrip(nullptr, MeasurementTripSpec(1000), "check.t6f");
    ExpectRefusedInsertKeepsTheRows(21, "msr_check_sections", "check.t6f", Prepared(AddCheckSections, PutSections));
}

} // namespace
