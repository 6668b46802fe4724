/*
 * Checks the window of frame records from which the anp and psi peaks are taken. Frames built by
 * one helper are turned into records of numbered slots, and the window gathers these and answers
 * for its coordinates, mean curvature and peaks. Options and the current situation affect the
 * results, so the fixture sets both for each test.
 */
#include "calclib/assembly/anpwindow.h"

#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace {

// A frame at x on a straight: measured curvature and level, course, and the same anp means of
// curvature and level on both bases, all valid.
VLiveParameter Frame(double x, float curvature = 40, float anpCurvature = 100, float anpLevel = 20)
{
    VLiveParameter frame;
    frame.absCoord = frame.coord = x;
    frame.curv.Set(curvature, false);
    frame.level.Set(15, false);
    frame.kurs.Set(7, false);
    // Derived channels 17 and 21 carry the curvature mean, 18 and 22 the level mean, one pair for
    // each base.
    for (const std::size_t derived : {17, 21})
        frame.Derived(derived).Set(anpCurvature, false);
    for (const std::size_t derived : {18, 22})
        frame.Derived(derived).Set(anpLevel, false);
    return frame;
}

// A new fixture object is made for each test, so the situation and both options are set afresh
// every time.
class AnpWindowTest : public testing::Test
{
protected:
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VScopedDetectOption curv{L"USE_CURV", L"Да"};
    VScopedDetectOption level{L"USE_LEVEL", L"Да"};
};

} // namespace

TEST_F(AnpWindowTest, RecordSlotsComeFromTheirChannels)
{
    // A record filled before is cleared first; each slot reads its own channel.
    VAnpFrameRecord record;
    // Every slot starts as a corrupt 99, so one that BuildRecord failed to write would show.
    for (std::size_t slot = 0; slot < VAnpFrameRecord::SIZE; ++slot)
        record.SetPoint(slot, VPoint(99, 99, true));
    // Channels 17 and 18 get values of their own while 21 and 22 keep 100 and 20. The expected
    // array can thus tell the bases apart: its second and third slots come from 21 and 22, its
    // fourth and fifth from 17 and 18.
    VLiveParameter frame = Frame(250);
    frame.Derived(17).Set(300, false);
    frame.Derived(18).Set(400, false);
    VAnpWindow::BuildRecord(record, frame);

    const double expected[] = {7, 100, 20, 300, 400, 0, 0, 40, 15};
    for (std::size_t slot = 0; slot < VAnpFrameRecord::SIZE; ++slot)
    {
        SCOPED_TRACE(slot + 1);
        EXPECT_EQ(record.GetPoint(slot).coordinate, 250);
        EXPECT_EQ(record.GetPoint(slot).value, expected[slot]);
        EXPECT_FALSE(record.GetPoint(slot).corrupt);
    }
    EXPECT_EQ(record.GetCoordinate(), 250);
}

TEST_F(AnpWindowTest, SwitchedOffCurvatureAddsZero)
{
    VAnpWindow window;
    window.Add(Frame(100, 60));
    {
        VScopedDetectOption off{L"USE_CURV", L"Нет"};
        // The option is off only within this block, so the first record keeps its curvature and
        // the second gets a corrupt zero.
        window.Add(Frame(100.25, 60));
    }
    ASSERT_EQ(window.Size(), 2u);
    const VPoint& raw = window.GetSection().Back().GetRawCurvature();
    EXPECT_EQ(raw.value, 0);
    EXPECT_TRUE(raw.corrupt);
    // The corrupt zero still counts in the mean: (60 + 0) / 2 = 30.
    EXPECT_DOUBLE_EQ(window.GetMeanCurvature(), 30);
}

TEST_F(AnpWindowTest, ProfileWearOutsideCurvesIsValidZero)
{
    VLiveParameter frame = Frame(100);
    frame.marks.curveSide = 0;
    VAnpFrameRecord record;
    VAnpWindow::BuildRecord(record, frame);
    EXPECT_EQ(record.GetProfileWear().value, 0);
    EXPECT_FALSE(record.GetProfileWear().corrupt);
}

TEST_F(AnpWindowTest, CoordinatesAndLength)
{
    VAnpWindow window;
    // An empty window has length 0 but no first coordinate, so asking for that throws.
    EXPECT_EQ(window.GetLength(), 0);
    EXPECT_THROW(window.GetFirstCoordinate(), std::runtime_error);

    // Descending travel: the first record has the larger coordinate.
    for (double x = 120; x >= 99.5; x -= 0.25)
        window.Add(Frame(x));
    EXPECT_EQ(window.GetFirstCoordinate(), 120);
    EXPECT_EQ(window.GetLastCoordinate(), 99.5);
    // The length is positive in either direction of travel: 120 - 99.5 = 20.5. The 0.25 steps are
    // exact, so equality holds.
    EXPECT_EQ(window.GetLength(), 20.5);

    window.Clear();
    // After Clear the window answers as a new one does, with no sum left over in the mean.
    EXPECT_TRUE(window.Empty());
    EXPECT_EQ(window.GetLength(), 0);
    EXPECT_EQ(window.GetMeanCurvature(), 0);
}

TEST_F(AnpWindowTest, CopyIsIndependent)
{
    VAnpWindow source;
    source.Add(Frame(100, 10));
    source.Add(Frame(100.25, 20));

    VAnpWindow copy(source);
    copy.Add(Frame(100.5, 90));
    EXPECT_EQ(copy.Size(), 3u);
    // The copy averages (10 + 20 + 90) / 3 = 40 while the source stays at (10 + 20) / 2 = 15. Any
    // storage or sum shared between them would move the second figure.
    EXPECT_DOUBLE_EQ(copy.GetMeanCurvature(), 40);

    EXPECT_EQ(source.Size(), 2u);
    EXPECT_EQ(source.GetLastCoordinate(), 100.25);
    EXPECT_DOUBLE_EQ(source.GetMeanCurvature(), 15);
}

TEST_F(AnpWindowTest, LargestAnpAndPsiAtTheSetSpeed)
{
    const VSituation& way = CurrentSituation();
    VAnpWindow window;
    // Without records the peaks are zero and nothing is thrown, unlike the coordinates.
    EXPECT_EQ(window.GetMaxAnp(SPEED_PASSENGER, way).anp, 0);
    EXPECT_EQ(window.GetMaxPsi(SPEED_PASSENGER, way).psi, 0);

    // A curvature ramp from 0 to 100 over [100, 140] at 120 km/h with 20 mm of level: the anp
    // peaks at the end of the ramp, the psi is that of the ramp.
    for (double x = 100; x <= 140; x += 0.25)
        window.Add(Frame(x, 40, static_cast<float>((x - 100) * 2.5)));
    const VAnpPeak peak = window.GetMaxAnp(SPEED_PASSENGER, way);
    EXPECT_EQ(peak.coordinate, 140);
    // The peak is rounded to two decimals, so the expected value is rounded the same way before
    // comparing.
    EXPECT_DOUBLE_EQ(peak.anp, RoundTo(CalcAnp(120, 100, 20), 2));

    const VPsiRecord psi = window.GetMaxPsi(SPEED_PASSENGER, way);
    EXPECT_GT(psi.psi, 0);
    // Change of anp per metre over the 40 m ramp. The level is the same at both ends, so only the
    // curvature contributes.
    const double slope = (CalcAnp(120, 100, 20) - CalcAnp(120, 0, 20)) / 40;
    // The tolerance is just over one step of the second decimal.
    EXPECT_NEAR(psi.psi, std::fabs(CalcPsi(120, 0, slope, 0, 1)), 0.011);
}
