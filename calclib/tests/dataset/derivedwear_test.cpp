/*
 * Checks the wear channels and the active gauge channel that a data set derives from other
 * channels of a synthetic trip. The tests fill source channels with constants, mark curves, set
 * options in scope and then ask for the derived code, so the number read at a frame tells which
 * rail and which source it came from. A test that changes an option or a source between two
 * readings unloads the derived code first, so that the second reading is computed anew. Log
 * captures are opened before the derived code is requested, because the messages appear while it
 * is computed.
 */
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/dataset/trackchannelsfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The 300 m trip of the processing tests (frames 0 to 1199 from 100000 m) on rails of type 4 over
// its first half and type 5 over the second.
class WearChannelsTest : public VTrackChannelsTest
{
protected:
    static constexpr double Start = 100000;

    void SetUp() override
    {
        VTrackChannelsTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = Start;
        // The rail type changes 150 m from the start, which at 0.25 m per frame is frame 600, so
        // frame 300 lies on type 4 and frame 900 on type 5.
        spec.railTypes = {{Start, Start + 150, 4, L"Р50"}, {Start + 150, Start + 300, 5, L"Р43"}};
        OpenTrip(spec);
    }

    // Left and right channel of every rail-profile wear source, of different values.
    void AllRailProfileWear()
    {
        // The left rail holds 3, 4 and 5 and the right rail 8, 9 and 10, so a reading of 9 can
        // only come from PPR_IZN_RIGHT.
        Channel(PPR_IZN_INT_LEFT, 3);
        Channel(PPR_IZN_INT_RIGHT, 8);
        Channel(PPR_IZN_LEFT, 4);
        Channel(PPR_IZN_RIGHT, 9);
        Channel(PPR_IZN_EXT_LEFT, 5);
        Channel(PPR_IZN_EXT_RIGHT, 10);
    }

    const VNormOptions options{L"УТН-436/р"};
    // With the correction off, the expected wear equals the source value on both rail types. The
    // correction test sets its own scoped option on top of this one.
    const VScopedDetectOption noCorrection{L"USE_P50_CORRECTION", L"Нет"};
};

// The derived codes that take wear from a curve's rail and so must give 0 outside curves.
constexpr std::int32_t CurveWearCodes[] = {UNI_WEAR, UNI_WEAR_UNLOADED, SUM_WEAR, EXT_WEAR, WIDTH_CORRECTION_WEAR};

TEST_F(WearChannelsTest, OnStraightTrackEveryWearIsZeroAndWhole)
{
    Channel(WEAR_LEFT, 7);
    // The flag at frame 10 must not reach a derived channel: on straight track the result is 0 and
    // whole whatever state the source is in.
    Channel(WEAR_RIGHT, 7, {10});
    AllRailProfileWear();
    MarkCurves({});
    for (std::int32_t code : CurveWearCodes)
    {
        const VParameter& wear = Derived(code);
        ASSERT_EQ(wear.GetCount(), trip.frameCount) << code;
        for (std::size_t i = 0; i < wear.GetCount(); ++i)
        {
            ASSERT_EQ(wear.GetItem(i), 0.0f) << code << " " << i;
            ASSERT_FALSE(wear.IsCorrupt(i)) << code << " " << i;
        }
    }
}

// In a curve of orientation +1 (frames 100-500) the loaded thread is the left rail, at -1
// (frames 700-1100) the right one; the unloaded thread the other.
TEST_F(WearChannelsTest, TheThreadPicksTheRailByTheCurveOrientation)
{
    struct Case
    {
        std::int32_t code;
        const wchar_t* wearSource;
        // Expected wear at frame 300, in the curve of orientation +1, and at frame 900, in the
        // curve of orientation -1.
        float plus, minus;
    };
    // UNI_WEAR and UNI_WEAR_UNLOADED mirror each other, 3 and 8 against 8 and 3. SUM_WEAR gives
    // the total wear 4 and 9 even though the option names the working face.
    const Case cases[] = {
        {UNI_WEAR, L"ППР по рабочей грани", 3, 8}, {UNI_WEAR, L"ППР", 4, 9},
        {UNI_WEAR_UNLOADED, L"ППР по рабочей грани", 8, 3}, {UNI_WEAR_UNLOADED, L"ППР", 9, 4},
        {SUM_WEAR, L"ППР по рабочей грани", 4, 9}, {EXT_WEAR, L"ППР", 5, 10},
    };
    AllRailProfileWear();
    MarkCurves({{100, 500, 1, 500}, {700, 1100, -1, 500}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code));
        const VScopedDetectOption source(L"WEAR_SOURCE", c.wearSource);
        // Without this the second case of the same code could be served from the channel computed
        // under the previous wear source.
        dataSet->Unload(c.code);
        const VParameter& wear = Derived(c.code);
        EXPECT_EQ(wear.GetItem(300), c.plus);
        EXPECT_EQ(wear.GetItem(900), c.minus);
        EXPECT_EQ(wear.GetItem(600), 0.0f);
    }
}

// Only the left source exists, so the curve that needs the right rail (frames 700-1100) has no
// data. Its frames come out as 0 with the flag set, while the load itself still succeeds and the
// straight between the curves stays whole.
TEST_F(WearChannelsTest, FlagsFollowTheSourceAndAMissingSourceFlagsItsFrames)
{
    Channel(PPR_IZN_INT_LEFT, 3, {300});
    MarkCurves({{100, 500, 1, 500}, {700, 1100, -1, 500}});
    const VScopedDetectOption source(L"WEAR_SOURCE", L"ППР по рабочей грани");
    const VDebugLogCapture log;
    const VParameter& wear = Derived(UNI_WEAR);
    EXPECT_TRUE(log.Contains(L"Не загружен износ: " + GetParameterTitle(PPR_IZN_INT_RIGHT)));
    EXPECT_TRUE(log.Contains(L"Износ по нагруженной нити: используются данные ППР износа внутренней грани"));
    EXPECT_TRUE(wear.IsCorrupt(300));
    EXPECT_FALSE(wear.IsCorrupt(301));
    EXPECT_EQ(wear.GetItem(301), 3.0f);
    EXPECT_TRUE(wear.IsCorrupt(900));
    EXPECT_EQ(wear.GetItem(900), 0.0f);
    EXPECT_FALSE(wear.IsCorrupt(600));
}

// Type 4 rails (frames below 600) lose 3 mm, type 5 rails 5 mm; below zero gives 0.
TEST_F(WearChannelsTest, TheRailTypeCorrectionComesOffTheWear)
{
    const VScopedDetectOption source(L"WEAR_SOURCE", L"ППР по рабочей грани");
    // One curve spans both rail types, so the left rail is read at frames 300 and 900 and only the
    // correction can make the two differ.
    MarkCurves({{100, 1100, 1, 500}});
    struct Case
    {
        const wchar_t* correction;
        float wear;
        float onType4, onType5;
    };
    // With the correction on, 10 becomes 10 - 3 = 7 and 10 - 5 = 5. A wear of 2 would fall to -1
    // and -3 and is held at 0. With it off, 10 stays 10.
    const Case cases[] = {{L"Да", 10, 7, 5}, {L"Да", 2, 0, 0}, {L"Нет", 10, 10, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wear);
        const VScopedDetectOption correction(L"USE_P50_CORRECTION", c.correction);
        Channel(PPR_IZN_INT_LEFT, c.wear);
        dataSet->Unload(UNI_WEAR);
        const VParameter& wear = Derived(UNI_WEAR);
        EXPECT_EQ(wear.GetItem(300), c.onType4);
        EXPECT_EQ(wear.GetItem(900), c.onType5);
        // A wear held at zero is still a measured value and does not count as corrupt.
        EXPECT_FALSE(wear.IsCorrupt(300));
    }
}

// The trip stores no curve marks: the passport curve of the a-priori information rules.
TEST_F(WearChannelsTest, WithoutCurveMarksThePassportCurvesServe)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    // The curve covers frames 400 to 800. Frame 600, at 150 m, takes the right rail's total wear 9
    // because of the orientation -1; frame 200, at 50 m, lies before the curve and gives 0.
    VAprinfoPlanCurve curve;
    curve.base = Start + 100;
    curve.end = Start + 200;
    curve.orientation = -1;
    aprinfo.crvPassport.curvePlanList.Add(curve);
    // The a-priori information has to be in the data set before the wear is derived, as the curves
    // are looked up during that computation.
    dataSet->GetAprinfo() = aprinfo;
    AllRailProfileWear();
    const VScopedDetectOption source(L"WEAR_SOURCE", L"ППР");
    const VDebugLogCapture log;
    const VParameter& wear = Derived(UNI_WEAR);
    EXPECT_TRUE(log.Contains(L"Объединенный износ: кривые на загружены"));
    EXPECT_EQ(wear.GetItem(trip.FrameAt(Start + 150)), 9.0f);
    EXPECT_EQ(wear.GetItem(trip.FrameAt(Start + 50)), 0.0f);
}

// The correction has its own source option, here set apart from WEAR_SOURCE, which is logged. As
// the trip has no rail-profile wear yet, WEAR_LEFT and WEAR_RIGHT serve, and their flags pass
// through: frame 300 is corrupt, frame 301 gives 2.
TEST_F(WearChannelsTest, GaugeCorrectionWearFallsBackToTheCarSensors)
{
    const VScopedDetectOption source(L"WEAR_SOURCE", L"ППР по рабочей грани");
    const VScopedCalcOption correctionSource(L"WIDTH_CORRECTION_WEAR_SOURCE", L"ППР");
    Channel(WEAR_LEFT, 2, {300});
    Channel(WEAR_RIGHT, 6);
    MarkCurves({{100, 500, 1, 500}, {700, 1100, -1, 500}});
    const VDebugLogCapture log;
    const VParameter& wear = Derived(WIDTH_CORRECTION_WEAR);
    EXPECT_TRUE(log.Contains(L"Настройка источника износа для вычисления поправки к ШК отличается от основной настройки."));
    EXPECT_EQ(wear.GetItem(301), 2.0f);
    EXPECT_TRUE(wear.IsCorrupt(300));
    EXPECT_EQ(wear.GetItem(900), 6.0f);
    EXPECT_EQ(wear.GetItem(600), 0.0f);

    // With the rail-profile total wear at hand it is taken.
    Channel(PPR_IZN_LEFT, 4);
    Channel(PPR_IZN_RIGHT, 9);
    // The channel computed from the car sensors has to go first; the new computation then prefers
    // 4 from PPR_IZN_LEFT to 2 from WEAR_LEFT.
    dataSet->Unload(WIDTH_CORRECTION_WEAR);
    EXPECT_EQ(Derived(WIDTH_CORRECTION_WEAR).GetItem(301), 4.0f);
}

// With neither rail-profile nor sensor wear there is nothing to fall back to, so the load fails
// with an error instead of giving a channel full of flagged zeros.
TEST_F(WearChannelsTest, GaugeCorrectionWearNeedsSomeSource)
{
    EXPECT_FALSE(dataSet->Load(WIDTH_CORRECTION_WEAR));
    EXPECT_NE(dataSet->GetLastError().find(L"Необходимый параметр не загружен"), std::wstring::npos);
}

// At frame 0 the result is 4 + 6 / 2 = 7. A flag on either input spoils the sum, so frame 10 is
// flagged by the vertical wear and frame 20 by the total.
TEST_F(WearChannelsTest, ReducedWearIsVerticalPlusHalfTheTotal)
{
    Channel(PPR_IZN_VERT_LEFT, 4, {10});
    Channel(PPR_IZN_LEFT, 6, {20});
    const VParameter& reduced = Derived(REDUCED_WEAR_LEFT);
    EXPECT_EQ(reduced.GetItem(0), 7.0f);
    EXPECT_TRUE(reduced.IsCorrupt(10));
    EXPECT_TRUE(reduced.IsCorrupt(20));
    EXPECT_FALSE(reduced.IsCorrupt(15));
    // The right rail has no vertical wear.
    Channel(PPR_IZN_RIGHT, 6);
    // The total wear alone is not enough; both inputs of the same rail are required.
    EXPECT_FALSE(dataSet->Load(REDUCED_WEAR_RIGHT));
}

TEST_F(WearChannelsTest, ActiveWidthCopiesTheChosenGauge)
{
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
    const VDebugLogCapture log;
    const VParameter& active = Derived(ACTIVE_WIDTH);
    const VParameter& width = dataSet->GetParameter(WIDTH);
    EXPECT_TRUE(log.Contains(L"Активный канал ШК: " + GetParameterTitle(WIDTH)));
    ASSERT_EQ(active.GetCount(), width.GetCount());
    for (std::size_t i = 0; i < width.GetCount(); ++i)
    {
        ASSERT_EQ(active.GetItem(i), width.GetItem(i)) << i;
        ASSERT_EQ(active.IsCorrupt(i), width.IsCorrupt(i)) << i;
    }
    // A chosen channel the trip does not have.
    dataSet->Unload(ACTIVE_WIDTH);
    // A chosen gauge that is missing makes the load fail; WIDTH, though present, does not take its
    // place.
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"ППР");
    EXPECT_FALSE(dataSet->Load(ACTIVE_WIDTH));
}

} // namespace
