/*
 * Feeds artificial frames through VMeanCalculator and compares the derived channels it writes with
 * means found another way: by a formula, by a direct sum, or from the same data run backwards. The
 * stage writes into the frames it was given, so a test can read results through its own pointers
 * as well as from the output. A table of mean channels gives the source and window of each, and
 * the long comparisons walk through it. Tests that compute means install a situation first,
 * because some windows take their width from the speed at the frame's coordinate.
 */
#include "calclib/pipeline/meancalculator.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// Sets every averaged and copied channel of frame `k` at coordinate `x`.
using VFill = std::function<void(VLiveParameter&, std::size_t k, double x)>;

// Each coordinate is computed from the index, not added up, so rounding does not build up along
// the stream. The fill runs after the coordinates are set, and a negative step gives a car moving
// towards lower coordinates.
std::vector<VFramePtr> MakeStream(std::size_t count, double first, double step, const VFill& fill)
{
    std::vector<VFramePtr> frames;
    for (std::size_t k = 0; k < count; ++k)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = first + step * static_cast<double>(k);
        frame->coord = frame->absCoord;
        fill(*frame, k, frame->absCoord);
        frames.push_back(frame);
    }
    return frames;
}

// Feeds the frames as a chain does and returns what left, in order.
std::vector<VFramePtr> PassThrough(const std::vector<VFramePtr>& frames)
{
    VMeanCalculator stage;
    return PassFrames(stage, frames);
}

// Gives every source channel the same value and flag. A test that needs its own values in some
// channels must set them after this call, or they are overwritten. Derived channel 13 is an input
// here: it is the source of the mean in channel 14.
void SetAll(VLiveParameter& f, float value, bool corrupt = false)
{
    for (VLiveChannelValue* channel : {&f.curv, &f.level, &f.richLeft, &f.richRight, &f.width, &f.widthFront,
                                       &f.widthBack, &f.ppr.Channel(1), &f.wearLeft, &f.wearRight,
                                       &f.ppr.Channel(2), &f.ppr.Channel(3), &f.Derived(13)})
        channel->Set(value, corrupt);
}

// Mean channels: derived number, its measured source, the nominal half of its window (0: the
// situation's base of the highest speed, -1: of the base speed) and whether a cut window counts.
struct VMeanSpec
{
    std::size_t target;
    std::function<const VLiveChannelValue&(const VLiveParameter&)> source;
    double nominal;
    // When set, a mean whose half window falls below half of the nominal one is marked corrupt.
    // When not set, a narrow window is accepted, down to the frame alone.
    bool cutCounts;
};

// Channels 25 to 28 are missing because they are copies of measured channels, not means; the test
// without speeds compares them. A mean channel added to the stage needs a row here to be covered
// by the two long comparisons.
const std::vector<VMeanSpec>& MeanSpecs()
{
    // Each lambda spells out its reference return type. Without it the lambda would return a copy,
    // and the std::function would hand back a reference to a temporary that is already gone.
    static const std::vector<VMeanSpec> specs{
        {5, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.curv; }, 15, false},
        {8, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.level; }, 15, false},
        {6, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.richLeft; }, 15, false},
        {7, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.richRight; }, 15, false},
        {16, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.level; }, 0, true},
        {17, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.curv; }, -1, true},
        {18, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.level; }, -1, true},
        {19, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.richLeft; }, -1, true},
        {20, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.richRight; }, -1, true},
        {21, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.curv; }, 0, true},
        {22, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.level; }, 0, true},
        {23, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.richLeft; }, 0, true},
        {24, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.richRight; }, 0, true},
        {14, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.Derived(13); }, 30, false},
        {9, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.width; }, 5, false},
        {10, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.widthFront; }, 5, false},
        {11, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.widthBack; }, 5, false},
        {12, [](const VLiveParameter& f) -> const VLiveChannelValue& { return f.ppr.Channel(1); }, 5, false},
    };
    return specs;
}

} // namespace

TEST(MeanCalculator, FramesAreComputedAndReleasedEightyMetresOn)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const std::vector<VFramePtr> frames =
        MakeStream(200, 0, 1, [](VLiveParameter& f, std::size_t, double x) { SetAll(f, float(x)); });
    const std::size_t records = VLog::Instance().GetRecordCount();
    {
        VMeanCalculator stage;
        for (std::size_t k = 0; k <= 162; ++k)
        {
            // Frame 0 gets its means at k = 81, the first frame more than 80 m ahead of it. It is
            // still kept as history for later windows, until k = 162: then frame 81 is computed,
            // and frame 0 lies more than 80 m behind it.
            stage.Put(frames[k]);
            EXPECT_EQ(frames[0]->meansWritten != 0, k >= 81) << k;
            EXPECT_EQ(stage.Ready(), k >= 162) << k;
        }
        EXPECT_EQ(stage.Front(), frames[0]);
        stage.Pop();
        EXPECT_FALSE(stage.Ready());
        // The newest frame is 162, so frame 81 has 81 m ahead of it and is done, while frame 82
        // has exactly 80 m and still waits.
        EXPECT_EQ(frames[81]->meansWritten, 1);
        EXPECT_EQ(frames[82]->meansWritten, 0);
        stage.Flush();
        EXPECT_FALSE(stage.Empty());
    }
    // Frames left unread go without a message.
    EXPECT_EQ(VLog::Instance().GetRecordCount(), records);
}

TEST(MeanCalculator, WindowsWidenFromTheEndsOfTheData)
{
    // With the level 10 + k² at k metres the mean over ±h is 10 + k² + h(h + 1) / 3, so each mean
    // tells its window; the first frame, at coordinate 0, gets its own values.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const std::size_t count = 300;
    const std::size_t corruptAt = 100;
    const std::vector<VFramePtr> frames = MakeStream(count, 0, 1, [&](VLiveParameter& f, std::size_t k, double) {
        SetAll(f, 7);
        f.level.Set(float(10 + k * k), k == corruptAt);
    });
    const std::vector<VFramePtr> out = PassThrough(frames);
    ASSERT_EQ(out, frames);
    for (std::size_t k = 0; k < count; ++k)
    {
        // The window stays symmetric, so the nearer end of the data cuts both sides. At k = 3 the
        // half is 3: the levels 10, 11, 14, 19, 26, 35 and 46 add up to 161 and give 23, which is
        // 10 + 9 + 3 * 4 / 3.
        const double h = double(std::min({k, std::size_t(15), count - 1 - k}));
        const VLiveChannelValue& mean = out[k]->Derived(8);
        EXPECT_NEAR(mean.GetValue(), double(10 + k * k) + h * (h + 1) / 3, 0.01) << k;
        // The bad frame 100 marks the means of frames 85 to 115, whose windows reach it. Its value
        // still takes part in the sum: the formula above holds for those frames too.
        EXPECT_EQ(mean.IsCorrupt(), k + 15 >= corruptAt && k <= corruptAt + 15) << k;
        EXPECT_EQ(out[k]->Derived(5).GetValue(), 7) << k;
        EXPECT_FALSE(out[k]->Derived(5).IsCorrupt()) << k;
        EXPECT_EQ(out[k]->meansWritten, 1) << k;
    }
    EXPECT_EQ(out[0]->Derived(8).GetValue(), 10);
}

TEST(MeanCalculator, AnUnbalancedAccelerationWindowCutBelowHalfIsCorrupt)
{
    // Speed 120 at [0, 1000): a base of 50 m, half 25; from 100 m on no frame lies behind.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const std::vector<VFramePtr> out =
        PassThrough(MakeStream(200, 100, 1, [](VLiveParameter& f, std::size_t, double) { SetAll(f, 3); }));
    for (std::size_t k = 0; k < 60; ++k)
    {
        // The half window is cut to the k metres behind the frame and must reach 12.5 m, half of
        // 25. At k = 12 it is too short, at k = 13 it is enough. The value is 3 either way, since
        // the cut changes only the flag.
        const bool cut = k <= 12;
        for (const std::size_t target : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u})
        {
            EXPECT_EQ(out[k]->Derived(target).IsCorrupt(), cut) << k << " channel " << target;
            EXPECT_EQ(out[k]->Derived(target).GetValue(), 3) << k << " channel " << target;
        }
        // Channel 8 has a cut window here as well, but its flag ignores the cut.
        EXPECT_FALSE(out[k]->Derived(8).IsCorrupt()) << k;
    }
}

TEST(MeanCalculator, WithoutSpeedsTheHighestSpeedMeansKeepTheCopies)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeKms())};
    // Makes sure the situation really lacks speeds; with them the channels 21 to 24 would hold
    // means and the comparison below would test something else.
    ASSERT_FALSE(CurrentSituation().HasSpeeds());
    const std::vector<VFramePtr> out = PassThrough(MakeStream(120, 0, 1, [](VLiveParameter& f, std::size_t k, double) {
        SetAll(f, float(k % 7), k % 5 == 0);
        f.wearLeft.Set(float(k), false);
    }));
    for (std::size_t k = 0; k < out.size(); ++k)
    {
        // The source changes from frame to frame and is corrupt in every fifth, so a mean written
        // over a copy would show in the value or in the flag. The left wear counts on with k while
        // the right one repeats every seven frames, which tells the two apart from k = 7 on.
        const VLiveParameter& f = *out[k];
        const std::vector<std::pair<std::size_t, const VLiveChannelValue*>> copies{
            {21, &f.curv}, {22, &f.level}, {23, &f.richLeft}, {24, &f.richRight},
            {25, &f.wearLeft}, {26, &f.wearRight}, {27, &f.ppr.Channel(2)}, {28, &f.ppr.Channel(3)}};
        for (const auto& [target, source] : copies)
        {
            EXPECT_EQ(f.Derived(target).GetValue(), source->GetValue()) << k << " channel " << target;
            EXPECT_EQ(f.Derived(target).IsCorrupt(), source->IsCorrupt()) << k << " channel " << target;
        }
        // The base-speed means are computed all the same.
        EXPECT_TRUE(f.Derived(18).IsCorrupt()) << k;
    }
}

TEST(MeanCalculator, DecreasingCoordinatesGiveTheSameMeans)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    // The stream covers 900 to 1899.75 m and so crosses 1000 m, where the stretch of speed 120
    // ends. A step of 0.25 is exact in binary, so both directions give identical coordinates.
    const std::size_t count = 4000;
    const double step = 0.25;
    std::mt19937 random(34);
    std::uniform_real_distribution<float> noise(-20, 20);
    std::vector<float> values(count);
    for (float& v : values)
        v = noise(random);
    const auto fill = [&](bool reversed) {
        // The flag is captured by value because it is a parameter of the outer lambda and is gone
        // when the inner one runs. The values and the count outlive both streams, so references to
        // them are enough.
        return [&, reversed](VLiveParameter& f, std::size_t k, double) {
            // The index counts from the low end of the track in both runs. The first backward
            // frame, at 1899.75 m, takes value 3999, the same as the last forward one.
            const std::size_t i = reversed ? count - 1 - k : k;
            SetAll(f, values[i], i % 331 == 0);
        };
    };
    const std::vector<VFramePtr> forward = PassThrough(MakeStream(count, 900, step, fill(false)));
    const std::vector<VFramePtr> backward =
        PassThrough(MakeStream(count, 900 + step * double(count - 1), -step, fill(true)));
    ASSERT_EQ(forward.size(), count);
    ASSERT_EQ(backward.size(), count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const VLiveParameter& a = *forward[i];
        const VLiveParameter& b = *backward[count - 1 - i];
        ASSERT_EQ(a.absCoord, b.absCoord);
        for (const VMeanSpec& spec : MeanSpecs())
        {
            // The two runs add the same numbers in opposite order, so the results may differ by
            // rounding and are compared with a tolerance. The corrupt flags have to agree exactly.
            EXPECT_NEAR(a.Derived(spec.target).GetValue(), b.Derived(spec.target).GetValue(), 1e-4)
                << a.absCoord << " channel " << spec.target;
            EXPECT_EQ(a.Derived(spec.target).IsCorrupt(), b.Derived(spec.target).IsCorrupt())
                << a.absCoord << " channel " << spec.target;
        }
    }
}

TEST(MeanCalculator, RunningMeansAgreeWithDirectSumsOverALongStream)
{
    // 20 km at 0.25 m of large, noisy values with corrupt spots: every mean of every frame is the
    // mean over its window summed directly.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VSituation& where = CurrentSituation();
    const std::size_t count = 80000;
    const double step = 0.25;
    std::mt19937 random(20);
    std::normal_distribution<float> noise(0, 30);
    const std::vector<VFramePtr> frames = MakeStream(count, 0, step, [&](VLiveParameter& f, std::size_t k, double) {
        SetAll(f, 0);
        // A large constant under small noise makes errors of a running sum visible; channel 13
        // below goes further and climbs from 100000 to almost 140000. The corrupt spots have
        // different periods, so the flags of the channels do not coincide by chance.
        f.curv.Set(5000 + noise(random), k % 1009 == 0);
        f.level.Set(noise(random) * 4, k % 2003 == 0);
        f.richLeft.Set(noise(random), false);
        // Here the corrupt frames form a run of a hundred, 25 m long, where the other channels
        // have single ones.
        f.richRight.Set(-noise(random), k >= 40000 && k < 40100);
        f.width.Set(1520 + noise(random) / 10, false);
        f.widthFront.Set(1521 + noise(random) / 10, false);
        f.widthBack.Set(1519 + noise(random) / 10, k % 4001 == 0);
        f.ppr.Channel(1).Set(1520, false);
        f.Derived(13).Set(100000 + float(k) * 0.5f, false);
    });
    const std::vector<VFramePtr> out = PassThrough(frames);
    ASSERT_EQ(out, frames);

    const double last = frames.back()->absCoord;
    std::size_t compared = 0;
    for (std::size_t k = 0; k < count; k += 7)
    {
        const VLiveParameter& f = *out[k];
        const double x = f.absCoord;
        for (const VMeanSpec& spec : MeanSpecs())
        {
            // Turns the markers of the table into metres: 0 and -1 ask the situation at the
            // coordinate of the frame itself, so the width belongs to the middle of the window.
            const double nominal = spec.nominal > 0   ? spec.nominal
                                   : spec.nominal == 0 ? where.GetHalfAnpBase(x)
                                                       : where.GetHalfAnpBaseBySpeed(x);
            const double h = std::min({nominal, x, last - x});
            // The stream starts at 0, so a coordinate divided by the step is an index. The 1e-9
            // keeps a frame lying right on the edge from being lost to rounding. At k = 7, x =
            // 1.75 and h = 1.75, which gives first = 0 and end = 15: fifteen frames, seven on each
            // side.
            const auto first = std::size_t(std::ceil((x - h) / step - 1e-9));
            const auto end = std::size_t(std::floor((x + h) / step + 1e-9)) + 1;
            double sum = 0;
            // Only the channels that count the cut start out corrupt. For all of them one corrupt
            // source in the window is enough.
            bool corrupt = spec.cutCounts && h < nominal * 0.5;
            for (std::size_t i = first; i < end; ++i)
            {
                sum += spec.source(*frames[i]).GetValue();
                corrupt = corrupt || spec.source(*frames[i]).IsCorrupt();
            }
            const double mean = sum / double(end - first);
            // The allowed error grows with the mean: about 0.14 at 140000, but 0.0001 near zero.
            ASSERT_NEAR(f.Derived(spec.target).GetValue(), mean, 1e-6 * std::fabs(mean) + 1e-4)
                << x << " channel " << spec.target;
            ASSERT_EQ(f.Derived(spec.target).IsCorrupt(), corrupt) << x << " channel " << spec.target;
            ++compared;
        }
    }
    // With every seventh frame there are 11429 frames and 18 channels, or 205722 comparisons. The
    // check fails if the loops above ever shrink to comparing little or nothing.
    EXPECT_GT(compared, 100000u);
}

TEST(MeanCalculator, FramesOfAStandingCarAllCountAtTheirCoordinate)
{
    // The car stands twice: 40 frames at 100 m and 12 at 130.5 m, whose windows' ends fall on
    // them; the level is the frame's number, so every frame of a window shows in its mean.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    std::vector<double> xs;
    for (double x = 0; x < 100; x += 0.5)
        xs.push_back(x);
    // The loops stop short of 100 and 130.5, so these coordinates come from the two inserts alone,
    // 40 and 12 times.
    xs.insert(xs.end(), 40, 100.0);
    for (double x = 100.5; x < 130.5; x += 0.5)
        xs.push_back(x);
    xs.insert(xs.end(), 12, 130.5);
    for (double x = 131; x < 300; x += 0.5)
        xs.push_back(x);
    for (const bool reversed : {false, true})
    {
        std::vector<VFramePtr> frames;
        for (std::size_t k = 0; k < xs.size(); ++k)
        {
            auto frame = boost::make_shared<VLiveParameter>();
            // The mirrored run meets the standing frames from the other side, so each group is
            // checked at the leading and at the trailing edge of a window. Half metres are exact
            // in binary, so the edge comparisons below are exact too.
            frame->absCoord = reversed ? 300 - xs[k] : xs[k];
            SetAll(*frame, 0);
            frame->level.Set(float(k), false);
            frames.push_back(frame);
        }
        const std::vector<VFramePtr> out = PassThrough(frames);
        ASSERT_EQ(out, frames);
        const double lowest = std::min(frames.front()->absCoord, frames.back()->absCoord);
        const double highest = std::max(frames.front()->absCoord, frames.back()->absCoord);
        for (const VFramePtr& frame : out)
        {
            const double x = frame->absCoord;
            // The frame at 115 m sees 100 to 130 m: all 40 standing frames and 60 more. The next
            // one, at 115.5 m, sees 100.5 to 130.5 m: none of the 40, but all 12 of the second
            // stop.
            const double h = std::min({15.0, x - lowest, highest - x});
            double sum = 0;
            std::size_t count = 0;
            for (std::size_t k = 0; k < frames.size(); ++k)
                if (frames[k]->absCoord >= x - h && frames[k]->absCoord <= x + h)
                {
                    sum += double(k);
                    ++count;
                }
            ASSERT_NEAR(frame->Derived(8).GetValue(), sum / double(count), 1e-3) << x << (reversed ? " reversed" : "");
        }
    }
}

TEST(MeanCalculator, RefusesWindowsLongerThanTheFramesItHolds)
{
    // The stage keeps 80 m on each side of a frame, so 160 m is the widest window it can fill; 161
    // is the first whole number beyond it.
    ExpectWithDebugOptions("MEAN_BASE_TEST", "DEFAULT_MEAN_BASE = 161\n", [] {
        try
        {
            // The setting is refused by the constructor, before any frame is put. If it does not
            // throw, the next line reports the failure.
            VMeanCalculator stage;
            ADD_FAILURE() << "no exception";
        }
        catch (const VException& error)
        {
            EXPECT_EQ(error.GetMessage(), L"Недопустимая отладочная настройка");
            EXPECT_NE(error.GetDetails().find(L"DEFAULT_MEAN_BASE = 161"), std::wstring::npos);
        }
    });
}

TEST(MeanCalculator, ComputingNeedsTheSituation)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    // A situation that is installed but not loaded counts as none at all. The stage is built after
    // this, which shows that construction does not need the situation either.
    CurrentSituation().SetLoaded(false);
    VMeanCalculator stage;
    // Taking a frame in computes nothing yet.
    stage.Put(MakeStream(1, 0, 1, [](VLiveParameter& f, std::size_t, double) { SetAll(f, 1); }).front());
    // Flush has to compute the means of the one frame held, and this is where the lack of a
    // situation comes out.
    ExpectSituationNotInstalled([&] { stage.Flush(); });
}
