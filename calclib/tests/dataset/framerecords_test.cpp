/*
 * Checks how the record of a single frame is put together from a data set: channel slots, the
 * corrupt word, coordinates, marks, crossovers, codes and tags, and also the curve samples and the
 * prefix of result file names. Most tests open a noise-free synthetic trip, change or add data by
 * hand, build a VFrameRecords over the data set and compare records with what the trip or the test
 * put in. Parameter and gap channels filled by hand count only once their code is set as loaded.
 * The records object keeps looking at the data set, so changes between two frames show without
 * building it again.
 */
#include "calclib/dataset/framerecords.h"

#include "baselib/core/exception.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

// Measured codes of the fixture that are channels of a frame record.
const std::vector<std::int32_t> CHANNELS = {KURS, GRADIENT, LEVEL, CURV, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT};

// Looks the code up in the record's channel table and gives 0 for a code that the table lacks.
std::uint32_t MaskOf(std::int32_t code)
{
    for (const VLiveChannel& channel : VLiveParameter::GetChannels())
        if (channel.code == code)
            return channel.mask;
    return 0;
}

class FrameRecordsTest : public VTestFolder
{
protected:
    // The typical trip without noise, so that defect peaks hold their exact amplitude, loaded
    // with every channel the fixture writes and the speed. A station trip: it opens without an
    // a-priori block.
    VSyntheticTrip OpenTypical(VDataSet& dataSet, std::int8_t moveDirection)
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 5);
        spec.noiseScale = 0;
        spec.header.moveDirection = moveDirection;
        // Direction code 0 with a station code is what makes this a station trip.
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        // The direction is part of the file name, so the forward and the backward trip of one test
        // do not overwrite each other in the folder.
        const VSyntheticTrip trip =
            WriteSyntheticTrip(Path("trip" + std::to_string(moveDirection) + ".t6f"), spec);
        dataSet.Open(VFileName(trip.fileName), 1);
        // EXPECT is used here because gtest's fatal assertions need a function that returns void,
        // and this one returns the trip.
        EXPECT_TRUE(dataSet.IsOpen()) << dataSet.GetLastError();
        for (std::int32_t code : CHANNELS)
            EXPECT_TRUE(dataSet.Load(code)) << dataSet.GetLastError();
        EXPECT_TRUE(dataSet.Load(SPEED)) << dataSet.GetLastError();
        return trip;
    }
    VSyntheticTrip OpenTypical() { return OpenTypical(dataSet, 1); }

    // Way kilometres of 1000 m from the trip's start on.
    VAprinfo KmAprinfo(double start) const
    {
        // The kilometres are numbered 10 to 12, so a record's kilometre number cannot be mistaken
        // for a plain count from the trip's start.
        VAprinfo aprinfo;
        aprinfo.SetKmList({{10, start, start + 1000}, {11, start + 1000, start + 2000}, {12, start + 2000, start + 3000}});
        return aprinfo;
    }

    VDataSet dataSet;
    // Left empty for the tests that do not look at way coordinates.
    VAprinfo noAprinfo;
};

// The trip's own list of defects and corrupt ranges serves as the reference. A defect must reach
// its slot with the exact value and no flag, and a corrupt range must set the slot's flag and the
// channel's bit in the status word over exactly its frames.
TEST_F(FrameRecordsTest, DefectPeaksAndCorruptRangesReachSlotsAndCorruptWord)
{
    const VSyntheticTrip trip = OpenTypical();
    VFrameRecords records(dataSet);

    for (const VSyntheticDefectPlace& place : trip.defects)
    {
        const auto record = records.GetLiveParameter(noAprinfo, place.peak);
        const VLiveChannelValue& slot = record->GetFloatChannel(place.defect.code);
        // Nominal gauge is 1520 and the other defect channels are nominally 0, so a gauge defect
        // of amplitude A must read 1520 + A.
        ASSERT_FALSE(slot.IsRawCorrupt()) << place.defect.code;
        // Defects lie on straights: the peak is the amplitude over the nominal value.
        const double nominal = place.defect.code == WIDTH ? 1520.0 : 0.0;
        EXPECT_NEAR(slot.GetValue(), nominal + place.defect.amplitude, 1e-3) << place.defect.code;
        EXPECT_FALSE(slot.IsCorrupt());
        // No corrupt range of the trip touches a defect peak, so the whole word is zero, not just
        // this channel's bit.
        EXPECT_EQ(record->status, 0u) << place.defect.code;
        EXPECT_EQ(record->filled, 1);
    }

    // The loop below would pass without checking anything if the trip had no corrupt ranges.
    ASSERT_EQ(trip.corrupt.size(), 2u);
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
    {
        const std::uint32_t mask = MaskOf(place.corrupt.code);
        ASSERT_EQ(mask, place.bit) << "the record's mask is the file's corrupt bit";
        // Both ends belong to the range: first and last are flagged, and their outer neighbours
        // below are whole.
        for (std::size_t frame : {place.first, (place.first + place.last) / 2, place.last})
        {
            const auto record = records.GetLiveParameter(noAprinfo, frame);
            EXPECT_TRUE(record->GetFloatChannel(place.corrupt.code).IsCorrupt()) << frame;
            // The word equals the one mask, so no other channel may raise a bit in these frames.
            EXPECT_EQ(record->status, mask) << frame;
        }
        for (std::size_t frame : {place.first - 1, place.last + 1})
        {
            const auto record = records.GetLiveParameter(noAprinfo, frame);
            EXPECT_FALSE(record->GetFloatChannel(place.corrupt.code).IsCorrupt()) << frame;
            EXPECT_EQ(record->status, 0u) << frame;
        }
    }

    // Channels the trip does not have keep their initial values, corrupt; gap channels hold
    // "no gap" without a flag.
    const auto record = records.GetLiveParameter(noAprinfo, trip.corrupt[0].first);
    EXPECT_EQ(record->GetFloatChannel(WEAR_LEFT).GetValue(), 0);
    EXPECT_TRUE(record->GetFloatChannel(WEAR_LEFT).IsCorrupt());
    // An absent gauge keeps the nominal 1520 as its initial value, not 0.
    EXPECT_EQ(record->GetFloatChannel(WIDTH_FRONT).GetValue(), 1520);
    EXPECT_TRUE(record->GetDoubleChannel(GPS_LATITUDE).IsCorrupt());
    for (std::int32_t code : {ZAZOR_LEFT, MAG_ZAZOR_RIGHT, RAIL_LEN_LEFT, PPR_ZAZOR_RIGHT, RA_ZAZOR_LEFT})
    {
        EXPECT_EQ(record->GetFloatChannel(code).GetValue(), -1) << code;
        EXPECT_FALSE(record->GetFloatChannel(code).IsCorrupt()) << code;
    }
    // Each accessor serves only its own kind of channel. Asking for a code of another kind, or one
    // that is no channel slot such as SPEED, throws instead of giving a default.
    EXPECT_THROW(record->GetFloatChannel(SPEED), VException);
    EXPECT_THROW(record->GetDoubleChannel(WIDTH), VException);
}

TEST_F(FrameRecordsTest, CoordinatesFollowTheMotionDirection)
{
    for (std::int8_t direction : {std::int8_t(1), std::int8_t(-1)})
    {
        SCOPED_TRACE(int(direction));
        // This hides the fixture's member, so that each direction starts from a fresh data set.
        VDataSet dataSet;
        const VSyntheticTrip trip = OpenTypical(dataSet, direction);
        const VAprinfo aprinfo = KmAprinfo(trip.startCoordinate);
        VFrameRecords records(dataSet);
        const VParameter& gradient = dataSet.GetParameter(GRADIENT);
        const VParameter& speed = dataSet.GetParameter(SPEED);
        for (std::size_t frame : {std::size_t(0), std::size_t(4801), trip.frameCount - 1})
        {
            const auto record = records.GetLiveParameter(aprinfo, frame);
            const double x = trip.CoordinateOf(frame);
            EXPECT_EQ(record->moveDirection, direction);
            EXPECT_DOUBLE_EQ(record->absCoord, x);
            // The path counts from frame 0 on a forward trip and from the last frame on a backward
            // one. On the backward trip it is therefore 0 at the last frame and the distance
            // between the trip's ends at frame 0.
            const double start = direction == 1 ? trip.CoordinateOf(0) : trip.CoordinateOf(trip.frameCount - 1);
            EXPECT_DOUBLE_EQ(record->path, std::abs(x - start));
            // A point 1200.25 m past the start gives kilometre 10 + 1 = 11 and 200.25 m within it.
            EXPECT_EQ(record->wayCoord.km, 10 + int((x - trip.startCoordinate) / 1000));
            EXPECT_FLOAT_EQ(record->wayCoord.m, float(std::fmod(x - trip.startCoordinate, 1000.0)));
            EXPECT_FLOAT_EQ(record->speed, speed.GetItem(frame));
            // The gradient is measured along the car: a trip backwards turns its sign.
            EXPECT_FLOAT_EQ(record->gradient.GetValue(), direction * gradient.GetItem(frame));
        }
        // Frames run from 0 to frameCount - 1; the count itself is already out of range.
        EXPECT_THROW(records.GetLiveParameter(aprinfo, trip.frameCount), std::out_of_range);
    }
}

// Speed and odometer may hold fewer values than the trip has frames. Beyond their end the record
// gives 0 instead of reading past the array or throwing.
TEST_F(FrameRecordsTest, ArraysShorterThanTheTripGiveZeroSpeedAndOdometer)
{
    const VSyntheticTrip trip = OpenTypical();
    // SPEED is already loaded by OpenTypical, so replacing its values is enough; DPP is new and
    // has to be set as loaded.
    dataSet.GetParameter(SPEED).Create(10, 0, 42.0f);
    dataSet.GetUlongParameter(DPP).Create(20, 0, 7u);
    dataSet.SetLoaded(DPP);
    VFrameRecords records(dataSet);
    struct Case
    {
        std::size_t frame;
        float speed;
        std::uint32_t dpp;
    };
    // The frames stand on each side of both ends: 9 is the last with a speed and 10 the first
    // without, 19 is the last with an odometer value and 20 the first without.
    for (const Case& c : {Case{0, 42, 7}, Case{9, 42, 7}, Case{10, 0, 7}, Case{19, 0, 7}, Case{20, 0, 0}, Case{5000, 0, 0}})
    {
        const auto record = records.GetLiveParameter(noAprinfo, c.frame);
        EXPECT_EQ(record->speed, c.speed) << c.frame;
        EXPECT_EQ(record->dpp, c.dpp) << c.frame;
    }
}

// The records keep what they found for the loaded codes only while the loaded set stays: a code
// unloaded, loaded again or entered by hand between two frames is seen at the next frame.
TEST_F(FrameRecordsTest, RecordsFollowChangesOfTheLoadedSet)
{
    const VSyntheticTrip trip = OpenTypical();
    VFrameRecords records(dataSet);
    // A frame in a curve, where the cross level differs from a record's initial value.
    const VParameter& levels = dataSet.GetParameter(LEVEL);
    // The search stops at the first level of 10 mm or more, or at the last frame if there is none;
    // the assertion on the level then fails, so the test cannot pass on a frame where an unloaded
    // level would look the same.
    std::size_t frame = 0;
    while (frame + 1 < levels.GetCount() && std::abs(levels.GetItem(frame)) < 10)
        ++frame;
    // The value is copied because the level is unloaded and loaded again below, and the later
    // check needs the number from before.
    const float level = records.GetLiveParameter(noAprinfo, frame)->level.GetValue();
    ASSERT_GE(std::abs(level), 10);
    EXPECT_EQ(level, levels.GetItem(frame));
    EXPECT_EQ(records.GetLiveParameter(noAprinfo, frame)->dpp, 0u);

    dataSet.Unload(LEVEL);
    const auto unloaded = records.GetLiveParameter(noAprinfo, frame);
    // The expectation comes from a freshly made record, so it follows the initial values if they
    // change.
    EXPECT_EQ(unloaded->level.GetValue(), VLiveParameter().level.GetValue());
    EXPECT_EQ(unloaded->level.IsCorrupt(), VLiveParameter().level.IsCorrupt());

    ASSERT_TRUE(dataSet.Load(LEVEL)) << dataSet.GetLastError();
    // DPP has not been loaded so far and gave 0. The same records object must now find it along
    // with the level loaded again.
    dataSet.GetUlongParameter(DPP).Create(trip.frameCount, 0, 9u);
    dataSet.SetLoaded(DPP);
    const auto reloaded = records.GetLiveParameter(noAprinfo, frame);
    EXPECT_EQ(reloaded->level.GetValue(), level);
    EXPECT_EQ(reloaded->dpp, 9u);
}

// Walks the whole channel table, so a channel added to it is covered without a change here. Each
// channel holds its own code as the value, and a slot filled from another channel would show that
// channel's number.
TEST_F(FrameRecordsTest, EveryChannelOfTheTableFillsFromItsMember)
{
    const VSyntheticTrip trip = OpenTypical();
    // Every value channel flagged corrupt at frame 7, so that each mask reaches the word.
    std::uint32_t allMasks = 0;
    for (const VLiveChannel& channel : VLiveParameter::GetChannels())
    {
        // Masks of double channels go in as well, although those slots stay whole. The word at
        // frame 7 can equal this union only if they bring no bit that the flagged channels lack.
        allMasks |= channel.mask;
        if (channel.kind == VLiveChannelKind::VALUE)
        {
            VParameter& values = dataSet.GetParameter(channel.code);
            values.Create(trip.frameCount, 0, float(channel.code));
            values.GetCorrupt()->Set(7, true);
        }
        else if (channel.kind == VLiveChannelKind::DOUBLE)
        {
            dataSet.GetDoubleParameter(channel.code).Create(trip.frameCount, 0, double(channel.code));
        }
        else
        {
            // Gap channels are lists of single frames and not arrays, so one flagged entry at
            // frame 7 is enough.
            dataSet.GetZazorList(channel.code).Add({7, float(channel.code), true});
        }
        dataSet.SetLoaded(channel.code);
    }
    // Built after all channels are filled and set as loaded, so the first record already sees the
    // full set.
    VFrameRecords records(dataSet);
    const auto record = records.GetLiveParameter(noAprinfo, 7);
    for (const VLiveChannel& channel : VLiveParameter::GetChannels())
    {
        if (channel.kind == VLiveChannelKind::DOUBLE)
        {
            EXPECT_EQ(record->GetDoubleChannel(channel.code).GetValue(), channel.code);
            EXPECT_FALSE(record->GetDoubleChannel(channel.code).IsCorrupt()) << channel.code;
            continue;
        }
        EXPECT_EQ(record->GetFloatChannel(channel.code).GetValue(), channel.code) << channel.code;
        EXPECT_TRUE(record->GetFloatChannel(channel.code).IsCorrupt()) << channel.code;
    }
    EXPECT_EQ(record->status, allMasks);
    // At frame 8 the arrays hold whole values and the gap lists have no entry, so no bit may carry
    // over from frame 7.
    EXPECT_EQ(records.GetLiveParameter(noAprinfo, 8)->status, 0u);
}

// A gap belongs to its exact frame: frame 150, between the gaps at 100 and 200, reads -1 and takes
// nothing from its neighbours.
TEST_F(FrameRecordsTest, GapSlotsTakeTheGapOfTheirFrame)
{
    OpenTypical();
    auto addGaps = [this](std::int32_t code, std::vector<VZazor> gaps) {
        VZazorList& list = dataSet.GetZazorList(code);
        for (const VZazor& gap : gaps)
            list.Add(gap);
        dataSet.SetLoaded(code);
    };
    // One gap is flagged and the other whole, so that a flag is seen to come from the entry and
    // not from the mere presence of a gap.
    addGaps(ZAZOR_LEFT, {{100, 12.5f, true}, {200, 8.0f, false}});
    addGaps(RAIL_LEN_RIGHT, {{300, 25.0f, true}});
    addGaps(RA_ZAZOR_LEFT, {{300, 3.0f, true}});
    VFrameRecords records(dataSet);

    struct Case
    {
        std::size_t frame;
        std::int32_t code;
        double value;
        bool corrupt;
        std::uint32_t word;
    };
    // At frame 300 two flagged entries join in one word. The last row shows that a shared bit says
    // nothing certain about a slot: MAG_ZAZOR_RIGHT keeps -1 without a flag although the bit it
    // shares is set.
    const Case cases[] = {
        {100, ZAZOR_LEFT, 12.5, true, 0x100000},
        {200, ZAZOR_LEFT, 8.0, false, 0},
        {150, ZAZOR_LEFT, -1, false, 0},
        // The rail length shares its bit with the magnetic gap, the outside system's sides one bit.
        {300, RAIL_LEN_RIGHT, 25.0, true, 0x80000000 | 0x1000000},
        {300, RA_ZAZOR_LEFT, 3.0, true, 0x80000000 | 0x1000000},
        {300, MAG_ZAZOR_RIGHT, -1, false, 0x80000000 | 0x1000000},
    };
    for (const Case& c : cases)
    {
        const auto record = records.GetLiveParameter(noAprinfo, c.frame);
        EXPECT_EQ(record->GetFloatChannel(c.code).GetValue(), c.value) << c.frame << " " << c.code;
        EXPECT_EQ(record->GetFloatChannel(c.code).IsCorrupt(), c.corrupt) << c.frame << " " << c.code;
        EXPECT_EQ(record->status, c.word) << c.frame << " " << c.code;
    }
}

TEST_F(FrameRecordsTest, MarksCrossoversProfileCodesAndTimes)
{
    OpenTypical();
    VOpMark mark;
    mark.frameIndex = 50;
    mark.flags[4] = true;
    dataSet.GetOpMarks().Add(mark);
    // The first section strictly around a frame decides; its ends lie outside.
    for (const VSideway& section : {VSideway{10, 20, 1}, VSideway{45, 70, 3}, VSideway{40, 80, 1}})
        dataSet.GetSideways().Add(section);
    for (std::int32_t code : {PPR_DPP, PPR_FILE_CODE, PPR_KADR_CODE, LOCAL_TIME})
    {
        VTemplateParameter<unsigned int>& values = dataSet.GetUlongParameter(code);
        // The arrays get code * 1000 + index, so a value shows both its channel and its frame.
        values.Create(100, 0, 0u);
        for (std::size_t i = 0; i < 100; ++i)
            values.GetItem(i) = static_cast<unsigned>(code * 1000 + i);
    }
    // PPR_KADR_CODE is filled but left out here, so its values must stay unseen until it is set as
    // loaded further down.
    for (std::int32_t code : {PPR_DPP, PPR_FILE_CODE, LOCAL_TIME})
        dataSet.SetLoaded(code);
    VFrameRecords records(dataSet);

    // The frame time is the clock time at which the record is made. Taking the time before and
    // after the call gives bounds that hold even if the second changes in between.
    const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    auto record = records.GetLiveParameter(noAprinfo, 50);
    const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_EQ(record->markCode, mark.GetMarkCode());
    EXPECT_NE(record->markCode, 0);
    EXPECT_TRUE(record->marks.flags.Get(4));
    EXPECT_FALSE(record->onCrossover) << "section 45..70 of kind 3 comes first";
    // Each profile code goes in when it is loaded.
    EXPECT_EQ(record->pprDpp.GetValue(), PPR_DPP * 1000 + 50);
    // Filled but not loaded, the code keeps its initial -1 and the flag.
    EXPECT_EQ(record->pprFrameCode.GetValue(), -1);
    EXPECT_TRUE(record->pprFrameCode.IsCorrupt());
    // The start time comes from the trip's header, while the receive time comes from the
    // LOCAL_TIME value of the frame.
    EXPECT_EQ(record->startTime, std::uint32_t(VSyntheticHeader::DefaultStart().ToTimeT()));
    EXPECT_EQ(record->receiveTime, std::uint32_t(LOCAL_TIME * 1000 + 50));
    EXPECT_GE(record->frameTime, before);
    EXPECT_LE(record->frameTime, after);

    // The same records object is used on, so this also shows that a newly loaded profile code is
    // picked up at the next frame.
    dataSet.SetLoaded(PPR_KADR_CODE);
    record = records.GetLiveParameter(noAprinfo, 51);
    // The mark belongs to frame 50 alone; the next frame has neither code nor flags.
    EXPECT_EQ(record->markCode, 0);
    EXPECT_FALSE(record->marks.flags.Any());
    EXPECT_EQ(record->pprDpp.GetValue(), PPR_DPP * 1000 + 51);
    EXPECT_EQ(record->pprFileCode.GetValue(), PPR_FILE_CODE * 1000 + 51);
    EXPECT_EQ(record->pprFrameCode.GetValue(), PPR_KADR_CODE * 1000 + 51);
    EXPECT_FALSE(record->pprFrameCode.IsCorrupt());

    // Kind 1 counts as a crossover and kind 3 does not. Frame 45 is an end of 45..70, so 40..80
    // decides and gives true. Frame 46 is inside 45..70, which was added earlier, and gives false.
    // Frame 75 is past 70 and falls to 40..80 again.
    for (const auto& [frame, onCrossover] : std::vector<std::pair<std::size_t, bool>>{
             {10, false}, {11, true}, {19, true}, {20, false}, {42, true}, {45, true}, {46, false}, {75, true}})
        EXPECT_EQ(records.GetLiveParameter(noAprinfo, frame)->onCrossover != 0, onCrossover) << frame;
}

// A tag is found by exact frame and does not last into the next one: the neighbours 19 and 22 give
// 0, while 20 and 21 each give their own tag.
TEST_F(FrameRecordsTest, RfidTagOfTheFrameOrZero)
{
    OpenTypical();
    for (const VSpalaMarker& tag : {VSpalaMarker{20, 77}, VSpalaMarker{21, 0x1234abcd}})
        dataSet.GetSpalaMarkers().Add(tag);
    VFrameRecords records(dataSet);
    for (const auto& [frame, tag] :
         std::vector<std::pair<std::size_t, std::uint32_t>>{{19, 0}, {20, 77}, {21, 0x1234abcd}, {22, 0}})
        EXPECT_EQ(records.GetLiveParameter(noAprinfo, frame)->rfidTag, tag) << frame;
}

// Of the codes in a curve sample the trip has loaded CURV and LEVEL. Each of them gives a point of
// coordinate and value, and the others give a point of two zeros.
TEST_F(FrameRecordsTest, CurveSampleHoldsLoadedCodesAndEmptyPointsForTheRest)
{
    const VSyntheticTrip trip = OpenTypical();
    VFrameRecords records(dataSet);
    // A frame within the body of the first curve, where both curvature and level differ from zero
    // and so cannot be confused with an empty point.
    const std::size_t frame = trip.curves.at(0).bodyFirst + 10;
    const VCurveSample sample = records.GetCurveSample(frame);
    for (std::size_t k = 0; k < VCurveSample::CODES.size(); ++k)
    {
        const std::int32_t code = VCurveSample::CODES[k];
        const VPoint point = sample.GetPoint(k);
        if (code == CURV || code == LEVEL)
        {
            EXPECT_DOUBLE_EQ(point.coordinate, trip.CoordinateOf(frame)) << code;
            EXPECT_DOUBLE_EQ(point.value, dataSet.GetParameter(code).GetItem(frame)) << code;
            EXPECT_NE(point.value, 0) << "a curve body frame";
        }
        else
        {
            EXPECT_EQ(point.coordinate, 0) << code;
            EXPECT_EQ(point.value, 0) << code;
        }
    }
    // The position in CODES is the index that GetPoint takes, so moving these two would change
    // what a caller reading by number gets.
    EXPECT_EQ(VCurveSample::CODES[7], CURV);
    EXPECT_EQ(VCurveSample::CODES[8], LEVEL);
}

// The prefix joins the optional name, direction, way and time with underscores. The time is
// written in base 36 with digits 0-9 and a-z: 35 gives "z", 36 gives "10", and 0 gives no digit at
// all, which leaves the prefix ending in an underscore.
TEST(ResultFilePrefix, DataSetNameDirectionWayAndBase36Time)
{
    VAprinfo aprinfo;
    aprinfo.SetWay(L"12345", L"1");
    struct Case
    {
        const wchar_t* append;
        const wchar_t* vps;
        std::int64_t time;
        std::wstring prefix;
    };
    // An empty name adds no leading underscore even with the option on, and with the option off a
    // name that is set is ignored.
    const Case cases[] = {
        {L"Да", L"ВИК-01", 1702000000, L"ВИК-01_12345_1_s5brls"},
        {L"Да", L"", 36, L"12345_1_10"},
        {L"Нет", L"ВИК-01", 35, L"12345_1_z"},
        {L"Нет", L"", 0, L"12345_1_"},
    };
    for (const Case& c : cases)
    {
        // Options are made anew for each case, so no setting carries over from the one before.
        VDetectOptions options;
        options.GetOption(L"APPEND_VPS_TO_FILENAME").SetValue(c.append);
        options.GetOption(L"VPS").SetValue(c.vps);
        EXPECT_EQ(MakeResultFilePrefix(options, aprinfo, c.time), c.prefix) << c.append << c.vps << c.time;
    }
}

} // namespace
