#include "calclib/pipeline/diffwidthdetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/math/trackformulas.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// The plan zero-line value of a curve of the radius.
double Rich(double radius) { return CurvatureToRich(RadiusToCurvature(radius)); }

// A plan zero line of constant stretches (from, to, radius), 0 outside them.
void SetPlanCurves(const std::vector<std::tuple<double, double, double>>& stretches)
{
    std::deque<point_t> points{{0, 0}};
    for (const auto& [from, to, radius] : stretches)
    {
        points.push_back({from, Rich(radius)});
        points.push_back({to, Rich(radius)});
    }
    points.push_back({3000, 0});
    CurrentSituation().SetWorkPlanZeroLine(points);
}

// The three gauge means of a stream over [0, 200): equal, but 8 mm apart over [from, to], with
// the back channel corrupt over [corruptFrom, corruptTo] (fewer than three usable channels).
std::vector<VFramePtr> SpreadFrames(double from, double to, double corruptFrom = -1, double corruptTo = -1)
{
    VFrameStreamSpec spec;
    spec.start = 0;
    spec.length = 200;
    std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    for (const VFramePtr& frame : frames)
    {
        const double x = frame->absCoord;
        frame->Derived(9).Set(1520, false);
        frame->Derived(10).Set(x >= from && x <= to ? 1528 : 1520, false);
        frame->Derived(11).Set(1520, x >= corruptFrom && x <= corruptTo);
    }
    return frames;
}

class DiffWidthDetectorTest : public VDetectorTest
{
protected:
    VNormOptions options{GN515};
};

} // namespace

TEST_F(DiffWidthDetectorTest, RunsOfSharpCurves)
{
    struct VCase
    {
        std::string what;
        std::vector<std::tuple<double, double, double>> curves;
        double from;
        double to;
        std::size_t count;
    };
    const std::vector<VCase> cases{
        {"exactly 5 m", {{50, 150, 649}}, 100, 105, 0},
        {"5.25 m", {{50, 150, 649}}, 100, 105.25, 1},
        {"radius 650", {{50, 150, 650}}, 100, 110, 0},
        {"straight", {}, 100, 110, 0},
        // The frames on the wide curve between are not examined: the run goes on over them.
        {"wide curve between", {{50, 102, 600}, {102.25, 104, 650}, {104.25, 150, 600}}, 100, 106, 1},
        {"wide curve after", {{50, 102, 600}, {102.25, 150, 650}}, 100, 106, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetPlanCurves(c.curves);
        VDiffWidthOverstepDetector detector;
        std::vector<VOverstepPtr> found = TakeWhileFeeding<VOverstepPtr>(detector, SpreadFrames(c.from, c.to));
        const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
        found.insert(found.end(), rest.begin(), rest.end());
        ASSERT_EQ(found.size(), c.count);
        if (c.count == 1)
        {
            EXPECT_EQ(found[0]->GetStart(), c.from);
        }
    }
}

TEST_F(DiffWidthDetectorTest, CorruptSpreadEndsTheRun)
{
    // Two usable channels still differ by 8 mm, but the spread of fewer than three says nothing:
    // a 10 m run cut in the middle leaves two runs of less than 5 m.
    SetPlanCurves({{50, 150, 500}});
    for (const auto& [corruptFrom, count] : {std::pair{-1.0, 1u}, std::pair{104.75, 0u}})
    {
        VDiffWidthOverstepDetector detector;
        EXPECT_EQ(TakeAll<VOverstepPtr>(detector).size(), 0u);
        for (const VFramePtr& frame : SpreadFrames(100, 110, corruptFrom, corruptFrom + 0.5))
            detector.Put(frame);
        EXPECT_EQ(TakeAll<VOverstepPtr>(detector).size(), count) << corruptFrom;
    }
}

TEST_F(DiffWidthDetectorTest, RunOpenAtTheEndComesAtFlushAndDestructionIsSilent)
{
    SetPlanCurves({{50, 250, 500}});
    const VDebugLogCapture log;
    {
        VDiffWidthOverstepDetector detector;
        for (const VFramePtr& frame : SpreadFrames(190, 200))
            detector.Put(frame);
        EXPECT_FALSE(detector.Ready());
        detector.Flush();
        ASSERT_FALSE(detector.Empty());
        EXPECT_EQ(detector.Front()->GetStart(), 190);
        // A second Flush has no open run.
        detector.Pop();
        detector.Flush();
        EXPECT_TRUE(detector.Empty());
        detector.Flush();
        for (const VFramePtr& frame : SpreadFrames(190, 200))
            detector.Put(frame);
        detector.Flush();
        ASSERT_FALSE(detector.Empty());
    }
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}
