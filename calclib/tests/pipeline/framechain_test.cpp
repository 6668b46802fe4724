/*
 * Runs the same synthetic way through the frame stages in both directions of travel and checks
 * each frame that leaves. A first pass over the output checks order, dropped stretches and level
 * weights frame by frame; single coordinates are then looked up to compare the means with the
 * values the way was built from.
 */
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using VFramePtr = boost::shared_ptr<VLiveParameter>;

TEST(FrameChain, EveryFrameThatLeavesCarriesItsMeansAndWeights)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    for (const bool descending : {false, true})
    {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        // The test way's curve measured, a stretch where no geometry channel is usable, and the
        // direction ending at 2500 m.
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.descending = descending;
        // The profile climbs in the direction of travel. Between 1000 and 2000 m that is 1000 m at
        // 0.2 cm, or 200 cm; a descending run reaches 2000 m first, so the same difference comes
        // out as -200.
        spec.gradient = 2;
        for (const VStreamChannel channel :
             {VStreamChannel::PIT_LEFT, VStreamChannel::PIT_RIGHT, VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT,
              VStreamChannel::WIDTH_BACK, VStreamChannel::RICH_LEFT, VStreamChannel::RICH_RIGHT, VStreamChannel::LEVEL})
            spec.corrupt.push_back({channel, 500, 510});
        const VFrameStream stream = MakeFrameStream(spec);
        ASSERT_EQ(stream.frames.size(), 12000u);

        const std::vector<VFramePtr> out = PassFrameStages(stream.frames);
        // Dropped: the 41 frames over [500, 510] and the 2000 from 2500 m on.
        ASSERT_EQ(out.size(), 12000u - 41 - 2000);
        for (std::size_t k = 0; k < out.size(); ++k)
        {
            const VLiveParameter& frame = *out[k];
            if (k > 0)
            {
                // One comparison serves both directions: ascending, a frame must lie above the one
                // before it; descending, it must not.
                ASSERT_EQ(frame.absCoord > out[k - 1]->absCoord, !descending) << frame.absCoord;
            }
            ASSERT_FALSE(frame.absCoord >= 500 && frame.absCoord <= 510) << frame.absCoord;
            ASSERT_LT(frame.absCoord, 2500);
            ASSERT_EQ(frame.meansWritten, 1) << frame.absCoord;
            ASSERT_FALSE(frame.LevelWeight(1).IsCorrupt()) << frame.absCoord;
            const bool inCurve = frame.absCoord >= VSituationTestWay::CurveStart &&
                                 frame.absCoord <= VSituationTestWay::CurveEnd;
            if (inCurve)
            {
                ASSERT_EQ(frame.LevelWeight(1).GetValue(), 1) << frame.absCoord;
            }
            // Frames between 1100 and 1500 m but outside the curve meet neither this check nor the
            // one above, so there the weight only has to be uncorrupted.
            if (frame.absCoord < 1100 || frame.absCoord > 1500)
            {
                ASSERT_EQ(frame.LevelWeight(1).GetValue(), 0) << frame.absCoord;
            }
            ASSERT_EQ(frame.LevelWeight(-1).GetValue(), 0) << frame.absCoord;
        }
        // The means at the ends of the data and in the curve's body.
        const auto at = [&](double x) -> const VLiveParameter& {
            // Exact comparison works because frame coordinates are multiples of 0.25, which a
            // double holds exactly. A coordinate that was dropped ends in the throw, which fails
            // the test.
            for (const VFramePtr& frame : out)
                if (frame->absCoord == x)
                    return *frame;
            throw std::out_of_range("no frame");
        };
        EXPECT_NEAR(at(1300).Derived(8).GetValue(), VSituationTestWay::CurveLevel, 0.5);
        EXPECT_NEAR(at(1300).Derived(5).GetValue(), 100, 0.5);
        EXPECT_NEAR(at(0).Derived(9).GetValue(), 1520, 1);
        EXPECT_NEAR(at(2499.75).Derived(9).GetValue(), 1520, 1);
        // The profile rises 2 per mille, 0.2 cm a metre, summed in float heights frame by frame.
        EXPECT_NEAR(at(2000).Derived(13).GetValue() - at(1000).Derived(13).GetValue(), (descending ? -1 : 1) * 200,
                    0.1);
    }
}
