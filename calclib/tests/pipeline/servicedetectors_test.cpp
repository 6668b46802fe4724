/*
 * Synthetic gauge frames with a chosen mean difference and correlation are run through the zero
 * and correlation detectors, and the limits are probed from both sides. The wheel-diameter
 * detector also gets frames, but its result comes from a correction held in shared state, which
 * the tests set under its mutex. Most tests go through one helper that puts the frames, flushes,
 * ends and takes the records. The records appear only at the end of the data, so the tests check
 * both their content and that nothing comes earlier. The fixture empties the shared state after
 * each test, because a correction left there would give later tests a record they do not expect.
 */
#include "calclib/pipeline/servicedetectors.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/slopecorrection.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// Four rows of a Hadamard matrix of order 8: sequences of ±1 with mean 0 over every 8 frames, each
// orthogonal to the others.
constexpr std::array<std::array<int, 8>, 4> WALSH{{{1, -1, 1, -1, 1, -1, 1, -1},
                                                  {1, 1, -1, -1, 1, 1, -1, -1},
                                                  {1, -1, -1, 1, 1, -1, -1, 1},
                                                  {1, 1, 1, 1, -1, -1, -1, -1}}};

// The front channel of frame k: offset + the weights times the sequences. The working gauge
// (standard, by WIDTH_SOURCE) and the back channel are 1520 + weights[0] · the first sequence, so
// the front channel's correlation with it is weights[1] / |weights[1..4]| and its mean difference
// -offset.
struct VFrontChannel
{
    // In millimetres, positive when the front channel reads wider: 2.1 gives a mean difference of
    // -2.1.
    double offset = 0;
    // Element 0 scales the working gauge, elements 1 to 4 scale rows 0 to 3 in the front channel.
    // Only row 0 is common to both, so for 9, 3, 3, 1 the coefficient is 9 / sqrt(81 + 9 + 9 + 1)
    // = 0.9. The defaults make the front channel equal to the working gauge.
    std::array<double, 5> weights{1, 1, 0, 0, 0};
};

// The means and correlations are exact only when count is a multiple of 8, since the sequences
// balance over whole periods; one frame more shifts them slightly.
std::vector<VFramePtr> MakeFrames(std::size_t count, const VFrontChannel& front)
{
    VFrameStreamSpec spec;
    // The length is derived from the count because the tests depend on the exact number of frames:
    // 1000 and 1001 fall on different sides of a limit.
    spec.length = double(count) * frameStreamStep;
    std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        const auto walsh = [k](std::size_t row) { return WALSH[row][k % 8]; };
        const double working = 1520 + front.weights[0] * walsh(0);
        double value = 1520 + front.offset;
        // The weight index is one ahead of the row because weights[0] belongs to the working
        // gauge.
        for (std::size_t row = 0; row < WALSH.size(); ++row)
            value += front.weights[row + 1] * walsh(row);
        StreamChannel(*frames[k], VStreamChannel::WIDTH).Set(static_cast<float>(working), false);
        StreamChannel(*frames[k], VStreamChannel::WIDTH_BACK).Set(static_cast<float>(working), false);
        // Near 1520 neighbouring floats are about 0.00012 apart, so whole millimetres are stored
        // exactly, while an offset such as 2.1 is rounded by up to 0.00006. The tolerance of 1e-4
        // on the zero value covers that.
        StreamChannel(*frames[k], VStreamChannel::WIDTH_FRONT).Set(static_cast<float>(value), false);
    }
    return frames;
}

// Takes the detector by reference so that the caller can still ask it for its last coordinate
// afterwards. It also asserts that neither Put nor Flush yields a record: the whole result must
// come from End.
template <class Detector>
std::vector<VOverstepPtr> Detect(Detector& detector, const std::vector<VFramePtr>& frames)
{
    for (const VFramePtr& frame : frames)
    {
        detector.Put(frame);
        EXPECT_FALSE(detector.Ready());
    }
    detector.Flush();
    EXPECT_TRUE(detector.Empty());
    detector.End();
    return TakeAll<VOverstepPtr>(detector);
}

class ServiceDetectorsTest : public testing::Test
{
protected:
    // The state outlives the fixture, so the reset takes the same mutex as every other access
    // here.
    void TearDown() override
    {
        const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
        GetWheelDiameterState() = VWayMarkerCorrection();
    }

    const VNormOptions options{L"ГН-617"};
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VScopedDetectOption source{L"WIDTH_SOURCE", L"стандарт"};
};

} // namespace

TEST_F(ServiceDetectorsTest, ZeroOfTheGaugeChannels)
{
    // The standard and back channels follow the working gauge (differences 0); the rail-profile
    // channel is corrupt. Only the front channel, off by the offset, can give "ноль ШК спереди".
    struct VCase
    {
        const char* what;
        std::size_t frames;
        double offset;
        bool expected;
    };
    // The count must exceed 1000 and the size of the mean must exceed 2; a value equal to either
    // limit gives no record. The last case shows that the sign does not matter.
    const std::vector<VCase> cases{
        {"1000 differences of 3", 1000, -3.0, false},
        {"1001 differences of 3", 1001, -3.0, true},
        {"mean exactly 2", 1001, -2.0, false},
        {"mean -2.1", 1001, 2.1, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VDebugLogCapture log;
        VWidthZeroDetector detector;
        // With all weights zero both channels are constant, so every difference equals -offset and
        // the mean has no scatter.
        const std::vector<VOverstepPtr> out = Detect(detector, MakeFrames(c.frames, {c.offset, {0, 0, 0, 0, 0}}));
        ASSERT_EQ(out.size(), c.expected ? 1u : 0u);
        if (!c.expected)
            continue;
        // Only the low 16 bits of the type are compared.
        EXPECT_EQ(out[0]->GetType() & 0xFFFF, 10029u);
        const auto* zero = dynamic_cast<const VWidthZeroOverstep*>(out[0].get());
        ASSERT_NE(zero, nullptr);
        EXPECT_NEAR(zero->GetZeroValue(), -c.offset, 1e-4);
        EXPECT_EQ(out[0]->GetAbsCoord(), detector.GetLastCoord());
        // A record goes with exactly one warning, whose text is the record's own description.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{out[0]->GetDescription()});
    }
}

TEST_F(ServiceDetectorsTest, CorrelationOfTheGaugeChannels)
{
    // Weights 1, 1, 1, 1 give 1/2 exactly, 9, 3, 3, 1 give 9/10; a constant front channel has no
    // variance and a coefficient that is not a number.
    struct VCase
    {
        const char* what;
        std::size_t frames;
        std::array<double, 5> weights;
        bool expected;
    };
    // More than 10000 pairs are needed and the coefficient must be below 0.9. The case at the
    // limit uses 10008 = 8 · 1251 frames, whole periods, so that no odd frame moves it off 0.9.
    // Without variance the division is 0/0, and a comparison with NaN must not produce a record.
    const std::vector<VCase> cases{
        {"10000 pairs of 0.5", 10000, {1, 1, 1, 1, 1}, false},
        {"10001 pairs of 0.5", 10001, {1, 1, 1, 1, 1}, true},
        {"exactly 0.9", 10008, {1, 9, 3, 3, 1}, false},
        {"not a number", 10001, {1, 0, 0, 0, 0}, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VDebugLogCapture log;
        VCorrelationVerificator detector;
        const std::vector<VFramePtr> frames = MakeFrames(c.frames, {0, c.weights});
        const std::vector<VOverstepPtr> out = Detect(detector, frames);
        ASSERT_EQ(out.size(), c.expected ? 1u : 0u);
        if (!c.expected)
            continue;
        EXPECT_EQ(out[0]->GetType() & 0xFFFF, 10033u);
        // Frame 10000 starts a new period, where all sequences are 1, so the coefficient is about
        // 10004 / 20005 = 0.50007 and not exactly one half.
        EXPECT_NEAR(out[0]->GetValue(), 0.5, 1e-3);
        // The record is a point at the last frame, not a stretch over the data it was computed
        // from.
        EXPECT_EQ(out[0]->GetStart(), frames.back()->absCoord);
        EXPECT_EQ(out[0]->GetEnd(), frames.back()->absCoord);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{out[0]->GetDescription()});
    }
}

TEST_F(ServiceDetectorsTest, CurvesFeedOnlyTheCorrelationAndASwitchedOffChannelIsSilent)
{
    // 10001 frames of correlation 1/2 whose front channel is 3 mm narrower on average; with all
    // but the first 1000 in a curve the zero check has too few differences.
    struct VCase
    {
        const char* what;
        bool curve;
        bool frontOn;
        std::size_t zero;
        std::size_t correlation;
    };
    const std::vector<VCase> cases{
        {"straight", false, true, 1, 1},
        {"curve", true, true, 0, 1},
        {"front switched off", false, false, 0, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Lives for one case and is set before the detectors are constructed.
        const VScopedDetectOption option(L"USE_WIDTH_FRONT", c.frontOn ? L"Да" : L"Нет");
        // On the straight the last frame has difference 3 - 3 = 0, so the mean is 30000 / 10001,
        // still well above 2.
        std::vector<VFramePtr> frames = MakeFrames(10001, {-3, {1, 1, 1, 1, 1}});
        // Frames 0 to 999 stay outside the curve: 1000 differences, one short of what the zero
        // check needs, though their mean is 3.
        if (c.curve)
            for (std::size_t k = 1000; k < frames.size(); ++k)
                frames[k]->marks.curveSide = 1;
        VWidthZeroDetector zero;
        VCorrelationVerificator correlation;
        EXPECT_EQ(Detect(zero, frames).size(), c.zero);
        EXPECT_EQ(Detect(correlation, frames).size(), c.correlation);
    }
}

TEST_F(ServiceDetectorsTest, LastCoordinate)
{
    // The zero and wheel-diameter detectors keep the first coordinate as it is, then whole metres
    // (down going on, up going back); the correlation keeps every coordinate as it is.
    struct VCase
    {
        std::vector<double> coordinates;
        double rounded;
    };
    // In the last case the way goes back, so 1233.4 goes up to 1234; the 1234.3 before it was kept
    // unrounded only because it came first.
    const std::vector<VCase> cases{
        {{1234.0}, 1234.0}, {{1234.3}, 1234.3}, {{1234.0, 1234.6}, 1234}, {{1234.0, 1233.4}, 1234}, {{1234.3, 1233.4}, 1234},
    };
    std::vector<VFramePtr> frames = MakeFrames(1, {});
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.coordinates.back());
        VWidthZeroDetector zero;
        VCorrelationVerificator correlation;
        VWheelDiameterDetector wheel;
        for (const double x : c.coordinates)
        {
            // The same frame object is moved along, so the direction can only come from a
            // coordinate the detector has copied, not from an earlier frame it still points to.
            frames[0]->absCoord = x;
            zero.Put(frames[0]);
            correlation.Put(frames[0]);
            wheel.Put(frames[0]);
        }
        EXPECT_EQ(zero.GetLastCoord(), c.rounded);
        EXPECT_EQ(wheel.GetLastCoord(), c.rounded);
        EXPECT_EQ(correlation.GetLastCoord(), c.coordinates.back());
    }
}

TEST_F(ServiceDetectorsTest, WheelDiameterFromTheSharedState)
{
    struct VCase
    {
        double slope;
        double value;
        const wchar_t* comment;
    };
    const std::vector<VFramePtr> frames = MakeFrames(40, {});
    {
        // With the state empty no record may appear, however many frames were fed.
        VWheelDiameterDetector detector;
        EXPECT_TRUE(Detect(detector, frames).empty());
    }
    // The value is the slope times 1000 to one decimal: 0.00494 gives 4.94 and is reported as 4.9.
    // A value of 5.0 is already out of the norm.
    for (const VCase& c : {VCase{0.005, 5.0, L"не в норме"}, VCase{0.00494, 4.9, L"в норме"}})
    {
        // The lock ends with the inner block, before the detector runs; std::mutex is not
        // recursive, so a detector locking it on this thread could not proceed otherwise.
        SCOPED_TRACE(c.value);
        {
            const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
            GetWheelDiameterState() = MakeSlopeCorrection(c.slope);
        }
        const VDebugLogCapture log;
        VWheelDiameterDetector detector;
        const std::vector<VOverstepPtr> out = Detect(detector, frames);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0]->GetType() & 0xFFFF, 10038u);
        EXPECT_NEAR(out[0]->GetValue(), c.value, 1e-9);
        EXPECT_EQ(out[0]->GetCommentText(), c.comment);
        EXPECT_EQ(out[0]->GetAbsCoord(), detector.GetLastCoord());
        // Unlike the other two detectors, this one logs nothing along with its record, even when
        // the value is out of the norm.
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(ServiceDetectorsTest, WheelDiameterStateIsReadWhileAnotherThreadBindsIt)
{
    // One thread binds a full correction into the state and empties it again, under the mutex;
    // the detector reads it meanwhile and sees either nothing or the whole correction.
    const VWayMarkerCorrection full = MakeSlopeCorrection(0.005);
    // A few frames are enough, as the value does not depend on them, and short rounds give more
    // reads while the binder is running.
    const std::vector<VFramePtr> frames = MakeFrames(4, {});
    std::atomic<bool> bound{false};
    std::thread binder([&] {
        for (int i = 0; i < 20000; ++i)
        {
            const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
            GetWheelDiameterState() = i % 2 == 0 ? full : VWayMarkerCorrection();
        }
        bound = true;
    });
    // Stops once the binder is done; the fixed bound keeps the loop finite in any case.
    for (int i = 0; i < 100000 && !bound; ++i)
    {
        VWheelDiameterDetector detector;
        const std::vector<VOverstepPtr> out = Detect(detector, frames);
        // These checks must not return early: leaving the test before the join would destroy a
        // joinable std::thread, which terminates the program.
        EXPECT_LE(out.size(), 1u);
        for (const VOverstepPtr& overstep : out)
            EXPECT_EQ(overstep->GetValue(), 5.0);
    }
    binder.join();
}

TEST_F(ServiceDetectorsTest, RecordsNobodyTookAreReportedLost)
{
    {
        const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
        GetWheelDiameterState() = MakeSlopeCorrection(0.005);
    }
    // One set of frames satisfies both gauge detectors: over 10000 pairs at about 0.5, and a mean
    // difference near 3.
    const std::vector<VFramePtr> frames = MakeFrames(10001, {-3, {1, 1, 1, 1, 1}});
    // Opened outside the inner block because the messages are expected when the detectors are
    // destroyed at its end.
    const VDebugLogCapture log;
    {
        VWidthZeroDetector zero;
        VCorrelationVerificator correlation;
        VWheelDiameterDetector wheel;
        for (const VFramePtr& frame : frames)
        {
            zero.Put(frame);
            correlation.Put(frame);
            wheel.Put(frame);
        }
        zero.End();
        correlation.End();
        wheel.End();
        // Confirms that each detector really holds a record; otherwise a missing message below
        // would prove nothing.
        ASSERT_FALSE(zero.Empty());
        ASSERT_FALSE(correlation.Empty());
        ASSERT_FALSE(wheel.Empty());
    }
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Each message must appear exactly once, whatever the order of destruction.
    for (const wchar_t* text : {L"VWidthZeroDetector: Необработанные данные...",
                                L"VCorrectionVerificator: Необработанные данные...",
                                L"VWheelDiameterDetector: Необработанные данные..."})
        EXPECT_EQ(std::count(errors.begin(), errors.end(), text), 1) << text;
}
