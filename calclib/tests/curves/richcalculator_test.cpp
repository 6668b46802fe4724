#include "calclib/curves/richcalculator.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/framestream.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Frames every 0.25 m, as the car writes them: the arms of 17.4 m and 4.1 m end between frames.
constexpr double FRAME_STEP = 0.25;
// The plan is drawn finer than the frames lie, with points at exactly both arms of the
// measuring chord, so that its versines do not depend on the frames.
constexpr int PLAN_POINTS_PER_FRAME = 10;
constexpr double LAG = 27.4;
constexpr double NO_RESULT = 2 * LAG + 1;

// A track plan drawn from its curvature (1/m), turning clockwise for a positive one, and the
// versines (mm, positive towards the outside of a clockwise turn) of chords laid on it.
class VTestPlan
{
public:
    VTestPlan(double length, const std::function<double(double)>& curvature)
    {
        const double ds = FRAME_STEP / PLAN_POINTS_PER_FRAME;
        double angle = 0;
        for (double s = 0; s <= length + 1e-9; s += ds)
        {
            x.push_back(x.empty() ? 0 : x.back() + std::cos(angle) * ds);
            y.push_back(y.empty() ? 0 : y.back() - std::sin(angle) * ds);
            angle += curvature(s) * ds;
        }
    }

    std::size_t FrameCount() const { return (x.size() - 1) / PLAN_POINTS_PER_FRAME + 1; }

    // The versine at a frame of the chord reaching behind metres back and ahead metres forward;
    // 0 where the chord leaves the plan.
    double Versine(std::size_t frame, double behind, double ahead) const
    {
        const long i = long(frame) * PLAN_POINTS_PER_FRAME;
        const long k = i - std::lround(behind / FRAME_STEP * PLAN_POINTS_PER_FRAME);
        const long l = i + std::lround(ahead / FRAME_STEP * PLAN_POINTS_PER_FRAME);
        if (k < 0 || l >= long(x.size()))
            return 0;
        const double cross = (x[l] - x[k]) * (y[i] - y[k]) - (y[l] - y[k]) * (x[i] - x[k]);
        return 1000 * cross / std::hypot(x[l] - x[k], y[l] - y[k]);
    }

private:
    std::vector<double> x;
    std::vector<double> y;
};

using VFrames = std::vector<boost::shared_ptr<VLiveParameter>>;

// Frames from the start coordinate on with the alignment values of both rails and a curvature
// that nothing should read.
VFrames MakeFrames(const std::vector<double>& left, const std::vector<double>& right, float speed = 60)
{
    VFrames frames;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = 100000 + FRAME_STEP * double(i);
        frame->speed = speed;
        frame->richLeft.Set(float(left[i]), false);
        frame->richRight.Set(float(right[i]), false);
        frame->curv.Set(-1000, true);
        frames.push_back(frame);
    }
    return frames;
}

// The measured versines of a plan on the car's chord (17.4 m towards the earlier frames).
std::vector<double> Measured(const VTestPlan& plan, double behind = 17.4, double ahead = 4.1)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < plan.FrameCount(); ++i)
        values.push_back(plan.Versine(i, behind, ahead));
    return values;
}

// Drives the frames through a new stage as a chain does and returns them in the order they left.
VFrames PassThrough(const VFrames& frames)
{
    VRichCalculator calculator;
    return PassFrames(calculator, frames);
}

// Whether a frame lies far enough from both ends of the ride to get a result.
bool Computed(const VFrames& frames, std::size_t i)
{
    const double first = frames.front()->absCoord;
    const double last = frames.back()->absCoord;
    return frames[i]->absCoord - first >= NO_RESULT && last - frames[i]->absCoord >= NO_RESULT;
}

class VRichCalculatorTest : public VTestFolder
{
};

} // namespace

// Every frame leaves in order. Frames within 2 * lag + 1 m of either end keep their measured
// values flagged corrupt; a ride too short for both margins gets no result at all.
TEST_F(VRichCalculatorTest, FramesNearTheEndsKeepTheirValuesFlagged)
{
    EXPECT_DOUBLE_EQ(VRichCalculator().GetLag(), LAG);
    for (const double length : {110.0, 111.5, 600.0, 2000.0})
    {
        const std::size_t count = std::size_t(length / FRAME_STEP) + 1;
        std::vector<double> left(count), right(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            left[i] = 7 + double(i % 3);
            right[i] = -3;
        }
        const VFrames frames = MakeFrames(left, right);
        const VFrames output = PassThrough(frames);
        ASSERT_EQ(output, frames) << length;
        std::size_t computed = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const bool inside = Computed(frames, i);
            computed += inside ? 1 : 0;
            EXPECT_EQ(frames[i]->richLeft.IsCorrupt(), !inside) << length << " " << i;
            EXPECT_EQ(frames[i]->richRight.IsCorrupt(), !inside) << length << " " << i;
            if (!inside)
            {
                EXPECT_EQ(frames[i]->richLeft.GetValue(), float(left[i])) << length << " " << i;
                EXPECT_EQ(frames[i]->richRight.GetValue(), float(right[i])) << length << " " << i;
            }
        }
        EXPECT_EQ(computed != 0, length > 2 * NO_RESULT) << length;
    }
}

// On a straight every result is 0 and each computation ends after its first iteration.
TEST_F(VRichCalculatorTest, StraightGivesZeroInOneIteration)
{
    const std::size_t count = 4000;
    const VFrames frames = MakeFrames(std::vector<double>(count, 0), std::vector<double>(count, 0));
    {
        VRichCalculator calculator;
        for (const auto& frame : frames)
            calculator.Put(frame);
        calculator.Flush();
        EXPECT_EQ(calculator.GetStatisticsText(),
                  L"Статистика числа итераций при пересчете рихтовок: макс. 1,  мин. 1, мед. 1");
        while (!calculator.Empty())
            calculator.Pop();
    }
    EXPECT_TRUE(Logged(L"Статистика числа итераций при пересчете рихтовок: макс. 1,  мин. 1, мед. 1"));
    EXPECT_FALSE(Logged(L"Необработанные данные"));
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!Computed(frames, i))
            continue;
        EXPECT_EQ(frames[i]->richLeft.GetValue(), 0) << i;
        EXPECT_EQ(frames[i]->richRight.GetValue(), 0) << i;
    }
}

// A stage that computed nothing reports the extreme values, and what it still holds is logged.
TEST_F(VRichCalculatorTest, StatisticsAndLeftoversAreLogged)
{
    {
        VRichCalculator calculator;
        calculator.Put(MakeFrames({1}, {1}).front());
    }
    EXPECT_TRUE(Logged(L"VRichCalculator: Необработанные данные на входе..."));
    EXPECT_TRUE(Logged(L"макс. 0,  мин. 18446744073709551615, мед. 0"));
    {
        VRichCalculator calculator;
        calculator.Put(MakeFrames({1}, {1}).front());
        calculator.Flush();
    }
    EXPECT_TRUE(Logged(L"VRichCalculator: Необработанные данные на выходе..."));
}

// A ride along a circle of radius 600 m gives the symmetric 10 + 10 m versine 50000 / R on both
// rails wherever a result is computed, the curvature of a frame standing in for a corrupt
// alignment whatever the curvature's own flag.
TEST_F(VRichCalculatorTest, CircleGivesTheSymmetricVersine)
{
    constexpr double radius = 600;
    const VTestPlan plan(1500, [](double) { return 1 / radius; });
    const std::vector<double> measured = Measured(plan);
    const VFrames frames = MakeFrames(measured, measured);
    for (std::size_t i = 0; i < frames.size(); i += 7)
    {
        frames[i]->richLeft.Set(-400, true);
        frames[i]->curv.Set(float(50000 / radius), i % 2 == 0);
    }
    PassThrough(frames);
    std::size_t computed = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        if (!Computed(frames, i))
            continue;
        ++computed;
        EXPECT_NEAR(frames[i]->richLeft.GetValue(), 50000 / radius, 50000 / radius / 100) << i;
        EXPECT_NEAR(frames[i]->richRight.GetValue(), 50000 / radius, 50000 / radius / 100) << i;
        EXPECT_FALSE(frames[i]->richLeft.IsCorrupt()) << i;
    }
    EXPECT_GT(computed, frames.size() / 2);
}

// Along a transition the measuring chord's long arm decides the measured versines. A ride run
// backwards (its first frame with a negative speed) has the long arm towards the later frames;
// read with the arms swapped its results follow the plan's symmetric versines closer than read
// with the arms of a forward ride.
TEST_F(VRichCalculatorTest, BackwardRideSwapsTheArms)
{
    // A 100 m transition into a circle of 300 m, run from the circle back to the straight.
    const VTestPlan plan(600, [](double s) { return std::clamp((s - 200) / 100, 0.0, 1.0) / 300; });
    const std::vector<double> measured = Measured(plan);
    const std::vector<double> reversed(measured.rbegin(), measured.rend());
    double error[2] = {0, 0};
    for (const bool swapped : {true, false})
    {
        const VFrames frames = MakeFrames(reversed, reversed, swapped ? -60 : 60);
        // Only the first frame's direction counts.
        frames[1]->speed = swapped ? 60 : -60;
        PassThrough(frames);
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            if (Computed(frames, i))
                error[swapped] += std::fabs(frames[i]->richLeft.GetValue() - plan.Versine(frames.size() - 1 - i, 10, 10));
        }
    }
    EXPECT_LT(error[1] * 1.3, error[0]);
}
