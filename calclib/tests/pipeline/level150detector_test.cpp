/*
 * Plants plateaus of level in synthetic frames, runs them through VLevel150OverstepDetector and
 * checks the bounds, value, restriction and exclusion of what comes out. LevelFrames builds the
 * input, Detect feeds the stage, flushes it and gathers the output in order. The detector gets
 * neither the way nor the norms as arguments: the fixture holds the norm options and each test
 * sets a scoped current situation, so both must be in place before the first frame is fed. The
 * last test bypasses Detect, because it needs a detector destroyed while it still holds output.
 */
#include "calclib/pipeline/level150detector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// A stretch of the second-base level at one value over [from, to); 0 elsewhere.
struct VLevelPiece
{
    double from;
    double to;
    double level;
};

// Frames every 0.25 m over [from, from + length) whose second-base level carries the pieces.
std::vector<VFramePtr> LevelFrames(double from, double length, const std::vector<VLevelPiece>& pieces)
{
    VFrameStreamSpec spec;
    spec.start = from;
    spec.length = length;
    std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    for (const VFramePtr& frame : frames)
    {
        double level = 0;
        // Where pieces overlap the last one wins. Bounds are half-open, so for adjoining pieces
        // such as [150, 153) and [153, 154) the frame at 153 belongs to the second.
        for (const VLevelPiece& piece : pieces)
            if (frame->absCoord >= piece.from && frame->absCoord < piece.to)
                level = piece.level;
        // Written on frames outside the pieces too, so the stream's own value never shows through.
        // The false flag marks the sample as valid; InvalidSampleEndsTheRuns passes true instead.
        frame->Derived(16).Set(static_cast<float>(level), false);
    }
    return frames;
}

// Feeds the frames, flushes, and hands out all that left.
std::vector<VOverstepPtr> Detect(VLevel150OverstepDetector& detector, const std::vector<VFramePtr>& frames)
{
    // What leaves during feeding is put ahead of what Flush releases, which keeps the order of
    // leaving that out[0] and out[1] rely on.
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    detector.Flush();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

class Level150DetectorTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InstallDetectTables(); }

    // Built anew for each test and alive throughout its body; SubgradeCommentUnder436 nests its
    // own options inside this one.
    const VNormOptions options{L"ГН-515"};
};

} // namespace

TEST_F(Level150DetectorTest, RunsByElevation)
{
    // Over [100, 300) of the test way: straight, 120/80 km/h, passport level 0.
    struct VCase
    {
        std::string what;
        std::vector<VLevelPiece> pieces;
        std::size_t count;
        // Of the overstep when one is expected; start and end in whole metres.
        double value;
        bool restricting;
        double from;
        double to;
    };
    // Frames stand 0.25 m apart, so a piece ending at 155.25 has its last frame at 155, exactly 5
    // m after 150, while one ending at 154 stops at 153.75 and falls short. A level of -150 must
    // give 150, as the sign is dropped. In the "keeps them apart" case the 6 m middle piece
    // survives, and the two 3 m pieces, left unjoined, are each too short.
    const std::vector<VCase> cases{
        {"147 after rounding", {{150, 170, 147.4}}, 0, 0, false, 0, 0},
        {"148 after rounding", {{150, 170, 147.6}}, 1, 148, false, 150, 170},
        {"150", {{150, 170, -150}}, 1, 150, false, 150, 170},
        {"151", {{150, 170, 151}}, 1, 151, true, 150, 170},
        {"restricting 4 m", {{150, 154, 160}}, 0, 0, false, 0, 0},
        {"restricting 5 m", {{150, 155.25, 160}}, 1, 160, true, 150, 155},
        // The restricting metre between them goes first, so the 3 m pieces become neighbours.
        {"close pieces joined", {{150, 153, 149}, {153, 154, 155}, {154, 157, 149}}, 1, 149, false, 150, 157},
        {"restricting piece keeps them apart", {{150, 153, 149}, {153, 159, 155}, {159, 162, 149}}, 1, 155, true,
         153, 159},
        {"close piece under 5 m", {{150, 154, 149}}, 0, 0, false, 0, 0},
    };
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new detector for each case, so no open run or queued overstep carries over into the
        // next.
        VLevel150OverstepDetector detector;
        const std::vector<VOverstepPtr> out = Detect(detector, LevelFrames(100, 200, c.pieces));
        ASSERT_EQ(out.size(), c.count);
        if (c.count == 0)
            continue;
        const VBasicOverstep& overstep = *out[0];
        EXPECT_EQ(overstep.GetType(), 84u);
        EXPECT_EQ(overstep.GetValue(), c.value);
        EXPECT_DOUBLE_EQ(overstep.GetStart(), c.from);
        EXPECT_DOUBLE_EQ(overstep.GetEnd(), c.to);
        EXPECT_EQ(overstep.HasRestriction(), c.restricting);
        if (c.restricting)
        {
            EXPECT_EQ(overstep.GetRestriction().GetMaxSpeed(), 0);
            EXPECT_FALSE(overstep.IsExcluded());
        }
        else
        {
            EXPECT_TRUE(overstep.IsCloseToUnsafe());
            EXPECT_EQ(overstep.WriteComments(), L"?");
            EXPECT_TRUE(overstep.IsExcluded());
            EXPECT_EQ(overstep.GetExclReason(), L"Близкое к предельному");
        }
    }
}

TEST_F(Level150DetectorTest, InvalidSampleEndsTheRuns)
{
    // A corrupt frame in the middle splits a 20 m run into two restricting ones.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    std::vector<VFramePtr> frames = LevelFrames(100, 200, {{150, 170, 160}});
    // Exact comparison works because multiples of 0.25 have no rounding error in a double. The
    // level stays at 160, so nothing but the invalid flag can split the run, and each part of
    // nearly 10 m is still long enough to be reported.
    for (const VFramePtr& frame : frames)
        if (frame->absCoord == 160)
            frame->Derived(16).Set(160, true);
    VLevel150OverstepDetector detector;
    const std::vector<VOverstepPtr> out = Detect(detector, frames);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0]->GetStart(), 150);
    EXPECT_DOUBLE_EQ(out[1]->GetEnd(), 170);
}

TEST_F(Level150DetectorTest, NoOverstepWherePassportLevelReaches150)
{
    // The same run on the arc of the test curve, once at its 120 mm, once raised to 155 mm.
    struct VCase
    {
        float passportLevel;
        std::size_t count;
    };
    for (const VCase& c : {VCase{120, 1}, VCase{155, 0}})
    {
        SCOPED_TRACE(c.passportLevel);
        VAprinfo aprinfo = VSituationTestWay::Make();
        // Zero marks are left alone, so the curve still starts and ends at level 0 and just its
        // raised part changes. The edit has to come before the situation is built from aprinfo.
        for (VAprinfoCrvLabel& mark : aprinfo.crvPassport.curveLevelList.GetItem(0).label)
            if (mark.value != 0)
                mark.value = c.passportLevel;
        const VScopedCurrentSituation situation{VSituation(aprinfo)};
        VLevel150OverstepDetector detector;
        EXPECT_EQ(Detect(detector, LevelFrames(1250, 100, {{1280, 1300, 160}})).size(), c.count);
    }
}

TEST_F(Level150DetectorTest, SubgradeCommentUnder436)
{
    // The detailed way has a subgrade record over [900, 950).
    const VNormOptions utn{L"УТН-436/р"};
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeDetailed())};
    VLevel150OverstepDetector detector;
    const std::vector<VOverstepPtr> out = Detect(detector, LevelFrames(850, 150, {{910, 930, 160}}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->WriteComments(), L"дз");
}

TEST_F(Level150DetectorTest, LostOverstepsAreLogged)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    // Opened before the detector's scope and closed after it, so a message written while the
    // detector is destroyed is captured.
    const VDebugLogCapture log;
    {
        VLevel150OverstepDetector detector;
        for (const VFramePtr& frame : LevelFrames(100, 100, {{150, 170, 160}}))
            detector.Put(frame);
        detector.Flush();
        // Makes sure there is something to lose; with an empty detector the log check below would
        // prove nothing.
        ASSERT_FALSE(detector.Empty());
    }
    // Compares the whole list, so a second error line of any kind fails the test as well.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              std::vector<std::wstring>{L"VLevel150OverstepDetector: Необработанные данные..."});
}
