#include "calclib/pipeline/weardetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// A stretch of wear on both rails' working faces over [from, to] (both ends inclusive).
struct VWearStretch
{
    double from;
    double to;
    float value;
    bool corrupt = false;
};

// Km 14 of the test way (60/60 km/h) with a left curve of 600 m over [2020, 2240]: under "ГН-617"
// wear above 15 up to 20 mm breaks no rule there and above 20 mm breaks the upper band; under
// "УТН-436/р" the norm is 20 mm. The working-face wear is 0 outside the stretches.
VFrameStream MakeWearStream(const std::vector<VWearStretch>& stretches)
{
    VFrameStreamSpec spec;
    spec.start = 2000;
    spec.length = 250;
    spec.curves.push_back(VSyntheticCurve{2020, 20, 180, 20, -600, 100, 0});
    spec.markCurves = true;
    VFrameStream stream = MakeFrameStream(spec);
    for (const VFramePtr& frame : stream.frames)
    {
        float value = 0;
        bool corrupt = false;
        for (const VWearStretch& s : stretches)
            if (frame->absCoord >= s.from && frame->absCoord <= s.to)
            {
                value = s.value;
                corrupt = s.corrupt;
            }
        for (std::size_t channel : {8, 9})
            frame->ppr.Channel(channel).Set(value, corrupt);
    }
    return stream;
}

// Feeds the frames as a chain does, then the end-of-data transfer; what left, in order.
std::vector<VOverstepPtr> Detect(const std::vector<VFramePtr>& frames)
{
    VWearOverstepDetector detector;
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    detector.End();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

struct VExpectedRun
{
    double start;
    double end;
};

void ExpectRuns(const std::vector<VOverstepPtr>& out, const std::vector<VExpectedRun>& expected)
{
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i]->GetType() & 0xFFFF, VWearOverstep::TYPE);
        EXPECT_NEAR(out[i]->GetStart(), expected[i].start, 1);
        EXPECT_NEAR(out[i]->GetEnd(), expected[i].end, 1);
    }
}

using WearDetectorTest = VDetectorTest;

} // namespace

TEST_F(WearDetectorTest, PlantedStretches)
{
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        std::vector<VWearStretch> stretches;
        std::vector<VExpectedRun> runs;
    };
    const std::vector<VCase> cases{
        {"16 mm, no rule broken: display run", GN617, {{2100, 2120, 16}}, {{2100, 2120}}},
        {"exactly 15 mm: nothing", GN617, {{2100, 2120, 15}}, {}},
        {"under ГН-515 the rule never holds: display run", GN515, {{2100, 2120, 30}}, {{2100, 2120}}},
        {"above the limit: limit run only", GN617, {{2100, 2120, 21}}, {{2100, 2120}}},
        // The display runs around the limit run end and begin at its ends.
        {"display runs around a limit run", GN617, {{2090, 2130, 16}, {2100, 2120, 21}},
         {{2090, 2100}, {2100, 2120}, {2120, 2130}}},
        {"a straight frame ends the run", GN617, {{2200, 2250, 16}}, {{2200, 2240}}},
        {"a flagged sample drops the run", GN617, {{2100, 2120, 16}, {2110, 2110, 16, true}}, {}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        ExpectRuns(Detect(MakeWearStream(c.stretches).frames), c.runs);
    }
}

TEST_F(WearDetectorTest, MinimumLengths)
{
    // Limit runs (21 mm) need 5 m under "УТН-436/р"; display runs (16 mm) as well unless
    // SHOW_WEAR_OVER_15MM is "Да". A length is rounded to whole metres.
    struct VCase
    {
        const wchar_t* instruction;
        const wchar_t* showOver15;
        float value;
        double length;
        bool reported;
    };
    const std::vector<VCase> cases{
        {UTN436, L"Нет", 21, 4.25, false}, {UTN436, L"Нет", 21, 4.5, true}, {UTN436, L"Да", 21, 4.25, false},
        {UTN436, L"Нет", 16, 4.25, false}, {UTN436, L"Нет", 16, 5, true},   {UTN436, L"Да", 16, 0.25, true},
        {GN617, L"Нет", 21, 0.25, true},   {GN617, L"Нет", 16, 0.25, true}, {GN515, L"Нет", 16, 0.25, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const VCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        const VNormOptions options(c.instruction);
        const VScopedDetectOption show(L"SHOW_WEAR_OVER_15MM", c.showOver15);
        const std::vector<VOverstepPtr> out = Detect(MakeWearStream({{2100, 2100 + c.length, c.value}}).frames);
        EXPECT_EQ(out.size(), c.reported ? 1u : 0u);
    }
}

TEST_F(WearDetectorTest, LastRunOfTheDataLeavesAtTheEndOfDataTransfer)
{
    // The curve runs on past the data; the run open at the last frame is finished by the flush of
    // the end-of-data transfer.
    const VNormOptions options(GN617);
    VFrameStream stream = MakeWearStream({{2150, 2250, 16}});
    for (const VFramePtr& frame : stream.frames)
        frame->marks.curveSide = -1;
    ExpectRuns(Detect(stream.frames), {{2150, 2250}});
}

TEST_F(WearDetectorTest, DisplayThresholdFromDebugFile)
{
    const VNormOptions options(GN617);
    ExpectWithDebugOptions("WEAR_DISPLAY_RANGE_TEST", "DISPLAY_WEAR_RANGE = 12\n", [] {
        const VNormOptions childOptions(GN617);
        ExpectRuns(Detect(MakeWearStream({{2100, 2120, 13}}).frames), {{2100, 2120}});
        ExpectRuns(Detect(MakeWearStream({{2100, 2120, 12}}).frames), {});
    });
}

TEST_F(WearDetectorTest, UntakenOverstepsAreReported)
{
    const VNormOptions options(GN617);
    const VDebugLogCapture log;
    {
        VWearOverstepDetector detector;
        for (const VFramePtr& frame : MakeWearStream({{2100, 2120, 16}}).frames)
            detector.Put(frame);
        ASSERT_TRUE(detector.Ready());
    }
    EXPECT_TRUE(log.Contains(L"VWearOverstepDetector: Необработанные данные..."));
    const VDebugLogCapture quiet;
    {
        VWearOverstepDetector detector;
        for (const VFramePtr& frame : MakeWearStream({{2100, 2120, 16}}).frames)
            detector.Put(frame);
        TakeAll<VOverstepPtr>(detector);
    }
    EXPECT_FALSE(quiet.Contains(L"VWearOverstepDetector: Необработанные данные..."));
}
