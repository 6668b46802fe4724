/*
 * Checks the rating of pickets by their share of corrupt frames. The detector is a template over
 * an extractor, which picks the channel, and is given the type its oversteps carry and a threshold
 * in percent. A picket is rated when the frames move on to another one, and the picket the frames
 * end in only at Flush, so the tests take output both during the data and after it. The log is
 * checked too, for the line each report writes and for the error about unread records.
 */
#include "calclib/pipeline/pkcorruptstage.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// The frames of a stream one metre apart (every fourth), the gauge corrupt over the ranges.
std::vector<VFramePtr> MetreFrames(double start, double length, const std::vector<std::pair<double, double>>& corrupt,
                                   bool descending = false)
{
    VFrameStreamSpec spec;
    spec.start = start;
    spec.length = length;
    spec.descending = descending;
    // The ranges include both ends: 100 to 124 makes 25 whole metres, 100 to 125 makes 26.
    for (const auto& [from, to] : corrupt)
        spec.corrupt.push_back({VStreamChannel::WIDTH, from, to});
    const std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    std::vector<VFramePtr> metres;
    // Frames lie every 0.25 m, and those at whole metres are kept. A full picket then has 100
    // frames, so a count of corrupt frames is also its percentage. Quarters of a metre are exact
    // in binary, which is why the comparison with floor works.
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(metres),
                 [](const VFramePtr& frame) { return frame->absCoord == std::floor(frame->absCoord); });
    return metres;
}

class PkCorruptStageTest : public testing::Test
{
protected:
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VNormOptions options{GN515};
    // The gauge detector reads the standard channel.
    VScopedDetectOption gaugeSource{L"WIDTH_SOURCE", L"стандарт"};
};

} // namespace

TEST_F(PkCorruptStageTest, PicketsAboveTheThreshold)
{
    // Km 12 has pickets of 100 m; the direction ends at 2500. The frames run over [50, 250), so
    // picket 2 [100, 200) holds 100 of them and closes when the frames reach picket 3.
    struct VCase
    {
        std::string what;
        double start;
        std::vector<std::pair<double, double>> corrupt;
        std::vector<double> values;
    };
    // The threshold is strict: 25 of 100 gives nothing, 26 gives the value 26. With everything
    // corrupt, pickets 1 and 3 hold only 50 frames each and still give 100, so the share is of the
    // frames seen, not of the picket's length. In the last case only the stretch before 2500 gives
    // a value.
    const std::vector<VCase> cases{
        {"25 of 100", 50, {{100, 124}}, {}},
        {"26 of 100", 50, {{100, 125}}, {26}},
        {"every picket", 50, {{50, 249}}, {100, 100, 100}},
        {"picket leaving the direction", 2450, {{2450, 2649}}, {100}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VPkCorruptFrameDetector<VWidthExtractor> detector(VWidthExtractor{}, 23, 25.0);
        std::vector<double> values;
        for (const VFramePtr& frame : MetreFrames(c.start, 200, c.corrupt))
        {
            detector.Put(frame);
            for (; detector.Ready(); detector.Pop())
                values.push_back(detector.Front()->GetValue());
        }
        // Flush closes the picket the frames end in; the loop then runs until Empty, to take all
        // that is left.
        for (detector.Flush(); !detector.Empty(); detector.Pop())
            values.push_back(detector.Front()->GetValue());
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(PkCorruptStageTest, CrossoverFlagDoesNotCount)
{
    VPkCorruptFrameDetector<VWidthExtractor> detector(VWidthExtractor{}, 23, 25.0);
    for (const VFramePtr& frame : MetreFrames(100, 100, {}))
    {
        // All 100 frames carry the flag while their gauge is good. Were the flag counted as
        // corruption, the picket would be reported with 100.
        frame->onCrossover = 1;
        detector.Put(frame);
    }
    detector.Flush();
    EXPECT_TRUE(detector.Empty());
}

TEST_F(PkCorruptStageTest, ReturningToAPicketRatesItAgain)
{
    // Up over pickets 2 and 3 and back: picket 2 is rated when the frames reach picket 3 and
    // again at the end; picket 3 once, as the frames stay on it when they turn.
    VPkCorruptFrameDetector<VWidthExtractor> detector(VWidthExtractor{}, 23, 25.0);
    // Each way covers 50 frames of picket 2, all corrupt, and 50 good ones of picket 3. Picket 2
    // is thus reported twice with 100, and picket 3 is rated without giving an overstep, so two
    // come out, not three.
    std::vector<VFramePtr> frames = MetreFrames(150, 100, {{150, 199}});
    const std::vector<VFramePtr> back = MetreFrames(150, 100, {{150, 199}}, true);
    frames.insert(frames.end(), back.begin(), back.end());
    const VDebugLogCapture log;
    std::vector<VOverstepPtr> out;
    for (const VFramePtr& frame : frames)
    {
        detector.Put(frame);
        for (; detector.Ready(); detector.Pop())
            out.push_back(detector.Front());
    }
    for (detector.Flush(); !detector.Empty(); detector.Pop())
        out.push_back(detector.Front());
    ASSERT_EQ(out.size(), 2u);
    for (const VOverstepPtr& overstep : out)
    {
        EXPECT_EQ(overstep->GetType(), 23u);
        EXPECT_EQ(overstep->GetMText(), L"ПК2");
    }
    // Each report also writes a log line with the kilometre, picket, type and share; both visits
    // give the same one, as their frames are not added together.
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>(2, L"Сбои: км 12 пк 2 23 100"));
}

TEST_F(PkCorruptStageTest, EveryChannelAndDestruction)
{
    // Each extractor reads its own channel; a detector left with records says so, one drained
    // after its final Flush says nothing.
    const auto run = [](auto detector, VStreamChannel channel, bool drain) {
        // The detector comes in by value, so the parameter owns it and destroys it when the call
        // is over, while the caller's log is still capturing.
        VFrameStreamSpec spec;
        spec.start = 100;
        spec.length = 100;
        spec.corrupt.push_back({channel, 100, 199});
        // All the frames are used here, four a metre, and they stay within picket 2, so nothing
        // closes it before the Flush. Corruption from 100 to 199 covers 397 of the 400, far above
        // 25 percent.
        for (const VFramePtr& frame : MakeFrameStream(spec).frames)
            detector->Put(frame);
        detector->Flush();
        EXPECT_FALSE(detector->Empty());
        if (drain)
            for (; !detector->Empty(); detector->Pop())
                ;
    };
    for (const bool drain : {false, true})
    {
        const VDebugLogCapture log;
        run(std::make_unique<VPkCorruptFrameDetector<VWidthExtractor>>(VWidthExtractor{}, 23, 25.0),
            VStreamChannel::WIDTH, drain);
        // The side given to the extractor must match the corrupted channel, -1 with the left and 1
        // with the right; a mismatch would leave the detector empty and fail the check in run.
        run(std::make_unique<VPkCorruptFrameDetector<VPitExtractor>>(VPitExtractor{-1}, 24, 25.0),
            VStreamChannel::PIT_LEFT, drain);
        run(std::make_unique<VPkCorruptFrameDetector<VRichExtractor>>(VRichExtractor{1}, 27, 25.0),
            VStreamChannel::RICH_RIGHT, drain);
        run(std::make_unique<VPkCorruptFrameDetector<VLevelExtractor>>(VLevelExtractor{}, 28, 25.0),
            VStreamChannel::LEVEL, drain);
        // Four detectors left undrained give four equal errors, since the text names no channel;
        // drained ones give none.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  drain ? std::vector<std::wstring>{}
                        : std::vector<std::wstring>(4, L"VPkCorruptDetector: Необработанные данные..."));
    }
}
