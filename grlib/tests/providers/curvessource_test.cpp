/*
 * Checks the object that answers questions about a trip's curves by index: coordinates, radii,
 * lengths, angles and titles. Its constructor settles on model or marked curves and has that list
 * loaded in the data set; later calls combine the chosen curve's marks with the trip's coordinates
 * and parameters. The tests that need their own curves therefore put them into the data set first
 * and construct the source afterwards. Expected coordinates rest on 4 frames a metre from 1000 m.
 */
#include "grlib/providers/curvessource.h"

#include "calclib/parameters/parametercodes.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using VCurvesSourceTest = VCurvesTripTest;
using curvetrip::Coord;

TEST_F(VCurvesSourceTest, TakesModelCurvesWhenTheyLoadElseMarkedOnes)
{
    struct Case
    {
        bool modelBlock;
        bool expectedModel;
    };
    // Without a flag the constructor prefers the model curves and falls back to the marked ones.
    // The caller does not have to load the chosen list beforehand.
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(c.modelBlock);
        Open(CurveSpec(c.modelBlock));
        const VCurvesSource source(dataSet);
        EXPECT_EQ(source.IsModel(), c.expectedModel);
        EXPECT_TRUE(dataSet->IsLoaded(c.expectedModel ? MODEL_CURVES : CURVE_MARKS));
        // The fixture's one curve, from the start of its entry to the end of its exit transition.
        ASSERT_EQ(source.GetCount(), 1u);
        // The fixture curve runs from frame 800 to 2080: 1000 + 800 / 4 = 1200 m and 1000 + 2080 /
        // 4 = 1520 m.
        EXPECT_DOUBLE_EQ(source.GetPlanStart(0), 1200);
        EXPECT_DOUBLE_EQ(source.GetPlanEnd(0), 1520);
    }
}

TEST_F(VCurvesSourceTest, ChosenListIsLoaded)
{
    Open(CurveSpec(false));
    // The second argument settles the choice in advance: false takes the marked curves.
    const VCurvesSource marked(dataSet, false);
    EXPECT_FALSE(marked.IsModel());
    EXPECT_TRUE(dataSet->IsLoaded(CURVE_MARKS));
    EXPECT_EQ(marked.GetCount(), 1u);
}

TEST_F(VCurvesSourceTest, NullDataSetIsRefused)
{
    for (const bool alone : {true, false})
    {
        try
        {
            // The braces keep the one-argument form an expression; in parentheses it could be read
            // as a declaration, and no constructor would run.
            if (alone)
                VCurvesSource{boost::shared_ptr<VDataSet>()};
            else
                VCurvesSource(boost::shared_ptr<VDataSet>(), true);
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [curvessource.cpp:", 0), 0u) << e.what();
        }
    }
}

TEST_F(VCurvesSourceTest, TitleAddsOnlyAComment)
{
    Open(CurveSpec(false));
    struct Case
    {
        std::int32_t status;
        std::wstring comment;
        std::wstring expected;
    };
    // The status picks the text and the comment follows it in parentheses. The comment is not
    // trimmed: a single space still counts and comes out as ( ).
    const Case cases[] = {{0, L"", L"Не оценивалась"},
                          {1, L"после ремонта", L"Соответствует паспорту (после ремонта)"},
                          {3, L" ", L"Не соответствует установленной скорости ( )"}};
    std::vector<VCurve> curves;
    for (const Case& c : cases)
    {
        // Starts are 800 frames apart and a curve is 240 + 80 + 240 = 560 frames long, so the
        // three do not overlap.
        VCurve curve = OneRadiusCurve(400 + 800 * curves.size(), 20, 600, 50);
        curve.status = c.status;
        curve.comment = c.comment;
        curves.push_back(curve);
    }
    SetCurves(MODEL_CURVES, curves);
    const VCurvesSource source(dataSet, true);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(source.GetTitle(i), cases[i].expected) << i;
}

// Two circular parts: 40 m entry from 1100 m, 50 m of R 800 (60 mm), a 20 m inner transition,
// 30 m of R 500 (90 mm), a 40 m exit; the model's own elevations and the sharper part keeping the
// inner transition.
TEST_F(VCurvesSourceTest, RadiusElementsAnswerAsTheCurveModel)
{
    Open(CurveSpec(false));
    const std::vector<std::uint64_t> frames{400, 560, 760, 840, 960, 1120};
    SetCurves(MODEL_CURVES, {MakeCurve(frames, {0, 800, 800, 500, 500, 0}, {0, 60, 60, 90, 90, 0})});
    const VCurvesSource source(dataSet, true);
    ASSERT_TRUE(source.IsValid(0));
    const VCurve& curve = source.GetCurve(0);
    ASSERT_EQ(source.GetRadiusCount(0), 2u);
    EXPECT_EQ(source.GetOrientation(0), 1);
    EXPECT_DOUBLE_EQ(source.GetPlanStart(0), Coord(400));
    EXPECT_DOUBLE_EQ(source.GetPlanEnd(0), Coord(1120));
    EXPECT_DOUBLE_EQ(source.GetLevelStart(0), Coord(400));
    EXPECT_DOUBLE_EQ(source.GetLevelEnd(0), Coord(1120));

    const double radii[] = {800, 500};
    const double levels[] = {60, 90};
    // Rows hold entry, circle and exit in metres. The 20 m inner transition appears in both, as
    // the exit of the first part and the entry of the second, so the rows add up to 200 m for a
    // curve of 180 m.
    const double lengths[][3] = {{40, 50, 20}, {20, 30, 40}};
    for (int j = 0; j < 2; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_NEAR(source.GetRadius(0, j), radii[j], 1e-9);
        EXPECT_DOUBLE_EQ(source.GetRadiusLevel(0, j), levels[j]);
        EXPECT_NEAR(source.GetEntryLength(0, j), lengths[j][0], 1e-9);
        EXPECT_NEAR(source.GetCircleLength(0, j), lengths[j][1], 1e-9);
        EXPECT_NEAR(source.GetExitLength(0, j), lengths[j][2], 1e-9);
        EXPECT_DOUBLE_EQ(source.GetRadiusStart(0, j),
                         curve.GetMarkAbsCoord(*dataSet, CURVE_MARK_PLAN, CURVE_ENTRY_START, j));
        EXPECT_DOUBLE_EQ(source.GetRadiusEnd(0, j),
                         curve.GetMarkAbsCoord(*dataSet, CURVE_MARK_PLAN, CURVE_EXIT_END, j));
    }
    // The inner transition goes with the sharper second part.
    EXPECT_DOUBLE_EQ(source.GetRadiusEnd(0, 0), Coord(760));
    // The parts meet at one point, so their start and end coordinates cover the curve without
    // overlap, unlike the lengths above.
    EXPECT_DOUBLE_EQ(source.GetRadiusStart(0, 1), Coord(760));
    // Metres within the kilometre (1000 m kms from 0).
    EXPECT_FLOAT_EQ(source.GetStartMetre(0, 0), 100);
    // The curve ends at 1000 + 1120 / 4 = 1280 m, which is metre 280 of its kilometre.
    EXPECT_FLOAT_EQ(source.GetEndMetre(0, 1), 280);

    // Six marks bound five elements: transitions at 0, 2 and 4, circular parts at 1 and 3.
    for (std::size_t j = 0; j < 5; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_EQ(source.IsRadiusElement(0, j), j % 2 == 1);
        EXPECT_DOUBLE_EQ(source.GetElementLength(0, j), curve.GetElementLength(*dataSet, j));
        EXPECT_DOUBLE_EQ(source.GetElementRadius(0, j), curve.GetElementRadius(j));
    }
    EXPECT_EQ(source.GetSpeeds(0), VSpeeds(120, 80));
}

TEST_F(VCurvesSourceTest, TurnAngleAndPlanOffsetComeFromTheTrip)
{
    Open(CurveSpec(false));
    SetCurves(MODEL_CURVES, {MakeCurve({400, 560, 760, 840, 960, 1120}, {0, 800, 800, 500, 500, 0},
                                       {0, 60, 60, 90, 90, 0})});
    // The course turns by 0.001 rad a frame; the model plan deviates most (-21.5) inside the curve.
    SetParameter(COURSE, [](std::size_t f) { return 0.001 * static_cast<double>(f); });
    // Frame 1500 holds the larger value, 40, but lies past the curve's end at 1120 and must not
    // count. The sign is dropped, so -21.5 is reported as 21.5.
    SetParameter(MODEL_PLAN_OFFSET, [](std::size_t f) { return f == 700 ? -21.5 : f == 1500 ? 40 : 1; });
    const VCurvesSource source(dataSet, true);
    // From 400 to 1120 there are 720 frames, which at 0.001 rad make 0.72. The parts meet at frame
    // 760, so each covers 360 frames and turns by 0.36.
    EXPECT_NEAR(source.GetTurnAngle(0, WHOLE_CURVE).GetRadians(), 0.72, 1e-5);
    EXPECT_NEAR(source.GetTurnAngle(0, 0).GetRadians(), 0.36, 1e-5);
    EXPECT_NEAR(source.GetTurnAngle(0, 1).GetRadians(), 0.36, 1e-5);
    EXPECT_DOUBLE_EQ(source.GetMaxPlanOffset(0), 21.5);
}

TEST_F(VCurvesSourceTest, ValidityAndOrientationFollowTheMarks)
{
    Open(CurveSpec(false));
    VCurve fewerLevel = OneRadiusCurve(400, 20, 600, 50);
    // Leaves four plan marks beside three level marks, which is enough to make the curve invalid.
    fewerLevel.DeleteLevelMark(3);
    VCurve noMarks;
    SetCurves(MODEL_CURVES, {OneRadiusCurve(400, 20, -600, -50), fewerLevel, noMarks,
                             MakeCurve({1600, 1700, 1800, 1900}, {0, 0, 0, 0}, {0, 0, 0, 0})});
    const VCurvesSource source(dataSet, true);
    // Invalid curves are counted too, so an index means the same curve here as in the list, and
    // IsValid tells them apart.
    ASSERT_EQ(source.GetCount(), 4u);
    const bool valid[] = {true, false, false, true};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(source.IsValid(i), valid[i]) << i;
    EXPECT_EQ(source.GetOrientation(0), -1);
    // Zero curvature throughout leaves a curve valid but without a side, hence 0 and neither 1 nor
    // -1.
    EXPECT_EQ(source.GetOrientation(3), 0);
    EXPECT_THROW(source.GetCurve(4), std::out_of_range);
}

} // namespace
