/*
 * Feeds frames and oversteps to the live and the legacy kilometre processor and checks which
 * records come out, when, and what they hold. In the live processor a frame waits until one more
 * than 25 m further on has come, then joins the record of its kilometre; a record leaves when the
 * newest one lies far enough ahead, or when the rest is drained. Oversteps go in through the same
 * Put and wait for their record to hold enough frames; those left over end up in the error log.
 * Options and the current situation are global, so the tests set them before they build a
 * processor. The last two tests leave the processors out and question a record directly.
 */
#include "calclib/assembly/kmprocessor.h"

#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VKmPtr = boost::shared_ptr<VLiveKmData>;

// Beginnings of the two error lines; the tests append the overstep's GetDescription() to them.
// They are compared character for character, the trailing space included, so a change of wording
// in the processor has to be repeated here.
const std::wstring NOT_PLACED = L"Не обработано отступление: ";
const std::wstring CAME_LATE = L"Отступление пришло после выдачи своего километра: ";

// A curveSide other than 0 puts the frame in a curve; the tests use both 1 and -1. Both
// coordinates get the same value, so a test can name a frame by either.
VFramePtr Frame(double x, std::int32_t curveSide = 0)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = x;
    frame->coord = x;
    frame->marks.curveSide = curveSide;
    return frame;
}

// Frames a metre apart over [first, last].
std::vector<VFramePtr> Frames(double first, double last, std::int32_t curveSide = 0)
{
    std::vector<VFramePtr> frames;
    // The last frame falls on `last` only if the distance is a whole number of metres:
    // Frames(2000.5, 2999) ends at 2998.5.
    for (double x = first; x <= last; x += 1)
        frames.push_back(Frame(x, curveSide));
    return frames;
}

// Absolute coordinates in the order the record holds its frames, so a comparison also catches a
// frame that is doubled, missing or out of place.
std::vector<double> Coords(const VLiveKmData& km)
{
    std::vector<double> coords;
    for (std::size_t i = 0; i < km.GetFrameCount(); ++i)
        coords.push_back(km.GetFrame(i)->absCoord);
    return coords;
}

// Steps exactly as Frames does. Whole and half metres are exact in a double, so the tests can
// compare the lists with == and need no tolerance.
std::vector<double> Metres(double first, double last)
{
    std::vector<double> coords;
    for (double x = first; x <= last; x += 1)
        coords.push_back(x);
    return coords;
}

// Kms 12 [0, 1000), 13 [1000, 2000), 14 [2000, 3000) in one division, so that a record is a km.
VAprinfo OneDivisionWay()
{
    // Starts from a way of kilometres only, so the division added below is the only one. It runs
    // from the start of km 12 to the end of km 14 and puts no border of its own inside them.
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VAprinfoDivisionRecord division;
    division.base = 0;
    division.end = 3000;
    division.isThere = 1;
    division.pchCode = L"5";
    aprinfo.divisionList.Add(division);
    return aprinfo;
}

// A kilometre processor test: the situation of the way and loaded options under "УТН-436/р".
class KmProcessorTest : public testing::Test
{
protected:
    // The parameter lets a derived fixture bring another way; the situation has to be complete
    // before the test body builds a processor.
    explicit KmProcessorTest(const VAprinfo& aprinfo = VSituationTestWay::Make()) : situation{VSituation(aprinfo)} {}

    // A template because the live and the legacy processor are both fed through it. It takes
    // nothing out, so records that become ready meanwhile stay in the processor.
    template <class Processor>
    static void PutAll(Processor& processor, const std::vector<VFramePtr>& frames)
    {
        for (const VFramePtr& frame : frames)
            processor.Put(frame);
    }

    // Members are built in this order and destroyed in reverse: the options are loaded first, then
    // the single option is set on top of them. With the order swapped, loading could overwrite
    // that setting.
    VNormOptions options{L"УТН-436/р"};
    VScopedDetectOption expand{L"EXPAND_VISIBLE_RANGE", L"Нет"};
    VScopedCurrentSituation situation;
};

// For tests that count records or rely on the borders at 1000 and 2000.
class KmProcessorOneDivisionTest : public KmProcessorTest
{
protected:
    KmProcessorOneDivisionTest() : KmProcessorTest(OneDivisionWay()) {}
};

} // namespace

TEST_F(KmProcessorTest, RecordsTakeTheInstructionCodeOfTheOption)
{
    const struct
    {
        const wchar_t* text;
        int code;
    } cases[] = {{L"УТН-436/р", INSTRUCTION_436},
                 {L"ГН-617", INSTRUCTION_GN617},
                 {L"ГН-515", INSTRUCTION_GN515},
                 {L"ЦП-774", INSTRUCTION_UNKNOWN}};
    for (const auto& c : cases)
    {
        // Hides the fixture's options for one pass. It stands before the processor, so it is in
        // force when the processor is built and is destroyed after it.
        const VNormOptions instruction(c.text);
        VLiveKmProcessor processor;
        // 30 m is more than the 25 m span: frames 100 to 104 are assigned while feeding, the last
        // of them by frame 130, and the rest when the processor is drained.
        PutAll(processor, Frames(100, 130));
        const std::vector<VKmPtr> records = TakeAll(processor);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->GetInstruction(), c.code) << c.text;
    }
}

// "ГН-515" is a value of the option itself, as a control message sets it.
TEST_F(KmProcessorTest, RecordsAreRatedByGn515SetAsAnOptionValue)
{
    const VNormOptions restore(L"УТН-436/р");
    VOption& option = VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION");
    option.SetValue(L"ГН-515");
    // Makes sure the option accepted the text; otherwise a wrong code below could come from the
    // option and not from the processor.
    ASSERT_EQ(option.GetValue(), L"ГН-515");
    VLiveKmProcessor processor;
    PutAll(processor, Frames(100, 130));
    const std::vector<VKmPtr> records = TakeAll(processor);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetInstruction(), INSTRUCTION_GN515);
}

TEST_F(KmProcessorTest, ARecordOutsideTheKmListStillGetsAKilometre)
{
    VLiveKmProcessor processor;
    PutAll(processor, Frames(3100, 3140));
    const std::vector<VKmPtr> records = TakeAll(processor);
    ASSERT_EQ(records.size(), 1u);
    const VLiveKmData& km = *records[0];
    // The kilometre the situation makes up for the number it answers there.
    const VAprinfoKmRecord madeUp = CurrentSituation().GetKmRecord(CurrentSituation().GetKmNum(3100));
    // Compared with the situation's own answer and not with fixed numbers, so the test holds
    // whatever kilometre is made up there.
    EXPECT_EQ(km.km, madeUp.km);
    EXPECT_EQ(km.GetAbsBegin(), madeUp.base);
    EXPECT_EQ(km.GetAbsEnd(), madeUp.end);
    // Equal borders would pass the two checks above even for a kilometre of no length.
    EXPECT_GT(km.GetAbsLength(), 0);
    EXPECT_EQ(km.GetFrameCount(), 41u);
}

TEST_F(KmProcessorTest, ATripShorterThanTheSpanIsAssignedOnlyByFlush)
{
    VLiveKmProcessor processor;
    const std::vector<VFramePtr> frames = Frames(100, 125);
    PutAll(processor, frames);
    // Frame 125 is exactly 25 m from frame 100, which is not beyond the span, so no frame has been
    // assigned and no record exists yet. A frame at 126 would change that.
    EXPECT_TRUE(processor.Empty());
    const std::vector<VKmPtr> records = TakeAll(processor);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->km, 12);
    EXPECT_EQ(Coords(*records[0]), Metres(100, 125));
}

TEST_F(KmProcessorOneDivisionTest, ReleasesOnlyBeyondTwoKilometresBetweenTheOldestAndNewestRecord)
{
    // The first frame of km 14 at 2000 makes three records exactly 2000 m apart; at 2000.5 more.
    for (const double km14Start : {2000.0, 2000.5})
    {
        VLiveKmProcessor processor;
        // Km 14 goes on for 100 m because its first frame counts only once it is assigned: the one
        // at 2000.5 needs a frame beyond 2025.5. The distance to frame 0 is then 2000.5 m and km
        // 12 leaves; with 2000 it is exactly the limit and km 12 stays.
        std::vector<VFramePtr> frames = Frames(0, 1999);
        for (const VFramePtr& frame : Frames(km14Start, km14Start + 100))
            frames.push_back(frame);
        const std::vector<VKmPtr> released = TakeWhileFeeding<VKmPtr>(processor, frames);
        if (km14Start == 2000.0)
            EXPECT_TRUE(released.empty());
        else
        {
            ASSERT_EQ(released.size(), 1u);
            EXPECT_EQ(released[0]->km, 12);
        }
        // Three records in either case: what was not released while feeding must still be inside.
        EXPECT_EQ(TakeAll(processor).size(), 3u - released.size()) << km14Start;
    }
}

TEST_F(KmProcessorOneDivisionTest, ANewestRecordOfCurveFramesOnlyHoldsEverythingBack)
{
    // Kept as it is: however far the curve goes on, nothing leaves until a straight frame
    // reaches the newest record.
    VLiveKmProcessor processor;
    // The curve begins with the first frame of km 14, so that record gets no straight frame from
    // this feed, which ends at 2998.5. By distance alone km 12 would have left long before.
    std::vector<VFramePtr> frames = Frames(0, 1999);
    for (const VFramePtr& frame : Frames(2000.5, 2999, 1))
        frames.push_back(frame);
    EXPECT_TRUE(TakeWhileFeeding<VKmPtr>(processor, frames).empty());
    EXPECT_FALSE(processor.Ready());

    // 2999.5 is assigned to km 14 once 3025.5 has come.
    const std::vector<VKmPtr> released = TakeWhileFeeding<VKmPtr>(processor, Frames(2999.5, 3025.5));
    // 3024.5 is exactly 25 m beyond 2999.5 and does not assign it yet. The feed stops at 3025.5,
    // before the frame at 3000.5, which lies past the end of km 14, could be assigned.
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0]->km, 12);
}

TEST_F(KmProcessorOneDivisionTest, ExpandedRecordsShareTheFramesAroundTheirBorder)
{
    const std::vector<VFramePtr> frames = Frames(900, 1100);
    {
        // Overrides the fixture's "Нет" and, declared before the processor, outlasts it.
        const VScopedDetectOption on(L"EXPAND_VISIBLE_RANGE", L"Да");
        VLiveKmProcessor processor;
        PutAll(processor, frames);
        const std::vector<VKmPtr> records = TakeAll(processor);
        ASSERT_EQ(records.size(), 2u);
        // Frame 1000 was assigned once 1026 had come: the look-ahead [1000, 1026] goes to km 12,
        // the history [974, 999] to km 13.
        EXPECT_EQ(Coords(*records[0]), Metres(900, 1026));
        // The 26 borrowed frames stand before the record's own, so the coordinates keep rising
        // through the border.
        std::vector<double> km13 = Metres(974, 999);
        for (double x : Metres(1000, 1100))
            km13.push_back(x);
        EXPECT_EQ(Coords(*records[1]), km13);
    }
    {
        const VScopedDetectOption off(L"EXPAND_VISIBLE_RANGE", L"Нет");
        VLiveKmProcessor processor;
        PutAll(processor, frames);
        const std::vector<VKmPtr> records = TakeAll(processor);
        ASSERT_EQ(records.size(), 2u);
        // Without expansion the 201 frames are shared out with no overlap: 100 to km 12 and 101 to
        // km 13.
        EXPECT_EQ(Coords(*records[0]), Metres(900, 999));
        EXPECT_EQ(Coords(*records[1]), Metres(1000, 1100));
    }
}

TEST_F(KmProcessorTest, AnOverstepWaitsForARecordWithTwoFramesAtDifferentCoordinates)
{
    VLiveKmProcessor processor;
    // Put before any frame, so there is no record to take it yet and it has to wait in the
    // processor.
    processor.Put(VKmTestOverstep(5, 2, 500).Share());
    processor.Put(Frame(100));
    EXPECT_TRUE(processor.Empty());
    // Both frames at 100 are assigned once 126 has come: one coordinate only.
    PutAll(processor, {Frame(100), Frame(126)});
    ASSERT_FALSE(processor.Empty());
    // The pointer is to the record the processor goes on filling, so the checks below see frames
    // and oversteps arrive without fetching it again.
    const VKmPtr km = processor.Front();
    EXPECT_EQ(km->GetFrameCount(), 2u);
    EXPECT_EQ(km->GetOverstepCount(), 0u);
    // 25 m exactly is not beyond the span.
    processor.Put(Frame(151));
    EXPECT_EQ(km->GetOverstepCount(), 0u);
    // 152 is 26 m beyond 126, so frame 126 is assigned and the record has two coordinates, 100 and
    // 126. That is enough for the overstep at 500, although no frame has come near it.
    processor.Put(Frame(152));
    EXPECT_EQ(km->GetFrameCount(), 3u);
    EXPECT_EQ(km->GetOverstepCount(), 1u);
    TakeAll(processor);
}

// The composites release an overstep as late as its detector lets it go: a wave cluster some
// 300 m behind the car, a widening at the kilometre's end, a gauge gradient at once. Whatever the
// order of arrival, a record holds its oversteps in the order of travel by rounded centre; equal
// rounded centres (150 and 150.4, 300 and 299.6) keep their arrival order.
TEST_F(KmProcessorOneDivisionTest, ARecordHoldsItsOverstepsInTheOrderOfTravel)
{
    const std::vector<double> arrivals{300, 150, 120, 150.4, 310, 299.6};
    // The expected lists for falling coordinates are not the rising ones reversed: 150 came before
    // 150.4 and both round to 150, so 150 stays first in either direction. The same goes for 300
    // and 299.6.
    const struct
    {
        bool increasing;
        bool legacy;
        std::vector<double> expected;
    } cases[] = {{true, false, {120, 150, 150.4, 300, 299.6, 310}},
                 {false, false, {310, 300, 299.6, 150, 150.4, 120}},
                 {true, true, {120, 150, 150.4, 300, 299.6, 310}},
                 {false, true, {310, 300, 299.6, 150, 150.4, 120}}};
    for (const auto& c : cases)
    {
        std::vector<VFramePtr> frames = Frames(100, 400);
        if (!c.increasing)
            std::reverse(frames.begin(), frames.end());
        // Generic because the two processors are different types. All frames go in before the
        // first overstep, so the direction of travel is known by the time the oversteps are sorted
        // in.
        const auto run = [&](auto& processor) {
            PutAll(processor, frames);
            // The legacy processor places an overstep by the index it carries, so each gets the
            // index of its own coordinate; without it the legacy cases would not test the order
            // alone.
            for (double x : arrivals)
                processor.Put(VKmTestOverstep(5, 2, x).Admin(CurrentSituation().GetAdminIndex(x)).Share());
            processor.Flush();
            return TakeAll(processor);
        };
        VLiveKmProcessor live;
        VLiveKmProcessorLegacy legacy;
        const std::vector<VKmPtr> records = c.legacy ? run(legacy) : run(live);
        ASSERT_EQ(records.size(), 1u);
        std::vector<double> placed;
        for (const auto& overstep : records[0]->GetOversteps())
            placed.push_back(overstep->GetAbsCoordExact());
        EXPECT_EQ(placed, c.expected) << "increasing " << c.increasing << ", legacy " << c.legacy;
    }
}

TEST_F(KmProcessorTest, LegacyProcessorHoldsCurveFramesUntilTheFirstFrameAfterTheCurve)
{
    VLiveKmProcessorLegacy processor;
    PutAll(processor, Frames(100, 150));
    ASSERT_FALSE(processor.Empty());
    const VKmPtr km = processor.Front();
    // All 51 frames are in at once: the legacy processor does not hold straight frames back for 25
    // m.
    EXPECT_EQ(km->GetFrameCount(), 51u);
    PutAll(processor, Frames(151, 250, 1));
    EXPECT_EQ(km->GetFrameCount(), 51u);
    processor.Put(Frame(251));
    // One straight frame brings in the 100 held curve frames and itself, in order of travel.
    EXPECT_EQ(Coords(*km), Metres(100, 251));
    // No straight frame follows this curve, so draining has to bring its nine frames into the
    // record. The curve lies on the other side, which must make no difference.
    PutAll(processor, Frames(252, 260, -1));
    EXPECT_EQ(TakeAll(processor).size(), 1u);
    EXPECT_EQ(Coords(*km), Metres(100, 260));
}

TEST_F(KmProcessorOneDivisionTest, LegacyProcessorLendsFramesAcrossTheBorderAndPlacesByTheOverstepsOwnIndex)
{
    const VScopedDetectOption on(L"EXPAND_VISIBLE_RANGE", L"Да");
    VLiveKmProcessorLegacy processor;
    // At 1500 but naming km 12: the legacy processor asks the overstep, not the situation.
    const auto named = VKmTestOverstep(5, 2, 1500).Admin(CurrentSituation().GetAdminIndex(500)).Share();
    processor.Put(named);
    PutAll(processor, Frames(900, 1100));
    const std::vector<VKmPtr> records = TakeAll(processor);
    ASSERT_EQ(records.size(), 2u);
    // Km 13 takes the last 15 m of km 12 first; km 12 then takes km 13's frames while km 13's
    // first and last frame lie less than 30 m apart, which counts those 15 m too.
    EXPECT_EQ(Coords(*records[0]), Metres(900, 1013));
    // 984 is 15 m before 999, which lends km 13 sixteen frames. Measured from 984, frame 1013 is
    // 29 m away and still goes to km 12, while 1014 is 30 m away and does not.
    std::vector<double> km13 = Metres(984, 999);
    for (double x : Metres(1000, 1100))
        km13.push_back(x);
    EXPECT_EQ(Coords(*records[1]), km13);
    EXPECT_EQ(records[0]->GetOversteps(), std::deque<VLiveKmData::VOverstepPtr>{named});
    EXPECT_EQ(records[1]->GetOverstepCount(), 0u);
}

TEST_F(KmProcessorTest, ProcessorDestroyedWithPendingOverstepsLogsThemInArrivalOrder)
{
    const auto first = VKmTestOverstep(5, 2, 500).Share();
    const auto second = VKmTestOverstep(21, 3, 400).Share();
    // Declared outside the inner block so that it is still capturing when the processor's
    // destructor writes. The first overstep lies further along the way than the second, so order
    // of arrival and order of coordinates differ.
    const VDebugLogCapture log;
    {
        VLiveKmProcessor processor;
        processor.Put(first);
        processor.Put(second);
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{NOT_PLACED + first->GetDescription(),
                                         NOT_PLACED + second->GetDescription()}));
}

TEST_F(KmProcessorOneDivisionTest, AnOverstepOfAReleasedKilometreIsLoggedAndCountedAtOnce)
{
    const VDebugLogCapture log;
    // One overstep for each outcome once km 12 has left: 500 belongs to the released kilometre,
    // 1500 to one still held, and 5000 to no record at all.
    const auto late = VKmTestOverstep(5, 2, 500).Share();
    const auto placed = VKmTestOverstep(5, 2, 1500).Share();
    const auto unmatched = VKmTestOverstep(5, 2, 5000).Share();
    {
        VLiveKmProcessor processor;
        std::vector<VFramePtr> frames = Frames(0, 1999);
        for (const VFramePtr& frame : Frames(2000.5, 2100))
            frames.push_back(frame);
        ASSERT_EQ(TakeWhileFeeding<VKmPtr>(processor, frames).size(), 1u);
        EXPECT_EQ(processor.GetLostOverstepCount(), 0u);

        processor.Put(late);
        processor.Put(placed);
        processor.Put(unmatched);
        // Only the late one counts as lost. The one at 5000 is neither counted nor logged here,
        // because it is still waiting for a record.
        EXPECT_EQ(processor.GetLostOverstepCount(), 1u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  std::vector<std::wstring>{CAME_LATE + late->GetDescription()});
        const std::vector<VKmPtr> rest = TakeAll(processor);
        ASSERT_EQ(rest.size(), 2u);
        EXPECT_EQ(rest[0]->GetOversteps(), std::deque<VLiveKmData::VOverstepPtr>{placed});
        // Draining does not add the unmatched overstep to the count; it shows up only in the
        // destructor's log line.
        EXPECT_EQ(processor.GetLostOverstepCount(), 1u);
    }
    // What matched no record is still reported by the destructor.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), (std::vector<std::wstring>{CAME_LATE + late->GetDescription(),
                                                                     NOT_PLACED + unmatched->GetDescription()}));
}

TEST_F(KmProcessorOneDivisionTest, AnOverstepPendingWhenItsKilometreLeavesIsLost)
{
    const VDebugLogCapture log;
    VLiveKmProcessor processor;
    // Km 12 holds a single frame, so its overstep cannot be placed before the record leaves.
    PutAll(processor, {Frame(0), Frame(1000)});
    processor.Put(VKmTestOverstep(5, 2, 500).Share());
    EXPECT_EQ(processor.GetLostOverstepCount(), 0u);
    // Goes on from 1001, so km 12 never gets a second frame and its overstep stays pending until
    // the record leaves.
    std::vector<VFramePtr> frames = Frames(1001, 1999);
    for (const VFramePtr& frame : Frames(2000.5, 2100))
        frames.push_back(frame);
    const std::vector<VKmPtr> released = TakeWhileFeeding<VKmPtr>(processor, frames);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0]->GetOverstepCount(), 0u);
    // The overstep came before the release, yet it is counted and logged like a late one, since
    // its record is gone.
    EXPECT_EQ(processor.GetLostOverstepCount(), 1u);
    ASSERT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // line.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR)[0].rfind(CAME_LATE, 0), 0u);
    TakeAll(processor);
}

TEST(KmRoughProfile, TheWorstIsTheFirstOfTheGreatestValueTheNormHoldsFor)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VNormOptions options(L"УТН-436/р");
    VLiveKmData km(12, 500, CurrentSituation(), INSTRUCTION_436);
    EXPECT_EQ(km.GetWorstJaggyProfileOverstep(), nullptr);
    // At 120 km/h the degree-2 norm holds above 50; at 60 km/h never.
    const auto small = VKmTestOverstep(90, 2, 100).Value(50).Share();
    const auto first = VKmTestOverstep(90, 2, 200).Value(70).Share();
    const auto equal = VKmTestOverstep(90, 2, 300).Value(70).Share();
    const auto slow = VKmTestOverstep(90, 2, 400).Value(90).Speeds(VSpeeds(60, 60)).Share();
    const auto otherCode = VKmTestOverstep(5, 2, 500).Value(95).Share();
    // Each rival fails on one point: 50 is not above the limit of 50, the second 70 comes later,
    // 90 is judged at 60 km/h, and 95 has another code. Picking simply the greatest value would
    // return one of the last two.
    for (const auto& o : {small, first, equal, slow, otherCode})
        km.AddOverstep(o);
    // Compared by address, because the two oversteps of value 70 could not be told apart by value.
    EXPECT_EQ(km.GetWorstJaggyProfileOverstep(), first.get());
}

TEST(KmRoughProfile, AMarkedOverstepIsANotExcludedOneOfCode90WithTheCommentП)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VNormOptions options(L"УТН-436/р");
    const VLiveKmData::VCodeSet withProfile{5, 90};
    const VLiveKmData::VCodeSet withoutProfile{5};
    // Every case but the first changes one condition of the marked one, so a failure points to the
    // condition that was missed.
    const struct
    {
        const char* name;
        VKmTestOverstep overstep;
        VLiveKmData::VCodeSet codes;
        bool marked;
    } cases[] = {
        {"marked", VKmTestOverstep(90, 2, 100).Comment(L"П"), withProfile, true},
        {"excluded", VKmTestOverstep(90, 2, 100).Comment(L"П").Excluded(), withProfile, false},
        {"not in the set", VKmTestOverstep(90, 2, 100).Comment(L"П"), withoutProfile, false},
        {"other code", VKmTestOverstep(5, 2, 100).Comment(L"П"), withProfile, false},
        {"other comment", VKmTestOverstep(90, 2, 100).Comment(L"Пк"), withProfile, false},
        {"no comment", VKmTestOverstep(90, 2, 100), withProfile, false},
    };
    for (const auto& c : cases)
    {
        VLiveKmData km(12, 500, CurrentSituation(), INSTRUCTION_436);
        // An overstep of code 90 without a comment stands first in each record, so the search must
        // neither stop at it nor take it for a marked one.
        km.AddOverstep(VKmTestOverstep(90, 2, 50).Share());
        km.AddOverstep(c.overstep.Share());
        EXPECT_EQ(km.HasMarkedJaggyProfile(c.codes), c.marked) << c.name;
    }
}
