/*
 * Checks which channel, validity flag and time each sample source gives for a live record under
 * various settings. Most checks run from tables: a turn installs options or a situation through
 * scope guards, prepares a record, calls the source and compares the returned point with the
 * expected one. The options and the current situation are process-wide, so the guards must stay
 * alive for as long as the sources are called. Later tests stamp a context into the record and
 * require stamped and unstamped answers to agree, and changes of situation or options to reach the
 * next stamp or call.
 */
#include "calclib/frames/parametersources.h"

#include "baselib/core/singleton.h"
#include "baselib/math/trackformulas.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The process-wide situation replaced for the object's life.
class VScopedSituation
{
public:
    // Both members are filled before the body overwrites the situation, so they hold the state to
    // go back to. The argument is copied into the process-wide object, which is why a temporary
    // may be passed. Guards may be nested, as scope exit destroys them in reverse order.
    VScopedSituation(const VSituation& situation, bool loaded)
        : saved(CurrentSituation()), savedLoaded(CurrentSituation().IsLoaded())
    {
        CurrentSituation() = situation;
        // Set after the assignment, so that the argument decides the flag whatever the assignment
        // did to it.
        CurrentSituation().SetLoaded(loaded);
    }
    ~VScopedSituation()
    {
        // Same order as in the constructor: the situation first, then its flag.
        CurrentSituation() = saved;
        CurrentSituation().SetLoaded(savedLoaded);
    }
    // A copy would put the saved situation back a second time, over anything installed in between.
    VScopedSituation(const VScopedSituation&) = delete;
    VScopedSituation& operator=(const VScopedSituation&) = delete;

private:
    VSituation saved;
    bool savedLoaded;
};

// A record with every geometry channel valid: gauges front 1521, back 1524, standard 1522,
// rail-profile 1519, alignments 4 and 8, pits, level and course.
VLiveParameter SoundRecord()
{
    // The second argument of Set is the corrupt flag. The four gauges all differ, so a width
    // result tells its channel: 1524 can come from the back gauge alone. Speed is not set here; a
    // case that depends on the direction of travel sets its own.
    VLiveParameter r;
    r.coord = 500;
    r.width.Set(1522, false);
    r.widthFront.Set(1521, false);
    r.widthBack.Set(1524, false);
    r.ppr.Channel(1).Set(1519, false);
    r.richLeft.Set(4, false);
    r.richRight.Set(8, false);
    r.pitLeft.Set(2, false);
    r.pitRight.Set(3, false);
    r.level.Set(10, false);
    r.kurs.Set(100, false);
    r.wearLeft.Set(3, false);
    r.wearRight.Set(7, false);
    r.dpp = 123;
    r.pprFrameCode.Set(9, false);
    return r;
}

using VOptionValues = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// One row of the channel table: the settings, the edit of a sound record, the source to call and
// the point expected from it.
struct VSourceCase
{
    const char* what;
    // Installed before the source is called and dropped at the end of the row. An empty list
    // leaves the options as the test set them.
    VOptionValues options;
    std::function<void(VLiveParameter&)> change;
    // A std::function, so that extractor objects, free functions and lambdas with a fixed side fit
    // the same column.
    std::function<VPoint(const VLiveParameter&)> source;
    // Compared for corrupt samples too, so a row must give the value that goes with the flag, such
    // as 0 for a disabled gauge or -1 for a disabled gap.
    double value;
    bool corrupt;
};

TEST(ParameterSources, ChannelChoiceBySettings)
{
    // Captures v by value because the returned function is called long after speed() has returned.
    const auto speed = [](float v) { return [v](VLiveParameter& r) { r.speed = v; }; };
    const auto none = [](VLiveParameter&) {};
    // Built before any row installs its options, so the rows using it pass only if the choice of
    // gauge is made at the call and not at construction.
    const VWidthExtractor width;
    // The rows show that switching off the chosen channel yields a corrupt sample, not a move to
    // another gauge, while the smallest gauge and the alignment mean simply leave out a corrupt or
    // disabled channel. With alignments 4 and 8 the mean is 6; with the left one corrupt it is 8.
    const VSourceCase cases[] = {
        {"авто forwards takes the back gauge", {{L"WIDTH_SOURCE", L"авто"}}, speed(10), width, 1524, false},
        {"авто standing takes the front gauge", {{L"WIDTH_SOURCE", L"авто"}}, speed(0), width, 1521, false},
        {"авто backwards takes the front gauge", {{L"WIDTH_SOURCE", L"авто"}}, speed(-10), width, 1521, false},
        {"стандарт switched off", {{L"WIDTH_SOURCE", L"стандарт"}, {L"USE_WIDTH", L"Нет"}}, none, width, 0, true},
        {"стандарт", {{L"WIDTH_SOURCE", L"стандарт"}}, none, width, 1522, false},
        {"ППР", {{L"WIDTH_SOURCE", L"ППР"}}, none, width, 1519, false},
        {"smallest valid gauge",
         {},
         [](VLiveParameter& r) { r.ppr.Channel(1).Set(1500, true); },
         GetMinWidthSample,
         1521,
         false},
        {"smallest of 1522 and 1519",
         {{L"USE_WIDTH_FRONT", L"Нет"}, {L"USE_WIDTH_BACK", L"Нет"}},
         none,
         GetMinWidthSample,
         1519,
         false},
        {"no gauge at all",
         {{L"USE_WIDTH", L"Нет"}, {L"USE_WIDTH_FRONT", L"Нет"}, {L"USE_WIDTH_BACK", L"Нет"}, {L"USE_WIDTH_PPR", L"Нет"}},
         none,
         GetMinWidthSample,
         0,
         true},
        {"gauge spread of two means is corrupt",
         {},
         [](VLiveParameter& r) {
             // Two means still give a spread, 1526 - 1522 = 4, but the sample is marked corrupt.
             // The next row adds a third mean and becomes valid.
             r.Derived(9).Set(1522, false);
             r.Derived(11).Set(1526, false);
         },
         GetDiffWidthSample,
         4,
         true},
        {"gauge spread of three means",
         {},
         [](VLiveParameter& r) {
             // The spread is largest less smallest, whatever the order of the channels: 1526 -
             // 1520 = 6, with the smallest in the middle one.
             r.Derived(9).Set(1522, false);
             r.Derived(10).Set(1520, false);
             r.Derived(11).Set(1526, false);
         },
         GetDiffWidthSample,
         6,
         false},
        {"gauge spread of none", {}, none, GetDiffWidthSample, 0, true},
        {"alignment mean of both sides", {}, none, VRichExtractor{0}, 6, false},
        {"alignment mean skips a corrupt side",
         {},
         [](VLiveParameter& r) { r.richLeft.Set(4, true); },
         VRichExtractor{0},
         8,
         false},
        {"alignment mean skips a disabled side", {{L"USE_RICH_RIGHT", L"Нет"}}, none, VRichExtractor{0}, 4, false},
        {"alignment of a disabled side", {{L"USE_RICH_RIGHT", L"Нет"}}, none, VRichExtractor{1}, 0, true},
        {"second alignment left over the second base",
         {},
         [](VLiveParameter& r) { r.Derived(23).Set(-6, false); },
         [](const VLiveParameter& r) { return GetSecondRichSample(r, -1); },
         -6,
         false},
        {"second alignment right over the second base",
         {},
         [](VLiveParameter& r) { r.Derived(24).Set(9, false); },
         [](const VLiveParameter& r) { return GetSecondRichSample(r, 1); },
         9,
         false},
        {"second alignment of a disabled side",
         {{L"USE_RICH_LEFT", L"Нет"}},
         [](VLiveParameter& r) { r.Derived(23).Set(-6, false); },
         [](const VLiveParameter& r) { return GetSecondRichSample(r, -1); },
         0,
         true},
        {"second alignment of side 0",
         {},
         none,
         [](const VLiveParameter& r) { return GetSecondRichSample(r, 0); },
         0,
         true},
        {"pit of side 0", {}, none, VPitExtractor{0}, 0, true},
        {"pit right", {}, none, VPitExtractor{1}, 3, false},
        {"wear on a straight", {{L"USE_CURV", L"Да"}}, none, [](const VLiveParameter& r) { return GetWearSample(r, 0); }, 0, false},
        {"rail-profile wear of the outer rail of a curve to the left",
         {},
         [](VLiveParameter& r) {
             // Side 0 asks for the outer rail. In a curve to the left that is the right rail,
             // whose rail-profile wear is channel 3.
             r.marks.curveSide = -1;
             r.ppr.Channel(3).Set(6, false);
         },
         [](const VLiveParameter& r) { return GetPprWearSample(r, 0); },
         6,
         false},
        {"working-face wear of the outer rail of a curve to the right",
         {},
         [](VLiveParameter& r) {
             // The opposite curve makes the left rail the outer one. The expected 4 is in channel
             // 8, while the record's own wear values are 3 and 7, so a wrong channel would show.
             r.marks.curveSide = 1;
             r.ppr.Channel(8).Set(4, false);
         },
         [](const VLiveParameter& r) { return GetWearSample(r, 0); },
         4,
         false},
        {"gap from the rail profile switched off",
         {{L"ZAZOR_SOURCE", L"ППР"}, {L"USE_ZAZOR_LEFT_PPR", L"Нет"}},
         [](VLiveParameter& r) { r.ppr.Channel(26).Set(8, false); },
         [](const VLiveParameter& r) { return GetZazorSample(r, -1); },
         -1,
         true},
        {"gap from the rail profile",
         {{L"ZAZOR_SOURCE", L"ППР"}},
         [](VLiveParameter& r) { r.ppr.Channel(26).Set(8, false); },
         [](const VLiveParameter& r) { return GetZazorSample(r, -1); },
         8,
         false},
        {"gap of side 0", {}, none, [](const VLiveParameter& r) { return GetZazorSample(r, 0); }, -1, true},
        {"outside system's temperature",
         {{L"TEMPERATURE_SOURCE", L"Радиоавионика"}},
         [](VLiveParameter& r) { r.raTempRight.Set(31, false); },
         [](const VLiveParameter& r) { return GetTemperatureSample(r, 1); },
         31,
         false},
        {"geometry all valid", {}, none, GetGeometryCorruptSample, 0, false},
        {"geometry with a corrupt level",
         {},
         [](VLiveParameter& r) { r.level.Set(10, true); },
         GetGeometryCorruptSample,
         0,
         true},
        {"geometry with the left pit switched off",
         {{L"USE_PIT_LEFT", L"Нет"}},
         none,
         GetGeometryCorruptSample,
         0,
         true},
        {"geometry with a corrupt right alignment",
         {},
         [](VLiveParameter& r) { r.richRight.Set(8, true); },
         GetGeometryCorruptSample,
         0,
         true},
        {"alignment or curvature: its own side",
         {},
         none,
         [](const VLiveParameter& r) { return GetRichOrCurvSample(r, -1); },
         4,
         false},
        {"alignment or curvature: the other side when its own is corrupt",
         {},
         [](VLiveParameter& r) { r.richLeft.Set(4, true); },
         [](const VLiveParameter& r) { return GetRichOrCurvSample(r, -1); },
         8,
         false},
        {"alignment or curvature: the curvature when both sides are corrupt",
         {},
         [](VLiveParameter& r) {
             // Both sides have to be corrupt before the curvature is used: the row above corrupts
             // the left one alone and gets the right side's 8. The curvature is converted to an
             // alignment, so the expected value goes through the same CurvatureToRich.
             r.richLeft.Set(4, true);
             r.richRight.Set(8, true);
             r.curv.Set(2, false);
         },
         [](const VLiveParameter& r) { return GetRichOrCurvSample(r, 1); },
         CurvatureToRich(2),
         false},
        {"alignment or curvature of side 0: the mean of the sides",
         {},
         none,
         [](const VLiveParameter& r) { return GetRichOrCurvSample(r, 0); },
         6,
         false},
        {"side alignment of side 0: the curvature even beside valid alignments",
         {},
         [](VLiveParameter& r) { r.curv.Set(2, false); },
         [](const VLiveParameter& r) { return GetSideRichSample(r, 0); },
         CurvatureToRich(2),
         false},
        {"side alignment of side 0 without the curvature channel",
         {{L"USE_CURV", L"Нет"}},
         [](VLiveParameter& r) { r.curv.Set(2, false); },
         [](const VLiveParameter& r) { return GetSideRichSample(r, 0); },
         0,
         true},
        {"side alignment of a side: that side's channel",
         {},
         [](VLiveParameter& r) { r.curv.Set(2, false); },
         [](const VLiveParameter& r) { return GetSideRichSample(r, 1); },
         8,
         false},
        {"geometry with a corrupt back gauge",
         {{L"WIDTH_SOURCE", L"авто"}},
         [](VLiveParameter& r) {
             // A positive speed makes авто pick the back gauge, so the corrupt channel is the one
             // in use. At speed 0 the choice would be the front gauge, which is valid here.
             r.speed = 5;
             r.widthBack.Set(1524, true);
         },
         GetGeometryCorruptSample,
         0,
         true},
    };
    // Installed before the rows' own options, so a row can still override it with Нет, as the one
    // without the curvature channel does.
    const VScopedDetectOption curveSide(L"USE_CURV", L"Да");
    for (const VSourceCase& c : cases)
    {
        // Held by pointer so that growth of the vector moves pointers and not the guards. No row
        // names a key twice, and none should: a vector does not promise to destroy its elements in
        // reverse, so two guards of one key could leave the wrong value behind.
        std::vector<std::unique_ptr<VScopedDetectOption>> options;
        for (const auto& [key, value] : c.options)
            options.push_back(std::make_unique<VScopedDetectOption>(key, value));
        // A new record for each row, so the edits of one row cannot reach the next.
        VLiveParameter record = SoundRecord();
        c.change(record);
        const VPoint sample = c.source(record);
        EXPECT_DOUBLE_EQ(sample.value, c.value) << c.what;
        EXPECT_EQ(sample.corrupt, c.corrupt) << c.what;
        // The coordinate, dpp and frame code are required of corrupt samples as well: a source
        // that gives up on its channel must still say where the sample was taken.
        EXPECT_DOUBLE_EQ(sample.coordinate, 500) << c.what;
        EXPECT_EQ(sample.dpp, 123) << c.what;
        EXPECT_EQ(sample.pprFrameCode, 9) << c.what;
    }
}

// A crossover makes a sample invalid without making it corrupt. Code that tests the corrupt flag
// alone would therefore accept it; IsValid() takes in both.
TEST(ParameterSources, CrossoverSamplesAreNeverValid)
{
    VLiveParameter record = SoundRecord();
    record.onCrossover = 1;
    for (const VPoint& sample : {VLevelExtractor{}(record), VWidthExtractor{}(record), GetKursSample(record)})
    {
        EXPECT_FALSE(sample.corrupt);
        EXPECT_TRUE(sample.onCrossover);
        EXPECT_FALSE(sample.IsValid());
    }
}

TEST(ParameterSources, WearLessTheRailTypeCorrectionNeverBelowZero)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VAprinfoRailRecord rail;
    // The stretch from 0 to 3000 must cover the record's coordinate 500, or no correction would be
    // found for it.
    rail.base = 0;
    rail.end = 3000;
    rail.value = 5;
    aprinfo.railsType.Add(rail);
    const VScopedSituation situation(VSituation(aprinfo), true);
    // Makes the rail profile the source of wear, so that channels 2 and 3, filled below, are what
    // the left and right sides read.
    const VScopedDetectOption source(L"WEAR_SOURCE", L"ППР");
    const VScopedDetectOption correction(L"USE_P50_CORRECTION", L"Да");
    VLiveParameter record = SoundRecord();
    record.ppr.Channel(2).Set(3, false);
    record.ppr.Channel(3).Set(12, false);
    // The correction of 5 is taken off the measured wear and the result is held at zero: 3 - 5
    // gives 0 on the left, 12 - 5 gives 7 on the right.
    EXPECT_DOUBLE_EQ(GetWearSample(record, -1).value, 0);
    EXPECT_DOUBLE_EQ(GetWearSample(record, 1).value, 7);
    // Overrides the guard above until the end of the test. Uncorrected, the left side shows its
    // measured 3 again.
    const VScopedDetectOption off(L"USE_P50_CORRECTION", L"Нет");
    EXPECT_DOUBLE_EQ(GetWearSample(record, -1).value, 3);
}

// For авто the text names the gauge picked at the given speed, by the same rule as the samples:
// back when moving forwards, front at standstill. A fixed source gives its own name at any speed.
TEST(ParameterSources, WidthSourceText)
{
    const VScopedDetectOption automatic(L"WIDTH_SOURCE", L"авто");
    EXPECT_EQ(GetWidthSourceText(10), L"авто (сзади)");
    EXPECT_EQ(GetWidthSourceText(0), L"авто (спереди)");
    const VScopedDetectOption front(L"WIDTH_SOURCE", L"спереди");
    EXPECT_EQ(GetWidthSourceText(10), L"спереди");
}

// The current time is passed in, so the limits on the candidate times do not depend on the clock
// of the machine running the test.
TEST(ParameterSources, SampleTimeFallsBackInOrder)
{
    constexpr std::uint32_t start = 1702000000;
    constexpr std::uint32_t now = start + 1000;
    VSituation rideSituation;
    // The record's satellite time is 600, so the plain difference is 600 - 604000 = -603400
    // seconds. Adding the 604800 seconds of a week gives 1400, and the expected time is start +
    // 1400.
    rideSituation.SetRideTimeBase(604000);
    VLiveParameter record;
    record.startTime = start;
    record.receiveTime = start + 20;
    record.gpsTime.Set(600, false);
    // The satellite time: the week wraps between the reference and the frame.
    const std::uint32_t satellite = start + (600 + 604800 - 604000);
    struct Case
    {
        const wchar_t* source;
        std::uint32_t frameTime;
        std::uint16_t gpsStatus;
        bool situationLoaded;
        std::uint32_t receiveTime;
        std::uint32_t expected;
    };
    // Under авто the frame time wins if it lies between the start and now; start - 1 and now + 1
    // are refused. Next comes the satellite time, which needs status 0xFFFF and a loaded
    // situation, then the receive time unless it is later than now, and last the start time. Under
    // время GPS the status is not asked, but without a loaded situation the result is the start
    // time.
    const Case cases[] = {
        {L"авто", start + 10, 0xFFFF, true, start + 20, start + 10},
        {L"авто", now + 1, 0xFFFF, true, start + 20, satellite},
        {L"авто", now + 1, 0, true, start + 20, start + 20},
        {L"авто", now + 1, 0xFFFF, false, start + 20, start + 20},
        {L"авто", start - 1, 0, false, now + 5, start},
        {L"время GPS", start + 10, 0, true, start + 20, satellite},
        {L"время GPS", start + 10, 0xFFFF, false, start + 20, start},
        {L"системное время", start + 10, 0, false, start + 20, start + 20},
        {L"системное время ПЭВМ-1", start + 10, 0, false, start + 20, start + 10},
        {L"время начала проезда", start + 10, 0, true, start + 20, start},
    };
    for (const Case& c : cases)
    {
        const VScopedDetectOption option(L"DATE_TIME_SOURCE", c.source);
        const VScopedSituation situation(rideSituation, c.situationLoaded);
        // The record is shared by all rows, so every field that varies is written on each turn;
        // the start and satellite times stay as set above.
        record.frameTime = c.frameTime;
        record.gpsStatus = c.gpsStatus;
        record.receiveTime = c.receiveTime;
        EXPECT_EQ(GetSampleTime(record, now), c.expected) << c.frameTime << " " << c.situationLoaded;
    }
}

TEST(ParameterSources, SourceContextWorkedOutOncePerRecord)
{
    // Times of a ride long past, so that the clock of the unstamped samples cannot decide.
    constexpr std::uint32_t start = 1702000000;
    VSituation rideSituation(VSituationTestWay::Make());
    // With the record's satellite time of 630 this puts the satellite sample 630 - 600 = 30
    // seconds after the start, which is the start + 30 in the table.
    rideSituation.SetRideTimeBase(600);
    VLiveParameter record = SoundRecord();
    record.startTime = start;
    record.frameTime = start + 10;
    record.receiveTime = start + 20;
    record.gpsTime.Set(630, false);
    const std::vector<std::function<VPoint(const VLiveParameter&)>> sources{
        VLevelExtractor{},
        VWidthExtractor{},
        VRichExtractor{0},
        [](const VLiveParameter& r) { return GetZazorSample(r, -1); },
        [](const VLiveParameter& r) { return GetWearSample(r, 0); },
        [](const VLiveParameter& r) { return GetPprWearSample(r, 0); },
        [](const VLiveParameter& r) { return GetRichFromZeroLineSample(r, 1); },
        GetMeanCurvSample,
        GetDiffWidthSample,
        GetGeometryCorruptSample,
        GetLevelFromWorkNormSample,
        GetWorkLevelNormSample,
        GetLevelNormDiffSample,
    };
    // Reads the record by reference, so the same call gives the unstamped answers before the stamp
    // and the stamped ones after it.
    const auto samples = [&] {
        std::vector<VPoint> result;
        for (const auto& source : sources)
            result.push_back(source(record));
        return result;
    };
    struct Case
    {
        const wchar_t* source;
        std::uint16_t gpsStatus;
        bool situationLoaded;
        // In the passport curve, on the straight.
        double coord;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {L"авто", 0xFFFF, true, 1300, start + 10},
        {L"время GPS", 0, true, 1230, start + 30},
        {L"время GPS", 0, false, 500, start},
        {L"системное время", 0, false, 1300, start + 20},
        {L"системное время ПЭВМ-1", 0, true, 500, start + 10},
        {L"время начала проезда", 0, true, 1300, start},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.situationLoaded << " " << c.coord);
        const VScopedDetectOption option(L"DATE_TIME_SOURCE", c.source);
        // With the curvature channel off, the side of the curve comes from the situation's
        // passport, which ties the wear sources to the situation values kept in the stamp.
        const VScopedDetectOption curve(L"USE_CURV", L"Нет");
        const VScopedDetectOption correction(L"USE_P50_CORRECTION", L"Да");
        const VScopedSituation situation(rideSituation, c.situationLoaded);
        record.gpsStatus = c.gpsStatus;
        record.coord = c.coord;
        // The stamp of the previous turn would otherwise supply the time: the second row would
        // still get start + 10 instead of start + 30.
        record.sourceContext.reset();
        // Each sample works out what it needs itself; stamped, the record gives the same.
        const std::vector<VPoint> own = samples();
        StampSourceContext(record);
        // Fatal on failure, since the next line reads through the optional and that is undefined
        // when it is empty.
        ASSERT_TRUE(record.sourceContext.has_value());
        EXPECT_EQ(record.sourceContext->sampleTime, c.expected);
        const std::vector<VPoint> stamped = samples();
        for (std::size_t i = 0; i < sources.size(); ++i)
        {
            EXPECT_EQ(own[i].time, c.expected) << i;
            EXPECT_EQ(stamped[i].time, c.expected) << i;
            // Compared exactly, without a tolerance: a stamp may save work but must not alter a
            // result.
            EXPECT_EQ(stamped[i].value, own[i].value) << i;
            EXPECT_EQ(stamped[i].corrupt, own[i].corrupt) << i;
        }
    }
    // The situation values belong to the coordinate they were taken at: a record moved since
    // asks the situation again, while its time stays the frame's.
    const VScopedSituation situation(rideSituation, true);
    const VScopedDetectOption curve(L"USE_CURV", L"Нет");
    record.coord = 1300;
    StampSourceContext(record);
    EXPECT_NE(record.sourceContext->passportCurveSign, 0);
    EXPECT_EQ(GetCurveSide(record), record.sourceContext->passportCurveSign);
    // Moved without a new stamp: the context still holds the non-zero sign taken at 1300, yet the
    // answer must be the 0 of the straight at 500.
    record.coord = 500;
    EXPECT_EQ(GetCurveSide(record), 0);
    // A copy keeps the stamp, and its sources take the frame's time whatever the option says.
    const VScopedDetectOption option(L"DATE_TIME_SOURCE", L"системное время");
    StampSourceContext(record, start + 1000);
    EXPECT_EQ(record.sourceContext->sampleTime, start + 20);
    // Changed after the stamp. Worked out anew, the time would now be start, so the start + 20
    // expected of the copy can come only from the stamp it carries.
    const VScopedDetectOption later(L"DATE_TIME_SOURCE", L"время начала проезда");
    const VLiveParameter copy(record);
    EXPECT_EQ(VLevelExtractor{}(copy).time, start + 20);
}

// The situation's answers kept from the last stamp serve a frame at the same coordinate only
// while the situation stays as it was: after a change of a working zero line or of the whole
// situation, the next stamp there takes the new answers.
TEST(ParameterSources, StampAtTheSameCoordinateSeesSituationChanges)
{
    // Being constexpr, it can be read by the lambdas below that capture nothing.
    constexpr double x = VSituationTestWay::CurveStart + 100;
    const VScopedSituation installed(VSituation(VSituationTestWay::Make()), true);
    VLiveParameter record = SoundRecord();
    record.coord = x;
    // Stamps the record again at the unchanged coordinate and returns the context by value, so an
    // answer taken earlier is not touched by the next stamp.
    const auto stamped = [&record] {
        StampSourceContext(record);
        return *record.sourceContext;
    };
    // Has to give a level and a plan value at x that differ from those in force before, or the
    // check that the answer changed would fail.
    const std::deque<point_t> ramp{{1000, 0}, {1200, 60}, {1400, 60}, {1600, 0}};
    struct Case
    {
        const char* what;
        std::function<void(VSituation&)> change;
        std::function<double(const VSourceContext&)> answer;
        std::function<double(const VSituation&)> fresh;
    };
    // The changes add up, as the situation is not put back between rows. The row that replaces it
    // with an empty one therefore has to stay last.
    const Case cases[] = {
        {"working level line", [&](VSituation& s) { s.SetWorkLevelZeroLine(ramp); },
         [](const VSourceContext& c) { return c.workLevelNorm; },
         [](const VSituation& s) { return s.GetWorkLevelNorm(x); }},
        {"working plan line", [&](VSituation& s) { s.SetWorkPlanZeroLine(ramp); },
         [](const VSourceContext& c) { return c.planZeroLine; },
         [](const VSituation& s) { return s.GetPlanZeroLine(x); }},
        {"another situation", [](VSituation& s) { s = VSituation(); },
         [](const VSourceContext& c) { return c.passportCurveSign; },
         [](const VSituation& s) { return s.GetPassportCurveSign(x); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const double before = c.answer(stamped());
        // Stamped twice, the frame at the same place takes the kept answers.
        EXPECT_EQ(c.answer(stamped()), before);
        // Edits the installed process-wide situation in place; the guard at the top of the test
        // puts the earlier one back at the end.
        c.change(CurrentSituation());
        const double after = c.answer(stamped());
        EXPECT_NE(after, before);
        // The expected answer is asked of the situation directly, so a stamp that changed to some
        // other wrong value would fail too.
        EXPECT_EQ(after, c.fresh(CurrentSituation()));
    }
}

} // namespace

// The sources keep the option values they read until an option changes: a change between two
// frames, of a detection or a calculation option, by a value or by assigning a whole set, and on
// another thread, is seen by the next source call.
TEST(ParameterSources, OptionChangesSeenByTheNextCall)
{
    VLiveParameter record = SoundRecord();
    record.speed = 5;
    // The spread over all four is 1525 - 1518 = 7. Channel 12 holds the smallest value, so leaving
    // it out raises the minimum to 1520 and the spread drops to 5.
    for (const auto& [number, gauge] : {std::pair{9, 1520}, {10, 1522}, {11, 1525}, {12, 1518}})
        record.Derived(number).Set(gauge, false);
    const VScopedDetectOption level(L"USE_LEVEL", L"Да");
    const VScopedDetectOption width(L"WIDTH_SOURCE", L"стандарт");
    const VScopedCalcOption diffPpr(L"DIFF_WIDTH_USE_PPR", L"Да");
    EXPECT_FALSE(VLevelExtractor{}(record).corrupt);
    EXPECT_DOUBLE_EQ(VWidthExtractor{}(record).value, 1522);
    EXPECT_DOUBLE_EQ(GetDiffWidthSample(record).value, 7);
    {
        // The guards of this block change two detection options and one calculation option between
        // calls on the same record. At speed 5 авто moves the width from 1522 to the back gauge's
        // 1524.
        const VScopedDetectOption levelOff(L"USE_LEVEL", L"Нет");
        const VScopedDetectOption widthAuto(L"WIDTH_SOURCE", L"авто");
        const VScopedCalcOption diffPprOff(L"DIFF_WIDTH_USE_PPR", L"Нет");
        EXPECT_TRUE(VLevelExtractor{}(record).corrupt);
        EXPECT_DOUBLE_EQ(VWidthExtractor{}(record).value, 1524);
        EXPECT_DOUBLE_EQ(GetDiffWidthSample(record).value, 5);
    }
    // The end of the block restored the options, which is itself a change the sources have to
    // notice.
    EXPECT_FALSE(VLevelExtractor{}(record).corrupt);
    EXPECT_DOUBLE_EQ(VWidthExtractor{}(record).value, 1522);

    // A reference to the live set, so the assignments below replace the values the sources read;
    // the two copies after it are separate sets.
    VOptions& options = VSingleton<VDetectOptions>::Instance();
    VOptions changed = options;
    changed.GetOption(L"USE_LEVEL").SetValue(L"Нет");
    // Has to be taken before the assignment, while USE_LEVEL is still Да.
    const VOptions saved = options;
    options = changed;
    EXPECT_TRUE(VLevelExtractor{}(record).corrupt);
    bool seenOnThread = false;
    std::thread([&] {
        // The result is dropped on purpose: the call makes this thread read the options while the
        // level is off, so the call after the assignment has to notice the change rather than read
        // them for the first time.
        VLevelExtractor{}(record);
        options = saved;
        seenOnThread = !VLevelExtractor{}(record).corrupt;
    }).join();
    // The join makes the thread's write to the plain bool visible here, so no atomic is needed.
    EXPECT_TRUE(seenOnThread);
    // This thread last read the options with the level off, so it must pick up the assignment made
    // on the other one.
    EXPECT_FALSE(VLevelExtractor{}(record).corrupt);
}
