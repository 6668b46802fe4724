#include "calclib/frames/liveparameter.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/frames/framedecoder.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// Every float channel of a record with where it starts.
struct VInitialChannel
{
    const char* name;
    const VLiveChannelValue& channel;
    float value;
    std::int32_t code;
};

std::vector<VInitialChannel> InitialChannels(const VLiveParameter& r)
{
    std::vector<VInitialChannel> channels = {
        {"gauge", r.width, 1520, WIDTH},
        {"front gauge", r.widthFront, 1520, WIDTH_FRONT},
        {"back gauge", r.widthBack, 1520, WIDTH_BACK},
        {"level", r.level, 0, LEVEL},
        {"gap left", r.zazorLeft, -1, 0},
        {"gap right", r.zazorRight, -1, 0},
        {"magnetic gap left", r.magZazorLeft, -1, 0},
        {"magnetic gap right", r.magZazorRight, -1, 0},
        {"rail length left", r.railLenLeft, -1, 0},
        {"rail length right", r.railLenRight, -1, 0},
        {"outside gap left", r.raZazorLeft, 0, 0},
        {"outside gap right", r.raZazorRight, 0, 0},
        {"rail-profile gauge", r.ppr.Channel(1), 1520, PPR_WIDTH},
        {"underslope left", r.ppr.Channel(4), 5, PPR_POD_LEFT},
        {"inclination right", r.ppr.Channel(7), 5, PPR_NAK_RIGHT},
        {"rail-profile 14", r.ppr.Channel(14), -1, 0},
        {"rail-profile 22", r.ppr.Channel(22), 600, 0},
        {"rail-profile 23", r.ppr.Channel(23), 600, 0},
        {"rail-profile 24", r.ppr.Channel(24), 250, 0},
        {"rail-profile 25", r.ppr.Channel(25), 250, 0},
        {"rail-profile gap left", r.ppr.Channel(26), -1, 0},
        {"short irregularities", r.shortIrregularities[5], 0, SHNR15},
        {"БК left", r.bkLeft, 0, BK_LEFT},
        {"derived 1", r.Derived(1), 0, 0},
        {"derived 30", r.Derived(30), 0, 0},
        {"right curve weight", r.LevelWeight(1), 0, 0},
    };
    return channels;
}

TEST(LiveParameter, DefaultRecordStartsCorruptWithItsInitialValues)
{
    const VLiveParameter record;
    for (const VInitialChannel& c : InitialChannels(record))
    {
        EXPECT_FLOAT_EQ(c.channel.GetValue(), c.value) << c.name;
        EXPECT_TRUE(c.channel.IsCorrupt()) << c.name;
        EXPECT_EQ(c.channel.GetCode(), c.code) << c.name;
    }
    EXPECT_EQ(record.pprFrameCode.GetValue(), -1);
    EXPECT_EQ(record.pprFrameCode.GetCode(), PPR_KADR_CODE);
    EXPECT_TRUE(record.gpsTime.IsCorrupt());
    EXPECT_EQ(record.gpsStatus, 0xFFFF);
    EXPECT_EQ(record.filled, 0);
    EXPECT_EQ(record.ppr.noData, 1);
    EXPECT_FLOAT_EQ(record.reservedBlock.gauge, 1520);
    EXPECT_EQ(record.reservedBlock.wide, -1);
    EXPECT_TRUE(record.marks.events.empty());
    EXPECT_THROW(record.Derived(31), std::out_of_range);
    EXPECT_THROW(record.ppr.Channel(0), std::out_of_range);
}

TEST(LiveParameter, NewRecordsStartAfreshWhateverWasSetInRecordsBefore)
{
    for (int round = 0; round < 2; ++round)
    {
        VLiveParameter used;
        VLiveParameter usedFrame{VLiveParameter::FromFrame{}};
        for (VLiveParameter* r : {&used, &usedFrame})
        {
            r->width.Set(1500, false);
            r->zazorLeft.Set(7, false);
            r->ppr.Channel(22).Set(1, false);
            r->Derived(30).Set(2, false);
            r->LevelWeight(1).Set(3, false);
        }
    }
    const VLiveParameter record;
    const VLiveParameter frameRecord{VLiveParameter::FromFrame{}};
    for (const VLiveParameter* r : {&record, &frameRecord})
        for (const VInitialChannel& c : InitialChannels(*r))
        {
            EXPECT_FLOAT_EQ(c.channel.GetValue(), c.value) << c.name;
            EXPECT_TRUE(c.channel.IsCorrupt()) << c.name;
            EXPECT_EQ(c.channel.GetRepeatCount(), 0u) << c.name;
        }
    EXPECT_EQ(record.zazorLeft.GetCode(), 0);
    EXPECT_EQ(frameRecord.zazorLeft.GetCode(), ZAZOR_LEFT);
}

TEST(LiveParameter, FrameRecordCodesTheGapsAndRailLengths)
{
    const VLiveParameter record{VLiveParameter::FromFrame{}};
    EXPECT_EQ(record.zazorLeft.GetCode(), ZAZOR_LEFT);
    EXPECT_EQ(record.zazorRight.GetCode(), ZAZOR_RIGHT);
    EXPECT_EQ(record.magZazorLeft.GetCode(), MAG_ZAZOR_LEFT);
    EXPECT_EQ(record.magZazorRight.GetCode(), MAG_ZAZOR_RIGHT);
    EXPECT_EQ(record.railLenLeft.GetCode(), RAIL_LEN_LEFT);
    EXPECT_EQ(record.railLenRight.GetCode(), RAIL_LEN_RIGHT);
    EXPECT_EQ(record.raZazorLeft.GetCode(), 0);
    EXPECT_FLOAT_EQ(record.zazorLeft.GetValue(), -1);
}

// A channel's place reaches in every record the channel its code names: the one the search by
// code finds, and for a channel of each kind of member the member itself.
TEST(LiveParameter, AChannelsPlaceIsTheChannelOfItsCodeInEveryRecord)
{
    VLiveParameter stored;
    VLiveParameter measured{VLiveParameter::FromFrame{}};
    const auto& channels = VLiveParameter::GetChannels();
    const auto& places = VLiveParameter::GetChannelPlaces();
    for (VLiveParameter* record : {&stored, &measured})
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            SCOPED_TRACE(channels[k].code);
            if (channels[k].kind == VLiveChannelKind::DOUBLE)
            {
                ASSERT_EQ(places[k].floats, nullptr);
                EXPECT_EQ(&places[k].doubles(*record), &record->GetDoubleChannel(channels[k].code));
            }
            else
            {
                ASSERT_EQ(places[k].doubles, nullptr);
                EXPECT_EQ(&places[k].floats(*record), &record->GetFloatChannel(channels[k].code));
            }
        }
    const auto placeOf = [&](std::int32_t code) {
        const auto found = std::find_if(channels.begin(), channels.end(),
                                        [code](const VLiveChannel& channel) { return channel.code == code; });
        return places[std::size_t(found - channels.begin())];
    };
    EXPECT_EQ(&placeOf(PIT_LEFT).floats(measured), &measured.pitLeft);
    EXPECT_EQ(&placeOf(MAG_ZAZOR_RIGHT).floats(measured), &measured.magZazorRight);
    EXPECT_EQ(&placeOf(PPR_ZAZOR_RIGHT).floats(measured), &measured.ppr.Channel(27));
    EXPECT_EQ(&placeOf(JAGGY_PROFILE).floats(stored), &stored.Derived(2));
    EXPECT_EQ(&placeOf(GPS_ALTITUDE).doubles(stored), &stored.gpsAltitude);
}

TEST(LiveParameter, CopiesTakeEveryValueFlagMarkAndEventButNoCode)
{
    VLiveParameter source{VLiveParameter::FromFrame{}};
    source.zazorLeft.Set(12, false);
    source.zazorLeft.Set(12, true);
    source.width.Set(1531, false);
    source.ppr.Channel(22).Set(610, false);
    source.ppr.noData = 0;
    source.Derived(9).Set(1522, false);
    source.LevelWeight(-1).Set(0.5f, false);
    source.pprFileCode.Set(17, false);
    source.marks.flags.Set(3, true);
    source.marks.curveSide = -1;
    source.marks.AddEvent(2, 40);
    source.sets[1].insert(5);
    source.speed = 60;
    source.filled = 1;

    VLiveParameter assigned;
    assigned = source;
    const VLiveParameter constructed(source);
    for (const VLiveParameter* copy : {static_cast<const VLiveParameter*>(&assigned), &constructed})
    {
        EXPECT_FLOAT_EQ(copy->zazorLeft.GetValue(), 12);
        EXPECT_TRUE(copy->zazorLeft.IsCorrupt());
        EXPECT_TRUE(copy->zazorLeft.IsRawCorrupt());
        EXPECT_EQ(copy->zazorLeft.GetRepeatCount(), 1u);
        EXPECT_EQ(copy->zazorLeft.GetCode(), 0) << "a copy keeps its own codes";
        EXPECT_FLOAT_EQ(copy->width.GetValue(), 1531);
        EXPECT_FALSE(copy->width.IsCorrupt());
        EXPECT_FLOAT_EQ(copy->ppr.Channel(22).GetValue(), 610);
        EXPECT_EQ(copy->ppr.noData, 0);
        EXPECT_FLOAT_EQ(copy->Derived(9).GetValue(), 1522);
        EXPECT_FLOAT_EQ(copy->LevelWeight(-1).GetValue(), 0.5f);
        EXPECT_EQ(copy->pprFileCode.GetValue(), 17);
        EXPECT_TRUE(copy->marks.flags.Get(3));
        EXPECT_EQ(copy->marks.curveSide, -1);
        EXPECT_EQ(copy->marks.events, (std::map<std::int32_t, std::int64_t>{{2, 40}}));
        EXPECT_EQ(copy->sets[1], std::set<std::int32_t>{5});
        EXPECT_EQ(copy->speed, 60);
        EXPECT_EQ(copy->filled, 1);
    }
    // The copy is deep: the source's events change alone.
    source.marks.AddEvent(3, 1);
    EXPECT_EQ(assigned.marks.events.size(), 1u);

    // The measured part alone.
    VLiveParameter measured{VLiveParameter::FromFrame{}};
    static_cast<VLiveMeasuredPart&>(measured) = source;
    EXPECT_FLOAT_EQ(measured.width.GetValue(), 1531);
    EXPECT_EQ(measured.zazorLeft.GetCode(), ZAZOR_LEFT);
    EXPECT_TRUE(measured.marks.events.empty());
}

TEST(FrameMarks, AddEventKeepsTheFirstValueOfEnabledTypes)
{
    struct Case
    {
        const wchar_t* rfid;
        const wchar_t* gps;
        std::int32_t type;
        bool recorded;
    };
    const Case cases[] = {
        {L"Нет", L"Нет", 1, true}, {L"Нет", L"Нет", 3, true},  {L"Нет", L"Нет", 4, false},
        {L"Нет", L"Да", 5, false}, {L"Да", L"Нет", 5, true},   {L"Да", L"Нет", 6, false},
        {L"Нет", L"Да", 8, true},  {L"Да", L"Да", 9, false},   {L"Да", L"Да", 0, false},
    };
    for (const Case& c : cases)
    {
        const VScopedDetectOption rfid(L"COORDINATES_CORRECTION_RFID", c.rfid);
        const VScopedDetectOption gps(L"COORDINATES_CORRECTION_GPS", c.gps);
        VFrameMarks marks;
        marks.AddEvent(c.type, 10);
        EXPECT_EQ(marks.events.count(c.type), c.recorded ? 1u : 0u) << c.type;
    }
    VFrameMarks marks;
    marks.AddEvent(2, 10);
    marks.AddEvent(2, 20);
    EXPECT_EQ(marks.events.at(2), 10);
    marks.flags.Set(5, true);
    marks.curveSide = 1;
    marks.Reset();
    EXPECT_FALSE(marks.flags.Any());
    EXPECT_EQ(marks.curveSide, 0);
    EXPECT_TRUE(marks.events.empty());
}

class LiveParameterFromTrip : public VTestFolder
{
protected:
    // A station trip of 2,500 frames opened with its level loaded.
    void Open(VDataSet& dataSet)
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 3);
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        const VSyntheticTrip trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
        dataSet.Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(dataSet.IsOpen()) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(LEVEL)) << dataSet.GetLastError();
    }
};

TEST_F(LiveParameterFromTrip, UnloadedDerivedChannelsAndSharedStatusBits)
{
    VDataSet dataSet;
    ASSERT_NO_FATAL_FAILURE(Open(dataSet));
    dataSet.GetZazorList(RAIL_LEN_LEFT).Add({30, 24.0f, true});
    dataSet.SetLoaded(RAIL_LEN_LEFT);
    VFrameRecords records(dataSet);

    const auto record = records.GetLiveParameter(VAprinfo(), 30);
    // Without JAGGY_PLAN derived channel 1 keeps 0, corrupt.
    EXPECT_FLOAT_EQ(record->Derived(1).GetValue(), 0);
    EXPECT_TRUE(record->Derived(1).IsCorrupt());
    // The rail length shares its status bit with the magnetic gap, but each keeps its own flag.
    EXPECT_TRUE(record->railLenLeft.IsCorrupt());
    EXPECT_EQ(record->status & 0x40000000u, 0x40000000u);
    EXPECT_FALSE(record->magZazorLeft.IsCorrupt());
    EXPECT_FLOAT_EQ(record->magZazorLeft.GetValue(), -1);
    EXPECT_DOUBLE_EQ(record->coord, record->absCoord);
    EXPECT_DOUBLE_EQ(record->measuredCoord, record->absCoord);
    EXPECT_EQ(record->frameVersion, 0);
}

// The stages write into the records they get; a record dropped by the chain leaves its node to the
// next one made, which must start as a new record, not carry the last frame's results.
TEST_F(LiveParameterFromTrip, ARecordInTheNodeOfADroppedOneStartsNew)
{
    VDataSet dataSet;
    ASSERT_NO_FATAL_FAILURE(Open(dataSet));
    VFrameRecords records(dataSet);

    auto used = records.GetLiveParameter(VAprinfo(), 30);
    const void* node = used.get();
    used->Derived(1).Set(5, false);
    used->LevelWeight(1).Set(0.5f, false);
    used->sets[0].insert(7);
    used->marks.AddEvent(2, 10);
    used->sourceContext = VSourceContext{};
    used->meansWritten = 1;
    used->reservedBlock.gauge = 1535;
    used->level.Set(99, false);
    used.reset();

    const auto again = records.GetLiveParameter(VAprinfo(), 31);
    EXPECT_EQ(static_cast<const void*>(again.get()), node);
    const auto fresh = VFrameRecords(dataSet).GetLiveParameter(VAprinfo(), 31);
    EXPECT_FLOAT_EQ(again->Derived(1).GetValue(), 0);
    EXPECT_TRUE(again->Derived(1).IsCorrupt());
    EXPECT_TRUE(again->LevelWeight(1).IsCorrupt());
    EXPECT_TRUE(again->sets[0].empty());
    EXPECT_TRUE(again->marks.events.empty());
    EXPECT_FALSE(again->sourceContext.has_value());
    EXPECT_EQ(again->meansWritten, 0);
    EXPECT_FLOAT_EQ(again->reservedBlock.gauge, 1520);
    EXPECT_FLOAT_EQ(again->level.GetValue(), fresh->level.GetValue());
    EXPECT_EQ(again->level.IsCorrupt(), fresh->level.IsCorrupt());
    EXPECT_EQ(again->status, fresh->status);
}

} // namespace

namespace {

// A sample with a value in every kind of field, the constant check's state of some channels
// advanced.
VLiveImportedParameter DecodedSample()
{
    VLiveImportedParameter sample;
    sample.filled = 1;
    sample.path = 1000.5;
    sample.absCoord = 1234.5;
    sample.status = 0x00080001;
    sample.markCode = 0x0821;
    sample.speed = -12.5f;
    sample.startTime = 1702000000;
    sample.versionFlag = 1;
    sample.reserved = 3;
    sample.frameVersion = 9;
    sample.receiveTime = 1702000200;
    sample.frameTime = 1702000100;
    sample.gpsStatus = 2;
    sample.dpp = 40000;
    sample.frameNumber = 4000;
    sample.raCoord = 5100;
    sample.auxWord = 77;
    sample.reservedByte = 4;
    sample.onCrossover = 1;
    sample.level.Set(5, false);
    sample.level.Set(5, false);
    sample.level.Set(7.5f, true);
    for (int i = 0; i < 3; ++i)
        sample.width.Set(1530, false);
    sample.zazorLeft.Set(7, false);
    sample.zazorLeft.Set(7, false);
    sample.gpsLatitude.Set(0.9, false);
    sample.pprFrameCode.Set(9, false);
    sample.ppr.Channel(6).Set(20, true);
    sample.ppr.noData = 0;
    // A channel no frame carries: the record keeps its own.
    sample.raTempLeft.Set(3, false);

    return sample;
}

// A record made from DecodedSample: its values over the codes of a new record.
void ExpectSampleOverNewRecord(const VLiveParameter& r, const VLiveImportedParameter& sample)
{
    EXPECT_EQ(r.filled, 1);
    EXPECT_DOUBLE_EQ(r.path, 1000.5);
    EXPECT_DOUBLE_EQ(r.absCoord, 1234.5);
    EXPECT_EQ(r.status, 0x00080001u);
    EXPECT_EQ(r.markCode, 0x0821);
    EXPECT_FLOAT_EQ(r.speed, -12.5f);
    EXPECT_EQ(r.startTime, 1702000000u);
    EXPECT_EQ(r.versionFlag, 1);
    EXPECT_EQ(r.reserved, 3u);
    EXPECT_EQ(r.frameVersion, 9);
    EXPECT_EQ(r.receiveTime, 1702000200u);
    EXPECT_EQ(r.frameTime, 1702000100u);
    EXPECT_EQ(r.gpsStatus, 2);
    EXPECT_EQ(r.dpp, 40000u);
    EXPECT_EQ(r.frameNumber, 4000u);
    EXPECT_EQ(r.raCoord, 5100u);
    EXPECT_EQ(r.auxWord, 77u);
    EXPECT_EQ(r.reservedByte, 4);
    EXPECT_EQ(r.onCrossover, 1);

    EXPECT_FLOAT_EQ(r.level.GetValue(), 7.5f);
    EXPECT_FLOAT_EQ(r.level.GetPrevious(), 5);
    EXPECT_EQ(r.level.GetRepeatCount(), 0u);
    EXPECT_TRUE(r.level.IsRawCorrupt());
    EXPECT_FLOAT_EQ(r.width.GetValue(), 1530);
    EXPECT_EQ(r.width.GetRepeatCount(), 2u);
    EXPECT_FALSE(r.width.IsCorrupt());
    EXPECT_FLOAT_EQ(r.zazorLeft.GetValue(), 7);
    EXPECT_EQ(r.zazorLeft.GetRepeatCount(), 1u);
    EXPECT_FALSE(r.zazorLeft.IsCorrupt());
    EXPECT_DOUBLE_EQ(r.gpsLatitude.GetValue(), 0.9);
    EXPECT_EQ(r.pprFrameCode.GetValue(), 9);
    EXPECT_FLOAT_EQ(r.ppr.Channel(6).GetValue(), 20);
    EXPECT_TRUE(r.ppr.Channel(6).IsCorrupt());
    EXPECT_EQ(r.ppr.noData, 0);
    EXPECT_FLOAT_EQ(r.raTempLeft.GetValue(), 0);
    EXPECT_EQ(r.raTempLeft.GetRepeatCount(), 0u);
    EXPECT_TRUE(r.raTempLeft.IsCorrupt());
    // The codes are a new record's, the sample's frame codes are not taken.
    EXPECT_EQ(sample.zazorLeft.GetCode(), ZAZOR_LEFT);
    EXPECT_EQ(r.zazorLeft.GetCode(), 0);
    EXPECT_EQ(r.railLenLeft.GetCode(), 0);
    EXPECT_EQ(r.width.GetCode(), WIDTH);
    EXPECT_EQ(r.ppr.Channel(6).GetCode(), PPR_NAK_LEFT);
}

} // namespace

TEST(LiveParameterFromSample, TakesEveryDecodedValueOverTheCodesOfANewRecord)
{
    const VLiveImportedParameter sample = DecodedSample();
    ExpectSampleOverNewRecord(VLiveParameter(sample), sample);
}

// A record used for a frame before is made anew in its place: nothing the binding or the
// processing left in it stays.
TEST(LiveParameterFromSample, RefilledRecordIsTheNewRecordOfTheSample)
{
    VLiveParameter r;
    r.Refill(DecodedSample());
    r.coord = 15.5;
    r.measuredCoord = 15;
    r.wayCoord = VWayCoord(3, 100);
    r.routeSection = 2;
    r.moveDirection = -1;
    r.marks.flags.Set(6, true);
    r.marks.AddEvent(1, 99);
    r.sets[0].insert(4);
    r.sourceContext = VSourceContext();
    r.Derived(1).Set(2, false);
    r.raTempLeft.Set(3, false);
    r.reservedBlock.gauge = 1510;
    r.level.Set(99, false);

    const VLiveImportedParameter sample = DecodedSample();
    ExpectSampleOverNewRecord(r.Refill(sample), sample);
    EXPECT_EQ(r.coord, 0);
    EXPECT_EQ(r.measuredCoord, 0);
    EXPECT_EQ(r.wayCoord.km, 0);
    EXPECT_EQ(r.routeSection, 0);
    EXPECT_EQ(r.moveDirection, 0);
    EXPECT_FALSE(r.marks.flags.Get(6));
    EXPECT_TRUE(r.marks.events.empty());
    EXPECT_TRUE(r.sets[0].empty());
    EXPECT_FALSE(r.sourceContext);
    EXPECT_TRUE(r.Derived(1).IsCorrupt());
    EXPECT_EQ(r.reservedBlock.gauge, 1520);
}

TEST(LiveParameterFromSample, ARailProfileOnlySampleOverwritesTheDefaultsOfANewRecord)
{
    std::array<std::uint8_t, MEASUREMENT_FRAME_SIZE> frame{};
    const auto put = [&frame](std::size_t offset, auto value) { std::memcpy(frame.data() + offset, &value, sizeof value); };
    put(504, std::uint16_t(9));
    put(36, std::uint16_t(0x0001));
    put(60, std::uint8_t(0xFF));
    put(127, std::uint8_t(0xFF));
    put(454, 1522.0f);
    VFrameDecodeSettings settings;
    settings.pprOnly = 1;
    VLiveImportedParameter sample;
    DecodeInmFrame(frame, sample, settings);

    const VLiveParameter r(sample);
    EXPECT_EQ(r.status, 0xC0377FE7u);
    EXPECT_EQ(r.markCode, 0x9F40);
    // A new record holds 1520 and -1 here; the sample's channels were never written.
    EXPECT_FLOAT_EQ(r.width.GetValue(), 0);
    EXPECT_TRUE(r.width.IsCorrupt());
    EXPECT_FLOAT_EQ(r.zazorLeft.GetValue(), 0);
    EXPECT_TRUE(r.zazorLeft.IsCorrupt());
    EXPECT_FLOAT_EQ(r.railLenRight.GetValue(), 0);
    EXPECT_FLOAT_EQ(r.ppr.Channel(1).GetValue(), 1522);
    EXPECT_FALSE(r.ppr.Channel(1).IsCorrupt());
}

TEST(LiveParameterSwapSides, TurnsTheFrameOverAndTwiceBack)
{
    using M = VLiveMeasuredPart;
    // The exchanged pairs with what each side holds; the right one is also flagged corrupt and the
    // left one set twice (a repeat count of 1), so that the flags and counts are seen to move.
    struct VPair
    {
        const char* name;
        VLiveChannelValue M::*left;
        VLiveChannelValue M::*right;
        float leftValue, rightValue;
        // Alignments change sign after the exchange.
        float sign;
    };
    const VPair pairs[] = {
        {"pits", &M::pitLeft, &M::pitRight, 1, 2, 1},
        {"alignments", &M::richLeft, &M::richRight, 3, -4, -1},
        {"temperatures", &M::tempLeft, &M::tempRight, 20, 25, 1},
        {"gaps", &M::zazorLeft, &M::zazorRight, 7, -2, 1},
        {"magnetic gaps", &M::magZazorLeft, &M::magZazorRight, 8, 9, 1},
        {"side wears", &M::wearLeft, &M::wearRight, 11, 12, 1},
        {"РК sensors", &M::rkvLeft, &M::rkvRight, 13, 14, 1},
        {"БК sensors", &M::bkLeft, &M::bkRight, 15, 16, 1},
    };
    // Rail-profile wear, cant, inclination, working and non-working face: left and right.
    const std::pair<std::size_t, std::size_t> profilePairs[] = {{2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}};
    // Channels that stay.
    const std::pair<VLiveChannelValue M::*, float> kept[] = {
        {&M::widthFront, 1530}, {&M::widthBack, 1531},      {&M::railLenLeft, 25},    {&M::railLenRight, 26},
        {&M::buksXLeft, 0.5f},  {&M::pprIznVertLeft, 3},    {&M::pprIznVertRight, 4}, {&M::width, 1529},
    };

    VLiveParameter r{VLiveParameter::FromFrame{}};
    r.level.Set(5.5f, false);
    r.gradient.Set(-1.25f, false);
    r.curv.Set(0.5f, false);
    r.kurs.Set(1.0f, false);
    for (const VPair& pair : pairs)
    {
        (r.*pair.left).Set(pair.leftValue, false);
        (r.*pair.left).Set(pair.leftValue, false);
        (r.*pair.right).Set(pair.rightValue, true);
    }
    for (const auto& [left, right] : profilePairs)
    {
        r.ppr.Channel(left).Set(float(20 + left), false);
        r.ppr.Channel(left).Set(float(20 + left), false);
        r.ppr.Channel(right).Set(float(20 + right), true);
    }
    for (const auto& [member, value] : kept)
        (r.*member).Set(value, false);
    r.shortIrregularities[3].Set(1.5f, false);

    r.SwapSides();
    EXPECT_FLOAT_EQ(r.level.GetValue(), -5.5f);
    EXPECT_FLOAT_EQ(r.level.GetPrevious(), 0) << "only the current value turns";
    EXPECT_FLOAT_EQ(r.gradient.GetValue(), 1.25f);
    EXPECT_FLOAT_EQ(r.curv.GetValue(), -0.5f);
    EXPECT_EQ(r.kurs.GetValue(), 1.0f + 3.1415927f);
    for (const VPair& pair : pairs)
    {
        const VLiveChannelValue& left = r.*pair.left;
        const VLiveChannelValue& right = r.*pair.right;
        EXPECT_FLOAT_EQ(left.GetValue(), pair.sign * pair.rightValue) << pair.name;
        EXPECT_TRUE(left.IsCorrupt()) << pair.name;
        EXPECT_EQ(left.GetRepeatCount(), 0u) << pair.name;
        EXPECT_FLOAT_EQ(right.GetValue(), pair.sign * pair.leftValue) << pair.name;
        EXPECT_FALSE(right.IsCorrupt()) << pair.name;
        EXPECT_EQ(right.GetRepeatCount(), 1u) << pair.name;
    }
    EXPECT_EQ(r.pitLeft.GetCode(), PIT_LEFT);
    EXPECT_EQ(r.zazorRight.GetCode(), ZAZOR_RIGHT);
    for (const auto& [left, right] : profilePairs)
    {
        EXPECT_FLOAT_EQ(r.ppr.Channel(left).GetValue(), float(20 + right)) << left;
        EXPECT_TRUE(r.ppr.Channel(left).IsCorrupt()) << left;
        EXPECT_FLOAT_EQ(r.ppr.Channel(right).GetValue(), float(20 + left)) << right;
        EXPECT_EQ(r.ppr.Channel(right).GetRepeatCount(), 1u) << right;
    }
    for (const auto& [member, value] : kept)
        EXPECT_FLOAT_EQ((r.*member).GetValue(), value) << value;
    EXPECT_FLOAT_EQ(r.shortIrregularities[3].GetValue(), 1.5f);

    r.SwapSides();
    EXPECT_FLOAT_EQ(r.level.GetValue(), 5.5f);
    EXPECT_FLOAT_EQ(r.gradient.GetValue(), -1.25f);
    EXPECT_FLOAT_EQ(r.curv.GetValue(), 0.5f);
    // Two f32 additions of pi: 2 pi above the start as such sums give it.
    const float once = 1.0f + 3.1415927f;
    EXPECT_EQ(r.kurs.GetValue(), once + 3.1415927f);
    for (const VPair& pair : pairs)
    {
        EXPECT_FLOAT_EQ((r.*pair.left).GetValue(), pair.leftValue) << pair.name;
        EXPECT_EQ((r.*pair.left).GetRepeatCount(), 1u) << pair.name;
        EXPECT_FLOAT_EQ((r.*pair.right).GetValue(), pair.rightValue) << pair.name;
        EXPECT_TRUE((r.*pair.right).IsCorrupt()) << pair.name;
    }
    for (const auto& [left, right] : profilePairs)
    {
        EXPECT_FLOAT_EQ(r.ppr.Channel(left).GetValue(), float(20 + left)) << left;
        EXPECT_FLOAT_EQ(r.ppr.Channel(right).GetValue(), float(20 + right)) << right;
    }
}
