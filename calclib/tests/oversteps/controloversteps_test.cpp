#include "calclib/oversteps/controloversteps.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double AREA_BEGIN = 100;
constexpr double AREA_END = 200;

// The test way with a control area of the kind over [100, 200) holding the mean and deviation
// norms; a kind of -1 gives no area at all.
VSituation MakeSituation(std::int32_t kind, float mean, float deviation)
{
    VAprinfo aprinfo = VSituationTestWay::Make();
    if (kind >= 0)
    {
        VAprinfoControlAreaRecord area;
        area.base = AREA_BEGIN;
        area.end = AREA_END;
        area.isThere = true;
        area.mo = mean;
        area.sko = deviation;
        aprinfo.checkSections[kind].Add(area);
    }
    return VSituation(aprinfo);
}

// Twenty samples every metre over [120, 139]: the first `corrupt` ones marked corrupt, the others
// alternating centre + spread and centre - spread, so that the mean of the valid ones is the
// centre and their deviation the spread.
VExcess MakeRun(double centre, double spread, int corrupt = 0)
{
    std::deque<VPoint> points;
    for (int i = 0; i < 20; ++i)
        points.emplace_back(120 + i, i % 2 == 0 ? centre + spread : centre - spread, i < corrupt);
    return VExcess(points, {});
}

} // namespace

TEST(ControlSectionOverstep, ValueNormAndTexts)
{
    const VNormOptions options(L"УТН-436/р");
    // Gauge (kind 1) mean norm 1520, deviation norm 2; rail cant (kind 2) mean 0.05, deviation 0.01.
    const VScopedDetectOption values(L"SHOW_CONTROL_SECTION_VALUES", L"Да");
    const VSituation gauge = MakeSituation(1, 1520, 2);
    const VSituation cant = MakeSituation(2, 0.05f, 0.01f);
    const VSituation wear = MakeSituation(4, 3, 1);
    struct VCase
    {
        std::uint32_t code;
        std::int32_t parameter;
        const VSituation* situation;
        VExcess run;
        double value;
        double norma;
        const wchar_t* normText;
    };
    const std::vector<VCase> cases{
        {29, WIDTH, &gauge, MakeRun(1521.34, 0), 1521.3, 1520, L"не в норме!"},
        {29, WIDTH, &gauge, MakeRun(1520.94, 0), 1520.9, 1520, L"в норме!"},
        {44, WIDTH, &gauge, MakeRun(1520, 2.04), 2.0, 2, L"в норме!"},
        {10051, PPR_POD_LEFT, &cant, MakeRun(5.3, 0), 0.05, 0.05f, L"в норме!"},
        {10053, PPR_POD_LEFT, &cant, MakeRun(5.3, 0.8), 0.01, 0.01f, L"в норме!"},
        {10055, PPR_IZN_LEFT, &wear, MakeRun(3.04, 0), 75.5, 3, L"не в норме!"},
        {10058, PPR_IZN_LEFT, &wear, MakeRun(-69.5, 0), 3.0, 3, L"в норме!"},
        // All samples corrupt: mean and deviation 0.
        {29, WIDTH, &gauge, MakeRun(1520, 1, 20), 0, 1520, L"не в норме!"},
        {44, WIDTH, &gauge, MakeRun(1520, 1, 20), 0, 2, L"не в норме!"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.value);
        const VControlSectionOverstep overstep(c.run, *c.situation, c.code, c.parameter);
        EXPECT_DOUBLE_EQ(overstep.GetValue(), c.value);
        EXPECT_DOUBLE_EQ(overstep.GetNorma(), c.norma);
        EXPECT_EQ(overstep.GetNormText(), c.normText);
        EXPECT_TRUE(overstep.HasComment(c.normText, false));
        EXPECT_EQ(overstep.GetSeverity(), overstep.IsInNorm() ? 3 : 4);
    }

    // The centre is the sample nearest the middle 129.5, the first of the two.
    const VControlSectionOverstep section(MakeRun(1521.34, 0), gauge, 29, WIDTH);
    EXPECT_EQ(section.GetStart(), 120);
    EXPECT_EQ(section.GetEnd(), 139);
    EXPECT_EQ(section.GetAbsCoord(), 129);
    EXPECT_EQ(section.GetLength(), 19);
    EXPECT_EQ(section.GetGroup(), 8);
    EXPECT_EQ(section.GetDegree(), 0u);
    EXPECT_FALSE(section.GetSpeeds().IsDefined());
    EXPECT_EQ(section.WriteComments(), L"не в норме! (1521.3/1520)");
    EXPECT_EQ(section.GetFullTypeText(), VBasicOverstep(section).GetFullTypeText() + L" не в норме! (1521.3/1520)");
    EXPECT_EQ(section.GetValueText(), L"");
    EXPECT_EQ(section.GetLengthText(), L"");
    EXPECT_EQ(section.GetRestrictionText(), L"");
    EXPECT_EQ(section.GetCommentText(), L"");

    const VScopedDetectOption noValues(L"SHOW_CONTROL_SECTION_VALUES", L"Нет");
    EXPECT_EQ(VControlSectionOverstep(MakeRun(1521.34, 0), gauge, 29, WIDTH).WriteComments(), L"не в норме!");
    // A single sample still makes a section of 1 m.
    const VControlSectionOverstep single(VExcess({VPoint(150, 1520)}, {}), gauge, 29, WIDTH);
    EXPECT_EQ(single.GetLength(), 1);
}

// The a-priori information gives the control areas of the track's rails and the mean level
// signed by the track's sides; a car whose sides are the track's other ones (a ride against the
// kilometres) measures the track's right rail with its left channel and the level with the other
// sign, and is judged against the area of the rail under the channel and the level turned.
TEST(ControlSectionOverstep, TheNormIsThatOfTheTracksRailUnderTheCarsChannel)
{
    const VNormOptions options(L"УТН-436/р");
    VAprinfo aprinfo = VSituationTestWay::Make();
    const auto area = [&](std::int32_t kind, float mean) {
        VAprinfoControlAreaRecord record;
        record.base = AREA_BEGIN;
        record.end = AREA_END;
        record.isThere = true;
        record.mo = mean;
        aprinfo.checkSections[kind].Add(record);
    };
    // Level, gauge, the left and the right rail's cant, wear and ballast arm.
    area(0, 4);
    area(1, 1520);
    area(2, 0.05f);
    area(3, 0.08f);
    area(4, 2);
    area(5, 3);
    area(8, 6);
    area(9, 7);
    VSituation along(aprinfo);
    VSituation against(aprinfo);
    against.SetCarSideFactor(-1);
    struct VCase
    {
        std::uint32_t code;
        std::int32_t parameter;
        double centre;
        double alongNorma;
        double againstNorma;
    };
    const VCase cases[] = {
        {30, LEVEL, -4, 4, -4},
        {29, WIDTH, 1520, 1520, 1520},
        {10051, PPR_POD_LEFT, 8, 0.05, 0.08},
        {10052, PPR_POD_RIGHT, 5, 0.08, 0.05},
        {10055, WEAR_LEFT, -69.5, 2, 3},
        {10058, PPR_IZN_RIGHT, -70.5, 3, 2},
        {10066, BALLAST_ARM_LEFT, 7, 6, 7},
        {10067, BALLAST_ARM_RIGHT, 6, 7, 6},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        const VControlSectionOverstep rising(MakeRun(c.centre, 0), along, c.code, c.parameter);
        const VControlSectionOverstep falling(MakeRun(c.centre, 0), against, c.code, c.parameter);
        EXPECT_NEAR(rising.GetNorma(), c.alongNorma, 1e-6);
        EXPECT_NEAR(falling.GetNorma(), c.againstNorma, 1e-6);
        // The run is what the car of the falling ride measures over the track's rail.
        EXPECT_TRUE(falling.IsInNorm());
    }
    EXPECT_FALSE(VControlSectionOverstep(MakeRun(-4, 0), along, 30, LEVEL).IsInNorm());

    // The kinds of the car's channels: the rails' kinds change places, the others stay.
    for (const auto& [family, own, other] : {std::tuple{LEVEL, 0, 0}, {WIDTH, 1, 1}, {PPR_POD_LEFT, 2, 3},
                                             {PPR_POD_RIGHT, 3, 2}, {PPR_IZN_LEFT, 4, 5}, {WEAR_RIGHT, 5, 4},
                                             {PPR_IZN_EXT_LEFT, 6, 7}, {PPR_IZN_EXT_RIGHT, 7, 6},
                                             {BALLAST_ARM_LEFT, 8, 9}, {BALLAST_ARM_RIGHT, 9, 8},
                                             {BALLAST_DEPTH_PERCENT, 10, 10}})
    {
        EXPECT_EQ(GetCarCheckSectionType(family, 1), own) << family;
        EXPECT_EQ(GetCarCheckSectionType(family, -1), other) << family;
    }
}

TEST(ControlSectionOverstep, RefusesBadInput)
{
    const VNormOptions options(L"УТН-436/р");
    const VSituation situation = MakeSituation(-1, 0, 0);
    EXPECT_THROW(VControlSectionOverstep(MakeRun(1520, 0), situation, 29, COURSE), VSimpleException);
    EXPECT_THROW(VControlSectionOverstep(VExcess(), situation, 29, WIDTH), std::runtime_error);
}

TEST(ControlSectionOverstep, InNormAtTheBoundaryOfEachRow)
{
    const VNormOptions options(L"УТН-436/р");
    // The mean and the deviation norm of the area are both `norma`; a run of spread s has the
    // deviation s, one of centre c the mean c.
    struct VCase
    {
        std::uint32_t code;
        std::int32_t parameter;
        float norma;
        double inside;
        double outside;
    };
    const std::vector<VCase> cases{
        {29, WIDTH, 1520, 1521, 1521.1},           {10016, WIDTH, 1520, 1519, 1518.9},
        {30, LEVEL, 100, 106, 106.1},              {30, LEVEL, -100, -106, -106.1},
        {44, WIDTH, 100, 115, 116},                {10019, WIDTH, 100, 85, 84},
        {10069, WIDTH, 100, 115.4, 115.5},         {45, LEVEL, 100, 125, 126},
        {10043, WEAR_LEFT, 10, 11, 11.1},          {10066, BALLAST_ARM_LEFT, 100, 120, 121},
        {10074, BALLAST_ARM_LEFT, 100, 110, 111},  {10051, PPR_POD_LEFT, 0.05f, 105, 106},
        {10053, PPR_POD_LEFT, 1, 115, 116},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.inside << " " << c.outside);
        const VSituation situation = MakeSituation(VAprinfo::GetCheckSectionType(c.parameter), c.norma, c.norma);
        const auto make = [&](double v) {
            return IsControlSectionMeanCode(c.code) ? MakeRun(v, 0) : MakeRun(0, v);
        };
        EXPECT_TRUE(VControlSectionOverstep(make(c.inside), situation, c.code, c.parameter).IsInNorm());
        EXPECT_FALSE(VControlSectionOverstep(make(c.outside), situation, c.code, c.parameter).IsInNorm());
    }
    // 10075 and the codes without a row are always in norm.
    const VSituation situation = MakeSituation(1, 100, 100);
    for (std::uint32_t code : {10075u, 10070u, 10045u})
        EXPECT_TRUE(VControlSectionOverstep(MakeRun(0, 1000), situation, code, WIDTH).IsInNorm()) << code;
}

TEST(ControlSectionOverstep, PercentageRowsAgainstNormZero)
{
    const VNormOptions options(L"УТН-436/р");
    // No control area: the norm is 0, and only the value 0 is in norm; nothing is divided by it.
    const VSituation situation = MakeSituation(-1, 0, 0);
    for (std::uint32_t code : {44u, 45u, 10019u, 10020u, 10021u, 10037u, 10049u, 10050u, 10053u, 10054u, 10061u,
                               10062u, 10068u, 10069u})
    {
        SCOPED_TRACE(code);
        const VControlSectionOverstep zero(MakeRun(5, 0), situation, code, WIDTH);
        EXPECT_EQ(zero.GetValue(), 0);
        EXPECT_EQ(zero.GetNorma(), 0);
        EXPECT_EQ(zero.GetNormText(), L"в норме!");
        const VControlSectionOverstep spread(MakeRun(5, 0.8), situation, code, WIDTH);
        EXPECT_NE(spread.GetValue(), 0);
        EXPECT_EQ(spread.GetNormText(), L"не в норме!");
        EXPECT_EQ(spread.GetSeverity(), 4);
    }
}

TEST(ControlSectionOverstep, PercentageRowsAgainstANegativeNorm)
{
    const VNormOptions options(L"УТН-436/р");
    // The deviation is taken in per cent of |norma|: a deviation of 0 or 100 from a norma of -100
    // lies 100 % or 200 % off it, never a negative percentage that would pass every row.
    const VSituation situation = MakeSituation(1, -100, -100);
    for (std::uint32_t code : {44u, 45u, 10019u})
    {
        SCOPED_TRACE(code);
        for (double deviation : {0.0, 100.0})
            EXPECT_FALSE(VControlSectionOverstep(MakeRun(0, deviation), situation, code, WIDTH).IsInNorm());
    }
}

TEST(ControlSectionOverstep, Visibility)
{
    const VNormOptions options(L"УТН-436/р");
    const VSituation situation = MakeSituation(-1, 0, 0);
    struct VCase
    {
        std::uint32_t code;
        bool withSko;
        bool withoutSko;
    };
    for (const VCase& c : std::vector<VCase>{{29, true, true},
                                             {30, true, true},
                                             {44, true, false},
                                             {45, true, false},
                                             {10016, false, false},
                                             {10075, false, false}})
    {
        SCOPED_TRACE(c.code);
        const VControlSectionOverstep overstep(MakeRun(1, 1), situation, c.code, WIDTH);
        {
            const VScopedDetectOption sko(L"SHOW_CONTROL_SECTION_SKO", L"Да");
            EXPECT_EQ(overstep.IsVisible(), c.withSko);
        }
        const VScopedDetectOption sko(L"SHOW_CONTROL_SECTION_SKO", L"Нет");
        EXPECT_EQ(overstep.IsVisible(), c.withoutSko);
        EXPECT_FALSE(overstep.IsVisibleSecondary());
    }
}
