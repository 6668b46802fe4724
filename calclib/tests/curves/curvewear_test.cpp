/*
 * Checks what VCurve derives from rail wear: sections above a threshold, lengths above a value,
 * oversteps, runs by degree and records per picket. The fixture opens a trip and enters zero wear,
 * and its tests then overwrite the wear as a function of the coordinate before they question the
 * curve. That order matters, because a curve keeps the oversteps it has once found: wear entered
 * later reaches a fresh copy or a curve whose marks moved, but not the same curve.
 */
#include "calclib/curves/curve.h"

#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";

// The trip of the test way from 100 m on, a frame every 0.25 m: frame f lies at 100 + f / 4.
constexpr double TRIP_START = 100;
constexpr double STEP = 0.25;

// Rounding to the nearest frame keeps a quotient just below a whole number from losing a frame:
// 110 m gives 10 / 0.25 = 40. A coordinate below 100 m would wrap to a huge unsigned index.
std::size_t FrameAt(double x)
{
    return static_cast<std::size_t>(std::lround((x - TRIP_START) / STEP));
}

// A curve of radius 1000 m and 50 mm elevation, its marks at 110, 150, 250 and 300 m.
VCurve MakeWearCurve()
{
    VCurve curve;
    const double marks[] = {110, 150, 250, 300};
    // Plan values are 50000 / R, so 50 stands for 1000 m. The zeros at both ends leave one
    // circular part, from 150 to 250 m, between two transitions.
    const double plan[] = {0, 50, 50, 0};
    const double level[] = {0, 50, 50, 0};
    for (std::size_t i = 0; i < 4; ++i)
    {
        curve.AddPlanMark(FrameAt(marks[i]), plan[i]);
        curve.AddLevelMark(FrameAt(marks[i]), level[i]);
    }
    return curve;
}

class CurveWearTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        OpenTripOnTestWay(300);
        // A failed ASSERT inside a helper returns from that helper alone, so SetUp has to look for
        // it here before it goes on.
        ASSERT_FALSE(HasFatalFailure());
        Coordinate();
        SetWear(UNI_WEAR, [](double) { return 0.0; });
        SetWear(UNI_WEAR_UNLOADED, [](double) { return 0.0; });
        SetWear(SUM_WEAR, [](double) { return 0.0; });
    }

    // The parameter entered as loaded with wear(x) at every frame; NaN marks a frame corrupt.
    VParameter& SetWear(std::int32_t code, const std::function<double(double)>& wear)
    {
        // NaN is stored as 0 and lives on as the corrupt flag set below. Both passes call wear, so
        // it must give the same answer for the same coordinate.
        VParameter& parameter = Enter(code, [&](std::size_t f) {
            const double w = wear(trip.CoordinateOf(f));
            return std::isnan(w) ? 0.0 : w;
        });
        // Each frame's flag is written, true or false, so corrupt frames of an earlier SetWear do
        // not linger.
        for (std::size_t f = 0; f < trip.frameCount; ++f)
            parameter.GetCorrupt()->Set(f, std::isnan(wear(trip.CoordinateOf(f))));
        return parameter;
    }

    // Wear `value` over [from, to] (both included), `other` elsewhere.
    static std::function<double(double)> Over(double from, double to, double value, double other = 0)
    {
        // Captured by value, since the function outlives this call's arguments. Frame coordinates
        // are multiples of 0.25 and exact in binary, so the closed ends hit: 150 to 159.75 is 39
        // steps, that is 40 frames.
        return [=](double x) { return x >= from && x <= to ? value : other; };
    }

    // Members are built before SetUp and live until the test ends, so the norm document and the 15
    // mm threshold cover the whole test body.
    const VNormOptions options{UTN436};
    const VScopedCalcOption threshold{L"EXT_WEAR_THRESHOLD", L"15"};
    VCurve curve = MakeWearCurve();
};

// The part of a section that is compared as a whole list; the largest value and its coordinate are
// left out.
struct VSpan
{
    float threshold;
    double start;
    double end;
    bool operator==(const VSpan&) const = default;
};

std::vector<VSpan> Spans(const std::vector<VCurveExtWearSection>& sections)
{
    std::vector<VSpan> spans;
    for (const VCurveExtWearSection& s : sections)
        spans.push_back({s.threshold, s.start, s.end});
    return spans;
}

} // namespace

// With false as the last argument, sections are taken at the single threshold of the option, 15
// mm, which 20 mm exceeds.
TEST_F(CurveWearTest, ExtWearSectionsEndAtCorruptFramesAndNeedMoreThan20Metres)
{
    // A corrupt frame at 175 m ends the run: two sections of 24.75 m.
    SetWear(UNI_WEAR, [](double x) { return x == 175 ? NAN : Over(150, 200, 20)(x); });
    EXPECT_EQ(Spans(curve.GetExtWearSections(*dataSet, UNI_WEAR, false)),
              (std::vector<VSpan>{{15, 150, 174.75}, {15, 175.25, 200}}));
    // Exactly 20 m: dropped where the run ends before the last frame (299.75), kept where it
    // is still open there.
    SetWear(UNI_WEAR, [](double x) { return Over(150, 170, 20)(x) + Over(279.75, 300, 20)(x); });
    EXPECT_EQ(Spans(curve.GetExtWearSections(*dataSet, UNI_WEAR, false)),
              (std::vector<VSpan>{{15, 279.75, 299.75}}));
}

TEST_F(CurveWearTest, AllLevelsRiseByWholeMillimetresToThePeak)
{
    // 6.6 mm rounds to 7 over [150, 200], 6.4 mm to 6 over [200.25, 230], 3 mm elsewhere.
    SetWear(UNI_WEAR, [](double x) { return Over(150, 200, 6.6, Over(200.25, 230, 6.4, 3)(x))(x); });
    // With true, sections are sought at each whole millimetre below the rounded peak. A value must
    // exceed its level, so a peak of 7 mm yields levels 0 to 6 and no level 7.
    const auto sections = curve.GetExtWearSections(*dataSet, UNI_WEAR, true);
    std::set<float> thresholds;
    for (const VCurveExtWearSection& s : sections)
        thresholds.insert(s.threshold);
    EXPECT_EQ(thresholds, (std::set<float>{0, 1, 2, 3, 4, 5, 6}));
    const auto level6 = std::find_if(sections.begin(), sections.end(), [](const auto& s) { return s.threshold == 6; });
    ASSERT_NE(level6, sections.end());
    EXPECT_EQ(level6->start, 150);
    // Unrounded, 6.4 mm would also exceed level 6 and carry this section on to 230 m.
    EXPECT_EQ(level6->end, 200);
    EXPECT_EQ(level6->maxValue, 7);
    EXPECT_EQ(level6->maxCoord, 150);
    // Levels 3 to 6 all start at 150 m, so there the threshold decides the order.
    EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end(), [](const auto& a, const auto& b) {
        return a.start != b.start ? a.start < b.start : a.threshold < b.threshold;
    }));
}

TEST_F(CurveWearTest, AHugeWearValueDoesNotMakeALevelPerMillimetre)
{
    SetWear(UNI_WEAR, Over(150, 200, 1e9));
    const auto sections = curve.GetExtWearSections(*dataSet, UNI_WEAR, true);
    // The levels are capped, not the value: the last section still reports the full 1e9 mm.
    // Without the cap this input would ask for a billion sections.
    ASSERT_EQ(sections.size(), 101u) << "levels 0 to 100";
    EXPECT_EQ(sections.back().threshold, 100);
    EXPECT_EQ(sections.back().maxValue, 1e9f);
}

TEST_F(CurveWearTest, ExtWearSectionsOfAParameterThatDoesNotLoadAreEmpty)
{
    const VDebugLogCapture log;
    EXPECT_TRUE(curve.GetExtWearSections(*dataSet, PPR_IZN_EXT_LEFT, false).empty());
    const auto warnings = log.LinesOf(LOG_LEVEL_WARN);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), NotLoadedMessage(PPR_IZN_EXT_LEFT));
    // rfind from position 0 tests for a prefix. The literal pins the wording, which the comparison
    // with NotLoadedMessage alone would let change unnoticed.
    EXPECT_EQ(warnings.back().rfind(L"Не загружен параметр: ", 0), 0u);
}

TEST_F(CurveWearTest, LengthsAboveAWearValue)
{
    // Rounded 6 everywhere but 7 over the 40 frames of [150, 160).
    SetWear(UNI_WEAR, Over(150, 159.75, 7, 6.4));
    // The comparison is strict and follows the rounding: 6.4 becomes 6 and is left out, 7 counts,
    // which makes 10 m.
    EXPECT_DOUBLE_EQ(curve.GetWearLenOver(*dataSet, 6, WHOLE_CURVE), 40 * STEP);
    // The closed interval from 6 to 6 picks the rounded sixes: 761 frames from mark to mark less
    // 40 are 721, or 180.25 m.
    EXPECT_DOUBLE_EQ(curve.GetWearLenInRange(*dataSet, VInterval(6, 6, true, true), WHOLE_CURVE),
                     (FrameAt(300) - FrameAt(110) + 1 - 40) * STEP);
    // The other rail counts its values of 6.0 mm and more as they are.
    SetWear(UNI_WEAR_UNLOADED, Over(150, 159.75, 6, 5.9));
    // Rounding would lift 5.9 to 6 and count the whole curve.
    EXPECT_DOUBLE_EQ(curve.GetWearUnloadedLenOver(*dataSet, 6, WHOLE_CURVE), 40 * STEP);
    // A corrupt frame is not counted.
    SetWear(UNI_WEAR, [](double x) { return x == 150 ? NAN : Over(150, 159.75, 7, 6.4)(x); });
    EXPECT_DOUBLE_EQ(curve.GetWearLenOver(*dataSet, 6, WHOLE_CURVE), 39 * STEP);
}

TEST_F(CurveWearTest, WearJustBelowHalfAMillimetreRoundsDown)
{
    // The largest float below 0.5 plus 0.5 is 1 in single precision but below 1 in fact.
    const double belowHalf = std::nextafter(0.5f, 0.0f);
    SetWear(UNI_WEAR, [=](double) { return belowHalf; });
    // Rounded up to 1, the wear would exceed 0 along the whole curve. Rounded to 0, the peak has
    // no level below it, hence no sections either.
    EXPECT_EQ(curve.GetWearLenOver(*dataSet, 0, WHOLE_CURVE), 0);
    EXPECT_TRUE(curve.GetExtWearSections(*dataSet, UNI_WEAR, true).empty());
}

TEST_F(CurveWearTest, WearOverstepsAreComputedOnceAndKept)
{
    SetWear(UNI_WEAR, Over(150, 156, 30));
    const auto first = curve.GetWearOversteps(*dataSet);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front()->GetValue(), 30);
    SetWear(UNI_WEAR, Over(150, 156, 40));
    const auto second = curve.GetWearOversteps(*dataSet);
    ASSERT_EQ(second.size(), first.size());
    // Compares the pointers, so the second call must return the same objects; the 40 mm entered in
    // between goes unnoticed.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(second[i], first[i]) << "the same kept overstep " << i;
    // A copy starts without them.
    const VCurve copy = curve;
    EXPECT_EQ(copy.GetWearOversteps(*dataSet).front()->GetValue(), 40);
    // Marks that move to other frames have them found anew.
    VCurve moved = curve;
    (void)moved.GetWearOversteps(*dataSet);
    // Entered after moved has kept its 40 mm, so a result of 50 shows a new search.
    SetWear(UNI_WEAR, Over(150, 156, 50));
    // Index 3 is the last mark, at 300 m; plan and level both move to 290 m.
    ASSERT_TRUE(moved.DeletePlanMark(3));
    ASSERT_TRUE(moved.DeleteLevelMark(3));
    moved.AddPlanMark(FrameAt(290), 0);
    moved.AddLevelMark(FrameAt(290), 0);
    EXPECT_EQ(moved.GetWearOversteps(*dataSet).front()->GetValue(), 50);
    // The largest overstep inside a frame range wins over the frames' own wear.
    EXPECT_EQ(curve.GetMaxWearBetween(*dataSet, FrameAt(140), FrameAt(170)), 30);
    // The 30 mm above came from the kept oversteps, although the frames now hold 50. No overstep
    // lies between 200 and 220 m, and the wear there is 0.
    EXPECT_EQ(curve.GetMaxWearBetween(*dataSet, FrameAt(200), FrameAt(220)), 0);
    EXPECT_EQ(curve.GetMaxWearBetween(*dataSet, FrameAt(200), trip.frameCount), 0) << "past the frames";
}

TEST_F(CurveWearTest, PicketWearRunsByDegreeOfBothRails)
{
    // 13 mm over [150, 160) with a corrupt frame at 155; 21 mm on the other rail over [200, 210].
    SetWear(UNI_WEAR, [](double x) { return x == 155 ? NAN : Over(150, 159.75, 13)(x); });
    SetWear(UNI_WEAR_UNLOADED, Over(200, 210, 21));
    const auto sections = curve.GetPicketWear(*dataSet);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].start, 150);
    // Ends are in whole metres: the last good frame at 154.75 gives 155, and the next run's 155.25
    // and 159.75 give 155 and 160. Runs this short are kept, as the 20 m minimum does not apply
    // here.
    EXPECT_EQ(sections[0].end, 155);
    EXPECT_EQ(sections[1].start, 155);
    EXPECT_EQ(sections[1].end, 160);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(sections[i].degree, 1) << i;
        EXPECT_EQ(sections[i].rail, 1) << i;
        EXPECT_EQ(sections[i].value, 13) << i;
    }
    EXPECT_EQ(sections[2].degree, 3);
    EXPECT_EQ(sections[2].rail, 2);
    EXPECT_EQ(sections[2].start, 200);
    EXPECT_EQ(sections[2].end, 210);
}

TEST(CurveWear, PicketWearWithoutCoordinatesLogsAnError)
{
    // The curve can be built without a trip because its marks are frame numbers; the coordinates
    // are needed first by the call under test.
    VDataSet empty;
    const VDebugLogCapture log;
    EXPECT_TRUE(MakeWearCurve().GetPicketWear(empty).empty());
    const auto errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"Абсолютная координата не загружен");
}

TEST_F(CurveWearTest, PicketRecords)
{
    Enter(dataSet->GetWidthSourceCode(), [](std::size_t) { return 1520.0; });
    SetWear(UNI_WEAR, Over(150, 156, 30, 4));
    const auto records = curve.GetWearSections(*dataSet);
    // The pickets of 100 m clipped to the plan marks: [110, 200] and [200, 300].
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].picket.base, 110);
    EXPECT_EQ(records[1].picket.end, 300);
    const VCurvePicketWear& worn = records[0];
    EXPECT_EQ(worn.worstValue, 30);
    EXPECT_EQ(worn.worstCoord, 150);
    EXPECT_EQ(worn.maxWear, 30);
    EXPECT_TRUE(worn.wearSpeeds != worn.speeds) << "the worst overstep restricts speed";
    EXPECT_EQ(worn.wearCount[3], 1);
    // The length is the distance from the first worn frame to the last, 156 - 150 = 6 m, and not
    // 25 frames times the step, 6.25 m.
    EXPECT_EQ(worn.wearLength[3], 6);
    EXPECT_EQ(worn.avgWidth, 1520);
    EXPECT_EQ(worn.widthCorruptPercent, 0);
    const VCurvePicketWear& clean = records[1];
    // Wear of 4 mm makes no overstep, so the worst fields stay zero and the speeds unrestricted,
    // while the average still reports it.
    EXPECT_EQ(clean.worstValue, 0);
    EXPECT_EQ(clean.worstLength, 0);
    EXPECT_EQ(clean.worstCoord, 0);
    EXPECT_EQ(clean.wearSpeeds, clean.speeds);
    EXPECT_EQ(clean.avgWear, 4);
    EXPECT_EQ(clean.skoWear, 0);
    // Both pickets lie in the one circular part.
    for (const VCurvePicketWear& record : records)
    {
        EXPECT_EQ(record.radius, curve.GetAvgRadius(*dataSet, 0));
        EXPECT_FALSE(record.ntd);
    }
}

TEST_F(CurveWearTest, WearSectionsLeaveTheSituationAsItWas)
{
    Enter(dataSet->GetWidthSourceCode(), [](std::size_t) { return 1520.0; });
    SetWear(UNI_WEAR, Over(150, 156, 30));
    const VCurve other = curve;
    // Rating a temporary copy leaves nothing kept in other, so the same rating can be repeated
    // from scratch below.
    const auto alone = VCurve(other).GetWearOversteps(*dataSet);
    const std::uint64_t planPoints = dataSet->GetSituation().GetWorkPlanZeroLine().GetPointCount();
    const std::uint64_t levelPoints = dataSet->GetSituation().GetWorkLevelZeroLine().GetPointCount();

    ASSERT_FALSE(curve.GetWearSections(*dataSet).empty());
    // Its own oversteps were rated on its zero lines (R = 1000 m), the other curve's are not.
    const auto own = curve.GetWearOversteps(*dataSet);
    ASSERT_FALSE(own.empty());
    EXPECT_NEAR(own.front()->GetPassportRadius(), 1000, 1);
    ASSERT_FALSE(alone.empty());
    // Without the curve's zero lines in the situation the radius comes out as 50000 m.
    EXPECT_EQ(alone.front()->GetPassportRadius(), 50000);
    EXPECT_EQ(dataSet->GetSituation().GetWorkPlanZeroLine().GetPointCount(), planPoints);
    EXPECT_EQ(dataSet->GetSituation().GetWorkLevelZeroLine().GetPointCount(), levelPoints);
    // Equal point counts could hide changed points, so the other curve is rated again and must
    // give the same radii and comments.
    const auto after = VCurve(other).GetWearOversteps(*dataSet);
    ASSERT_EQ(after.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
    {
        EXPECT_EQ(after[i]->GetPassportRadius(), alone[i]->GetPassportRadius()) << i;
        EXPECT_EQ(after[i]->GetCommentText(), alone[i]->GetCommentText()) << i;
    }
}

TEST_F(CurveWearTest, PicketRadiusIsThatOfTheCircularPartHoldingItsMiddle)
{
    Enter(dataSet->GetWidthSourceCode(), [](std::size_t) { return 1520.0; });
    // Two circular parts, of 500 m over [130, 180] and of 1000 m over [200, 260]: the picket
    // [110, 200] has its middle in the first one's marks, [200, 300] in the second's.
    VCurve compound;
    const double marks[] = {110, 130, 180, 200, 260, 300};
    // As 50000 / R, 100 is 500 m and 50 is 1000 m. The picket middles are 155 m and 250 m.
    const double plan[] = {0, 100, 100, 50, 50, 0};
    for (std::size_t i = 0; i < 6; ++i)
    {
        compound.AddPlanMark(FrameAt(marks[i]), plan[i]);
        compound.AddLevelMark(FrameAt(marks[i]), plan[i]);
    }
    ASSERT_EQ(compound.GetRadiusCount(), 2u);
    const double first = compound.GetAvgRadius(*dataSet, 0);
    const double second = compound.GetAvgRadius(*dataSet, 1);
    // With equal radii, a picket given the wrong part would still pass.
    ASSERT_NE(first, second);
    const auto records = compound.GetWearSections(*dataSet);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].radius, first);
    EXPECT_EQ(records[1].radius, second);
}
