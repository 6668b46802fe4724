/*
 * Plants defects of known place and size in synthetic frame streams, runs them through the express
 * stages and compares the resulting records field by field. Feed takes the output after each
 * frame, so the tests also fix the moment at which a record becomes ready: a run when the first
 * frame past it arrives, a gap at its own frame. The stages depend on process-wide state, namely
 * the current situation, the detection options and the wheel diameter correction. The fixture sets
 * the first two through scoped guards and resets the third after each test; changes must be in
 * place before the stage that reads them.
 */
#include "live/processing/expressdetector.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/slopecorrection.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/fixtures/detectortest.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// A record as the test expects it; `at` the coordinate of the frame after which it is ready.
struct VExpected
{
    std::uint32_t type;
    int group;
    // The extreme reading rounded to a whole number: 1550.5 gives 1551, 19.5 gives 20 and 26.1
    // gives 26.
    double value;
    // For runs this is the largest reading and the right value the smallest, whatever the kind:
    // 1550.5 and 1548 for a widening, 1510 and 1508.5 for a narrowing. Gap records carry the
    // rounded value in both, so 30.6 appears as 31.
    double left;
    double right;
    double start;
    double end;
    // The coordinate of a frame in the run, not the arithmetic middle: six frames from 300 to 305
    // give 302, the third of them.
    double centre;
    // From end to end, rounded. A wear of one frame still has length 1, while a gap has 0.
    double length;
    double at;
};

VStreamDefect Defect(VStreamChannel channel, double centre, double length, double amplitude)
{
    // The amplitude is added on each frame within half the length either side of the centre, ends
    // included: centre 105 and length 10 cover 100 to 110. Defects on one channel add up, and a
    // length of 0.5 touches a single frame of the metre grid.
    return VStreamDefect{channel, centre, length, amplitude, VStreamDefect::VShape::RUN};
}

// Frames every metre over the way of VSituationTestWay, gauge 1520 and wears and gaps 0 but for
// the defects.
VFrameStreamSpec Stream(double length, std::vector<VStreamDefect> defects)
{
    VFrameStreamSpec spec;
    spec.length = length;
    spec.step = 1;
    // The amplitudes are relative to these base values, so 28 on the width means 1520 + 28 = 1548.
    spec.channels = {VStreamChannel::WIDTH, VStreamChannel::PPR_WEAR_INT_LEFT, VStreamChannel::PPR_WEAR_INT_RIGHT,
                     VStreamChannel::ZAZOR_LEFT, VStreamChannel::ZAZOR_RIGHT};
    spec.defects = std::move(defects);
    return spec;
}

struct VTaken
{
    VOverstepPtr record;
    double at;
};

// The stream through the stage, the records taken after every frame with the frame's coordinate.
template <class Stage>
std::vector<VTaken> Feed(Stage& stage, const std::vector<VFramePtr>& frames)
{
    std::vector<VTaken> taken;
    for (const VFramePtr& frame : frames)
    {
        // The frame just fed is the one that completed whatever is ready now, so its coordinate is
        // stored with the record.
        stage.Put(frame);
        for (const VOverstepPtr& record : TakeReady<VOverstepPtr>(stage))
            taken.push_back({record, frame->coord});
    }
    // Nothing may be left for the flush: the streams run on past their last defect, so each run
    // has been closed by a later frame.
    EXPECT_TRUE(TakeAll<VOverstepPtr>(stage).empty());
    return taken;
}

void ExpectRecords(const std::vector<VTaken>& taken, const std::vector<VExpected>& expected)
{
    // Stops this function before taken[k] can run past the end; an ASSERT does not stop the
    // calling test.
    ASSERT_EQ(taken.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE(k);
        const VBasicOverstep& r = *taken[k].record;
        const VExpected& e = expected[k];
        EXPECT_EQ(r.GetType(), e.type);
        EXPECT_EQ(r.GetGroup(), e.group);
        EXPECT_EQ(r.GetValue(), e.value);
        // Compared with float tolerance because the channels hold float readings, whereas the
        // rounded value above must match exactly.
        EXPECT_FLOAT_EQ(r.GetLeftValue(), e.left);
        EXPECT_FLOAT_EQ(r.GetRightValue(), e.right);
        EXPECT_NEAR(r.GetStart(), e.start, 1e-9);
        EXPECT_NEAR(r.GetEnd(), e.end, 1e-9);
        EXPECT_EQ(r.GetAbsCoordExact(), e.centre);
        EXPECT_EQ(r.GetLength(), e.length);
        EXPECT_EQ(taken[k].at, e.at);
        EXPECT_EQ(r.GetDegree(), 0u);
        EXPECT_EQ(r.GetSide(), 0);
        EXPECT_EQ(r.GetRestrictionText(), L"");
    }
}

class ExpressDetectorTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The correction outlives a test, so a valid one left behind would shift the ends of later
        // records and remove the comment about inexact coordinates.
        const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
        GetWheelDiameterState() = VWayMarkerCorrection();
    }

    void SetCorrection(const VWayMarkerCorrection& correction)
    {
        // The lock covers just the assignment and is released on return, before any stage is fed.
        const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
        GetWheelDiameterState() = correction;
    }

    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VScopedDetectOption width{L"WIDTH_SOURCE", L"стандарт"};
    // Under this instruction a wear of a single frame already makes a record; the test with the 5
    // m minimum puts another value over it.
    const VScopedDetectOption instruction{L"INSTRUCTION", L"ГН-617"};
    const VScopedDetectOption correction{L"USE_P50_CORRECTION", L"Нет"};
};

using VC = VStreamChannel;

} // namespace

TEST_F(ExpressDetectorTest, MakesARecordOfEveryStretchBeyondItsThreshold)
{
    // The defaults 1548.0, 1510.0, 18.0 and 26.0; both ends of the gauge intervals belong to them.
    const VFrameStream stream = MakeFrameStream(Stream(
        1000, {
                  // Widening 1548 over [100, 110], its largest 1550.5 at 103 (rounded up to 1551).
                  Defect(VC::WIDTH, 105, 10, 28), Defect(VC::WIDTH, 103, 0.5, 2.5),
                  // Narrowing 1510 over [200, 204], its smallest 1508.5 at 203.
                  Defect(VC::WIDTH, 202, 4, -10), Defect(VC::WIDTH, 203, 0.5, -1.5),
                  // A widening of one frame, and one that a corrupt frame spoils.
                  Defect(VC::WIDTH, 300, 0.5, 40), Defect(VC::WIDTH, 405, 10, 30),
                  // Gaps of exactly the threshold (none), just above it, and two in a row.
                  Defect(VC::ZAZOR_LEFT, 500, 0.5, 26.0), Defect(VC::ZAZOR_RIGHT, 510, 0.5, 26.1),
                  Defect(VC::ZAZOR_LEFT, 600.5, 1, 30.6),
                  // Wears of one frame; a worn stretch [800, 806] whose centre is 803.
                  Defect(VC::PPR_WEAR_INT_LEFT, 700, 0.5, 18), Defect(VC::PPR_WEAR_INT_RIGHT, 710, 0.5, 19.5),
                  Defect(VC::PPR_WEAR_INT_RIGHT, 803, 6, 20), Defect(VC::PPR_WEAR_INT_RIGHT, 801, 0.5, 2),
              }));
    // The value 1550 is itself above the threshold, so it is the corrupt mark that spoils the
    // stretch [400, 410], and no record comes from either side of it.
    stream.frames.at(stream.IndexAt(402))->width.Set(1550, true);

    VLiveExpressDetector detector;
    // One widening, one narrowing, and a wear and a gap detector for each of the two sides.
    ASSERT_EQ(detector.GetDetectors().GetChildren().size(), 6u);
    const std::vector<VTaken> taken = Feed(detector, stream.frames);
    // Sorted by readiness. A wear of exactly 18 makes a record, a gap of exactly 26.0 at 500 does
    // not. The two neighbouring gap frames 600 and 601 stay two records and are not joined into a
    // run.
    ExpectRecords(taken, {
                             {1, 5, 1551, 1550.5, 1548, 100, 110, 105, 10, 111},
                             {2, 5, 1509, 1510, 1508.5, 200, 204, 202, 4, 205},
                             {22, 6, 26, 26, 26, 510, 510, 510, 0, 510},
                             {21, 6, 31, 31, 31, 600, 600, 600, 0, 600},
                             {21, 6, 31, 31, 31, 601, 601, 601, 0, 601},
                             {33, 6, 18, 18, 18, 700, 700, 700, 1, 701},
                             {34, 6, 20, 19.5, 19.5, 710, 710, 710, 1, 711},
                             {34, 6, 22, 22, 20, 800, 806, 803, 6, 807},
                         });
    for (const VTaken& t : taken)
    {
        const VBasicOverstep& r = *t.record;
        // No valid correction: uncorrected ends and the comment.
        EXPECT_TRUE(r.HasComment(L"неточная координата", false));
        // The way coordinate is looked up from the exact centre, not from the start.
        EXPECT_EQ(r.GetWayCoord(), CurrentSituation().GetRealCoord(r.GetAbsCoordExact()));
        EXPECT_EQ(r.GetSpeeds(), VSpeeds(120, 80));
        EXPECT_FALSE(r.GetTempSpeeds().IsDefined());
        // The restriction of the three categories, 0.
        for (int category = 0; category < SPEED_CATEGORY_COUNT; ++category)
            EXPECT_EQ(r.GetRestriction().GetSpeed(VSpeedCategory(category)), category <= 2 ? 0 : NoSpeed) << category;
    }
    // Gap records have no length text; the others have.
    EXPECT_EQ(taken[2].record->GetLengthText(), L"");
    // Index 0 is a widening and index 5 a wear, standing for the kinds that have an extent.
    EXPECT_NE(taken[0].record->GetLengthText(), L"");
    EXPECT_NE(taken[5].record->GetLengthText(), L"");
    // The run kinds carry the frame data of their samples, the gap kind none.
    EXPECT_EQ(taken[0].record->GetDpp(), stream.frames.at(stream.IndexAt(105))->dpp);
    // The record's main value belongs to the centre frame 105, not to 103 with the largest
    // reading; these two belong to the first and last frames of the run.
    EXPECT_EQ(taken[0].record->GetStartDpp(), stream.frames.at(stream.IndexAt(100))->dpp);
    EXPECT_EQ(taken[0].record->GetEndDpp(), stream.frames.at(stream.IndexAt(110))->dpp);
    EXPECT_EQ(taken[2].record->GetDpp(), 0u);
}

TEST_F(ExpressDetectorTest, TheWearRunUnderInstruction436MustBe5Metres)
{
    const VScopedDetectOption utn(L"INSTRUCTION", L"УТН-436/р");
    // All three readings of 25 are well above the threshold, so length alone decides. The stretch
    // [200, 204] has five frames but measures 4 m and is dropped; [300, 305] measures exactly 5 m
    // and counts.
    const VFrameStream stream = MakeFrameStream(Stream(1000, {
                                                                 Defect(VC::PPR_WEAR_INT_LEFT, 100, 0.5, 25),
                                                                 Defect(VC::PPR_WEAR_INT_LEFT, 202, 4, 25),
                                                                 Defect(VC::PPR_WEAR_INT_LEFT, 302.5, 5, 25),
                                                             }));
    // The argument -1 picks the left side here, whose wear records have type 33.
    VWearExpressDetector detector(-1);
    ExpectRecords(Feed(detector, stream.frames), {{33, 6, 25, 25, 25, 300, 305, 302, 5, 306}});
}

TEST_F(ExpressDetectorTest, WithAValidCorrectionTheEndsAreCorrectedAndTheCentreIsNot)
{
    const VWayMarkerCorrection correction = MakeSlopeCorrection(0.01);
    ASSERT_TRUE(correction.IsValid());
    // Installed before the detector is built and fed, since the ends of a record are corrected
    // when it is made.
    SetCorrection(correction);
    const VFrameStream stream =
        MakeFrameStream(Stream(1000, {Defect(VC::WIDTH, 350, 100, 30), Defect(VC::ZAZOR_LEFT, 500, 0.5, 40)}));
    VLiveExpressDetector detector;
    const std::vector<VTaken> taken = Feed(detector, stream.frames);
    ASSERT_EQ(taken.size(), 2u);
    const auto corrected = [&](double x) { return x - correction.GetCorrection(x); };
    // 0.01 m per metre: 300 → 297, 400 → 396.
    EXPECT_NEAR(corrected(300), 297, 1e-6);
    EXPECT_NEAR(taken[0].record->GetStart(), 297, 1e-6);
    EXPECT_NEAR(taken[0].record->GetEnd(), 396, 1e-6);
    // Taken from the corrected ends, 396 - 297 = 99, not the 100 m measured.
    EXPECT_EQ(taken[0].record->GetLength(), 99);
    // Stays the measured 350, although the middle of the corrected ends would be 346.5. A consumer
    // must not mix the centre with start and end.
    EXPECT_EQ(taken[0].record->GetAbsCoordExact(), 350);
    EXPECT_NEAR(taken[1].record->GetStart(), 495, 1e-6);
    EXPECT_EQ(taken[1].record->GetAbsCoordExact(), 500);
    for (const VTaken& t : taken)
        EXPECT_FALSE(t.record->HasComment(L"неточная координата", false));
}

TEST_F(ExpressDetectorTest, TakesTheSpeedsAtTheRoundedCentreOfADescendingRun)
{
    // A widening over [999, 1001.5] on a grid of 0.5 m: centre 1000.5, rounded to 1001 (km 13,
    // 160/90); on a descending ride the run starts at its higher end, and its length is still
    // Round(2.5) = 3, not the 1 of a negative difference.
    VFrameStreamSpec spec = Stream(1100, {Defect(VC::WIDTH, 1000.25, 2.5, 30)});
    // The half-metre grid is what lets the run end at 1001.5 and its centre fall on 1000.5, so
    // that rounding shows.
    spec.step = 0.5;
    spec.descending = true;
    const VFrameStream stream = MakeFrameStream(spec);
    VWidenExpressDetector detector;
    const std::vector<VTaken> taken = Feed(detector, stream.frames);
    ASSERT_EQ(taken.size(), 1u);
    const VBasicOverstep& r = *taken[0].record;
    // The start is stored rounded, 1001.5 as 1002, while the exact centre keeps its half metre.
    EXPECT_EQ(r.GetStart(), 1002);
    EXPECT_EQ(r.GetEnd(), 999);
    EXPECT_EQ(r.GetAbsCoordExact(), 1000.5);
    EXPECT_EQ(r.GetLength(), 3);
    EXPECT_EQ(r.GetSpeeds(), VSpeeds(160, 90));
    EXPECT_EQ(r.GetWayCoord(), CurrentSituation().GetRealCoord(1001));
    // Coordinates fall along the ride, so the frame that closes the run is the one below 999.
    EXPECT_EQ(taken[0].at, 998.5);
}

TEST_F(ExpressDetectorTest, EveryKindTakesDirectionAndOrientationFromTheSituation)
{
    // A widening, a narrowing, a left wear and a right gap.
    const VFrameStream stream = MakeFrameStream(
        Stream(1000, {Defect(VC::WIDTH, 100, 10, 30), Defect(VC::WIDTH, 300, 10, -15),
                      Defect(VC::PPR_WEAR_INT_LEFT, 500, 6, 20), Defect(VC::ZAZOR_RIGHT, 700, 0.5, 40)}));
    const struct
    {
        std::int32_t direction;
        std::int32_t orientation;
    } cases[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.orientation));
        VSituation ride(VSituationTestWay::Make());
        ride.SetMoveDirection(c.direction);
        ride.SetCarOrientation(c.orientation);
        // Placed over the fixture's situation for this iteration only, and before the detector is
        // built, so that its records see this direction and orientation.
        const VScopedCurrentSituation current(ride);
        VLiveExpressDetector detector;
        const std::vector<VTaken> taken = Feed(detector, stream.frames);
        // One record for each planted defect, so that each of the four kinds is covered by the
        // loop below.
        ASSERT_EQ(taken.size(), 4u);
        for (const VTaken& t : taken)
        {
            EXPECT_EQ(t.record->GetMoveDirection(), c.direction) << t.record->GetType();
            EXPECT_EQ(t.record->GetCarOrientation(), c.orientation) << t.record->GetType();
        }
    }
}

TEST_F(ExpressDetectorTest, TheGapThresholdFollowsTheOptionsTheOthersDoNot)
{
    // Gaps of 30 at 100 and 300, gauge 1545 over [190, 210] and [390, 410].
    const VFrameStream stream = MakeFrameStream(Stream(500, {
                                                                Defect(VC::ZAZOR_LEFT, 100, 0.5, 30),
                                                                Defect(VC::ZAZOR_LEFT, 300, 0.5, 30),
                                                                Defect(VC::WIDTH, 200, 20, 25),
                                                                Defect(VC::WIDTH, 400, 20, 25),
                                                            }));
    VLiveExpressDetector detector;
    std::vector<VTaken> taken;
    {
        // The guards start empty and are filled in mid-stream; declared outside the frame loop,
        // they keep the new values in force until the last frame.
        std::optional<VScopedDetectOption> gap;
        std::optional<VScopedDetectOption> widen;
        for (const VFramePtr& frame : stream.frames)
        {
            detector.Put(frame);
            for (const VOverstepPtr& record : TakeReady<VOverstepPtr>(detector))
                taken.push_back({record, frame->coord});
            // The frame at 250 has already been processed, so the defects at 100 and 200 met the
            // old thresholds and those at 300 and 400 meet the new ones.
            if (frame->coord == 250)
            {
                // Both changed: only the gap threshold counts, from the next frame on.
                gap.emplace(L"EXPRESS_ZAZOR_THRESHOLD", L"35.0");
                widen.emplace(L"EXPRESS_WIDEN_THRESHOLD", L"1540.0");
            }
        }
    }
    // The gap at 300 is below the new 35. The gauge of 1545 misses 1548 in both places; had the
    // new 1540 been read, the stretch at 400 would have made a second record.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].record->GetType(), 21u);
    EXPECT_EQ(taken[0].at, 100);
}

TEST_F(ExpressDetectorTest, BuildsOnlyTheDetectorsOfTheChannelsInUse)
{
    struct VCase
    {
        const wchar_t* key;
        // Listed in the order the defects lie along the way, which is also the order of readiness.
        // Switching off the width removes both types 1 and 2.
        std::vector<std::uint32_t> types;
    };
    const VCase cases[] = {
        {nullptr, {1, 2, 33, 34, 21, 22}},
        {L"USE_WIDTH", {33, 34, 21, 22}},
        {L"USE_WEAR_INT_LEFT_PPR", {1, 2, 34, 21, 22}},
        {L"USE_WEAR_INT_RIGHT_PPR", {1, 2, 33, 21, 22}},
        {L"USE_ZAZOR_LEFT", {1, 2, 33, 34, 22}},
        {L"USE_ZAZOR_RIGHT", {1, 2, 33, 34, 21}},
    };
    const VFrameStream stream = MakeFrameStream(Stream(600, {
                                                                Defect(VC::WIDTH, 105, 10, 30),
                                                                Defect(VC::WIDTH, 205, 10, -20),
                                                                Defect(VC::PPR_WEAR_INT_LEFT, 300, 2, 20),
                                                                Defect(VC::PPR_WEAR_INT_RIGHT, 350, 2, 20),
                                                                Defect(VC::ZAZOR_LEFT, 400, 0.5, 30),
                                                                Defect(VC::ZAZOR_RIGHT, 450, 0.5, 30),
                                                            }));
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.key == nullptr ? L"all" : c.key);
        // Must be set before the detector is constructed, since that is when it chooses which
        // detectors to build; empty for the first case, where all channels are in use.
        std::optional<VScopedDetectOption> off;
        if (c.key != nullptr)
            off.emplace(c.key, L"Нет");
        VLiveExpressDetector detector;
        std::vector<std::uint32_t> types;
        for (const VTaken& t : Feed(detector, stream.frames))
            types.push_back(t.record->GetType());
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(ExpressDetectorTest, ItsStagesSaySoWhenDroppedWithRecordsLeft)
{
    const VFrameStream stream = MakeFrameStream(
        Stream(50, {Defect(VC::WIDTH, 10, 4, 30), Defect(VC::WIDTH, 20, 4, -30), Defect(VC::PPR_WEAR_INT_LEFT, 30, 2, 20),
                    Defect(VC::ZAZOR_LEFT, 40, 0.5, 30)}));
    struct VCase
    {
        // A factory, because each stage is built only when its case runs and its ownership passes
        // to DropAfterFeeding, which destroys it.
        std::function<std::unique_ptr<VExpressStage>()> make;
        std::vector<std::wstring> errors;
    };
    // The combined stage reports twice, for itself and for its aggregator. The detectors inside it
    // have passed their records on and stay silent.
    const VCase cases[] = {
        {[] { return std::make_unique<VWidenExpressDetector>(); }, {L"VWidenExpressDetector: Необработанные данные..."}},
        {[] { return std::make_unique<VNarrowExpressDetector>(); }, {L"VNarrowExpressDetector: Необработанные данные..."}},
        {[] { return std::make_unique<VWearExpressDetector>(-1); }, {L"VWearExpressDetector: Необработанные данные..."}},
        {[] { return std::make_unique<VZazorExpressDetector>(-1); }, {L"VZazorExpressDetector: Необработанные данные..."}},
        {[] { return std::make_unique<VLiveExpressDetector>(); },
         {L"VLiveExpressDetector: Необработанные данные...", L"VOverstepAggregator: Необработанные данные..."}},
    };
    for (const VCase& c : cases)
    {
        const VDroppedStage dropped = DropAfterFeeding(c.make(), stream.frames);
        // Confirms that a record really was waiting, so the error lines below are due to it.
        EXPECT_TRUE(dropped.heldOutput);
        EXPECT_EQ(dropped.errors, c.errors);
    }
}

TEST_F(ExpressDetectorTest, NeedsTheCurrentSituationForARecord)
{
    const VFrameStream stream = MakeFrameStream(Stream(50, {Defect(VC::ZAZOR_LEFT, 40, 0.5, 30)}));
    // Switched off before the detector is built: neither construction nor frames without a defect
    // need the situation, only the making of a record.
    CurrentSituation().SetLoaded(false);
    VZazorExpressDetector detector(-1);
    for (std::size_t k = 0; k < stream.frames.size(); ++k)
    {
        if (stream.frames[k]->coord == 40)
            ExpectSituationNotInstalled([&] { detector.Put(stream.frames[k]); });
        else
            detector.Put(stream.frames[k]);
    }
    // The failed Put must leave no partly made record in the output.
    EXPECT_TRUE(detector.Empty());
}

TEST_F(ExpressDetectorTest, AThresholdThatIsNoNumberIsRefused)
{
    // The gap threshold is not in the list: it is followed while frames arrive, whereas these
    // three are read on construction.
    for (const wchar_t* key : {L"EXPRESS_WIDEN_THRESHOLD", L"EXPRESS_NARROW_THRESHOLD", L"EXPRESS_WEAR_THRESHOLD"})
    {
        // Scoped to one pass, so just one key is broken at a time and the error can come from that
        // key alone.
        const VScopedDetectOption broken(key, L"порог");
        try
        {
            VLiveExpressDetector detector;
            // Reached only if the constructor accepted the text. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("Некорректное значение"), std::string::npos) << error.what();
        }
    }
}
