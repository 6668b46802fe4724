#include "calclib/frames/framedecoder.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A measurement frame built byte by byte.
class VTestFrame
{
public:
    explicit VTestFrame(std::uint16_t version) { Put<std::uint16_t>(504, version); }

    template <class T>
    VTestFrame& Put(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }

    VLiveParameter Decode(std::int32_t pprOnly = 0, std::uint32_t receiveTime = 1702000000) const
    {
        VFrameDecodeSettings settings;
        settings.pprOnly = pprOnly;
        settings.raOffsetPositive = 100;
        settings.raOffsetNegative = 30;
        settings.receiveTime = receiveTime;
        VLiveParameter record{VLiveParameter::FromFrame{}};
        DecodeMeasurementFrame(bytes, record, settings);
        return record;
    }
    // Into a record kept from the frames before.
    void Decode(VLiveParameter& record, const VFrameDecodeSettings& settings) const
    {
        DecodeMeasurementFrame(bytes, record, settings);
    }

private:
    std::array<std::uint8_t, MEASUREMENT_FRAME_SIZE> bytes{};
};

using VChannelOf = std::function<const VLiveChannelValue&(const VLiveParameter&)>;

VChannelOf Measured(VLiveChannelValue VLiveMeasuredPart::*member)
{
    return [member](const VLiveParameter& r) -> const VLiveChannelValue& { return r.*member; };
}

VChannelOf Ppr(std::size_t number)
{
    return [number](const VLiveParameter& r) -> const VLiveChannelValue& { return r.ppr.Channel(number); };
}

// One field of a frame: what is written with which status bits, and what the record holds.
struct VRuleCase
{
    const char* what;
    std::size_t offset;
    float written;
    std::uint32_t status;
    VChannelOf channel;
    float value;
    bool corrupt;
};

TEST(FrameDecoder, ValueRulesClampAndFlagEveryField)
{
    const VChannelOf width = Measured(&VLiveMeasuredPart::width);
    const VChannelOf gap = Measured(&VLiveMeasuredPart::zazorLeft);
    const VChannelOf wear = Measured(&VLiveMeasuredPart::wearLeft);
    const VRuleCase cases[] = {
        {"gauge NaN", 8, NaN, 0, width, 1520, true},
        {"gauge below the band", 8, 1500, 0, width, 1500, true},
        {"gauge sound", 8, 1530, 0, width, 1530, false},
        {"gauge with its bit", 8, 1530, 0x2, width, 1530, true},
        {"gauge other bits", 8, 1530, ~0x2u, width, 1530, false},
        {"gauge below the range", 8, 1440, 0, width, 1450, true},
        {"gauge above the range", 8, 1600, 0, width, 1580, true},
        {"back gauge", 40, 1440, 0, Measured(&VLiveMeasuredPart::widthBack), 1450, true},
        {"back gauge bit", 40, 1530, 0x100, Measured(&VLiveMeasuredPart::widthBack), 1530, true},
        {"front gauge", 69, 1600, 0, Measured(&VLiveMeasuredPart::widthFront), 1580, true},
        {"front gauge bit", 69, 1530, 0x4000, Measured(&VLiveMeasuredPart::widthFront), 1530, true},
        {"rail-profile gauge", 454, NaN, 0, Ppr(1), 1520, true},
        {"rail-profile gauge band", 454, 1556, 0, Ppr(1), 1556, true},
        {"gap rounded down", 77, 12.7f, 0, gap, 12, false},
        {"gap below 0", 77, -3, 0, gap, -3, false},
        {"gap NaN", 77, NaN, 0, gap, -1, true},
        {"gap above the range", 77, 600, 0, gap, 500, true},
        {"gap bit", 77, 5, 0x100000, gap, 5, true},
        {"magnetic gap bit", 434, 7.5f, 0x40000000, Measured(&VLiveMeasuredPart::magZazorLeft), 7, true},
        {"wear above the band", 85, 210, 0, wear, 210, true},
        {"wear below the band", 85, -6, 0, wear, -6, true},
        {"wear NaN", 85, NaN, 0, wear, 0, true},
        {"wear above the range", 85, 300, 0, wear, 250, true},
        {"wear sound", 85, 12, 0, wear, 12, false},
        {"level", 12, -700, 0, Measured(&VLiveMeasuredPart::level), -500, true},
        {"level bit", 12, 10, 0x4, Measured(&VLiveMeasuredPart::level), 10, true},
        {"course", 65, 20000, 0, Measured(&VLiveMeasuredPart::kurs), 15000, true},
        {"temperature", 73, -101, 0, Measured(&VLiveMeasuredPart::tempLeft), -100, true},
        {"temperature has no bit", 73, 20, ~0u, Measured(&VLiveMeasuredPart::tempLeft), 20, false},
        {"vertical wear band", 276, 31, 0, Measured(&VLiveMeasuredPart::pprIznVertLeft), 31, true},
        {"rail-profile inclination x100", 462, 0.2f, 0, Ppr(6), 20, false},
        {"rail-profile inclination NaN", 462, NaN, 0, Ppr(6), 5, true},
        {"rail-profile underslope clamp", 466, 1, 0, Ppr(5), 50, true},
        {"rail-profile wear", 478, -11, 0, Ppr(2), -10, true},
    };
    for (const VRuleCase& c : cases)
    {
        VTestFrame frame(7);
        frame.Put(c.offset, c.written)
            .Put<std::uint16_t>(36, std::uint16_t(c.status))
            .Put<std::uint16_t>(125, std::uint16_t(c.status >> 16));
        const VLiveParameter record = frame.Decode();
        const VLiveChannelValue& channel = c.channel(record);
        EXPECT_FLOAT_EQ(channel.GetValue(), c.value) << c.what;
        EXPECT_EQ(channel.IsCorrupt(), c.corrupt) << c.what;
    }
}

TEST(FrameDecoder, HeaderWordsTimesAndCounters)
{
    VTestFrame frame(std::uint16_t(0x8000 | 4));
    frame.Put<double>(0, 1234.5)
        .Put<std::uint16_t>(36, 0x1234)
        .Put<std::uint16_t>(125, 0xABCD)
        .Put<std::uint8_t>(60, 0x21)
        .Put<std::uint8_t>(127, 0x08)
        .Put<float>(61, -12.5f)
        .Put<double>(128, 1000.0)
        .Put<float>(136, 0.25f)
        .Put<float>(140, 3.0f)
        .Put<float>(144, -2.0f)
        .Put<float>(220, 4.0f)
        .Put<std::uint16_t>(400, 0x0102)
        .Put<double>(426, 2e9)
        .Put<std::uint32_t>(442, 77)
        .Put<std::uint32_t>(446, 1702000100)
        .Put<std::uint32_t>(486, 40000)
        .Put<std::uint16_t>(502, 0x5678)
        .Put<std::uint16_t>(510, 0x6570);
    const VLiveParameter r = frame.Decode(0, 1702000200);
    EXPECT_DOUBLE_EQ(r.absCoord, 1234.5);
    EXPECT_EQ(r.status, 0xABCD1234u);
    EXPECT_EQ(r.markCode, 0x0821);
    EXPECT_FLOAT_EQ(r.speed, -12.5f);
    EXPECT_EQ(r.frameNumber, 4000u);
    EXPECT_EQ(r.frameVersion, 4);
    EXPECT_EQ(r.versionFlag, 1);
    EXPECT_EQ(r.startTime, 0x65705678u);
    EXPECT_EQ(r.frameTime, 1702000100u);
    EXPECT_EQ(r.receiveTime, 1702000200u);
    EXPECT_EQ(r.dpp, 40000u);
    EXPECT_EQ(r.auxWord, 77u);
    EXPECT_EQ(r.gpsStatus, 0x0102);
    EXPECT_DOUBLE_EQ(r.gpsTime.GetValue(), 1e9);
    EXPECT_TRUE(r.gpsTime.IsCorrupt());
    // The БК sensors are stored negated, the РК sensors as they come.
    EXPECT_FLOAT_EQ(r.bkRight.GetValue(), -3.0f);
    EXPECT_FLOAT_EQ(r.bkLeft.GetValue(), 2.0f);
    EXPECT_FLOAT_EQ(r.rkvRight.GetValue(), 4.0f);
    EXPECT_EQ(r.filled, 1);
    EXPECT_EQ(r.ppr.noData, 0);

    // A path step of 0 leaves the frame number 0; before version 4 there is no start time.
    VTestFrame noStep(3);
    noStep.Put<double>(128, 1000.0).Put<std::uint16_t>(502, 0x5678);
    const VLiveParameter old = noStep.Decode();
    EXPECT_EQ(old.frameNumber, 0u);
    EXPECT_EQ(old.startTime, 0u);
    EXPECT_FLOAT_EQ(old.bkRight.GetValue(), 0);
}

TEST(FrameDecoder, VersionsDecideWhichFieldsCount)
{
    const auto frameOf = [](std::uint16_t version) {
        VTestFrame frame(version);
        for (std::size_t offset = 320; offset < 344; offset += 4)
            frame.Put<float>(offset, 1.5f);
        frame.Put<float>(380, 25.0f).Put<float>(384, 12.5f);
        frame.Put<std::int32_t>(292, 11).Put<std::int32_t>(296, 22).Put<std::int32_t>(300, 33);
        frame.Put<float>(260, 0.5f).Put<float>(312, 0.7f);
        frame.Put<float>(490, 6.0f).Put<float>(506, 7.0f);
        frame.Put<std::uint32_t>(482, 5000);
        return frame;
    };

    const VLiveParameter v3 = frameOf(3).Decode();
    EXPECT_FLOAT_EQ(v3.shortIrregularities[0].GetValue(), 0);
    EXPECT_FLOAT_EQ(v3.railLenLeft.GetValue(), -1);
    EXPECT_TRUE(v3.railLenLeft.IsCorrupt());
    EXPECT_EQ(v3.pprFrameCode.GetValue(), -1);
    EXPECT_FLOAT_EQ(v3.buksXLeft.GetValue(), 0);
    EXPECT_FLOAT_EQ(v3.ppr.Channel(8).GetValue(), 0) << "the second rail-profile part comes with version 4";
    EXPECT_TRUE(v3.ppr.Channel(8).IsCorrupt());

    const VLiveParameter v5 = frameOf(5).Decode();
    EXPECT_FLOAT_EQ(v5.railLenRight.GetValue(), -1);
    EXPECT_FALSE(v5.railLenRight.IsCorrupt());
    EXPECT_EQ(v5.pprFrameCode.GetValue(), 33);
    EXPECT_EQ(v5.pprFileCode.GetValue(), 22);
    EXPECT_FLOAT_EQ(v5.ppr.Channel(8).GetValue(), 6);
    EXPECT_FLOAT_EQ(v5.ppr.Channel(11).GetValue(), 7);
    EXPECT_FLOAT_EQ(v5.shortIrregularities[5].GetValue(), 0);

    const VLiveParameter v6 = frameOf(6).Decode();
    EXPECT_FLOAT_EQ(v6.shortIrregularities[5].GetValue(), 1.5f);
    EXPECT_FALSE(v6.shortIrregularities[5].IsCorrupt());

    const VLiveParameter v8 = frameOf(8).Decode();
    EXPECT_FLOAT_EQ(v8.railLenRight.GetValue(), 25);
    EXPECT_FLOAT_EQ(v8.railLenLeft.GetValue(), 12.5f);
    EXPECT_FLOAT_EQ(v8.buksXLeft.GetValue(), 0);
    EXPECT_EQ(v8.raCoord, 0u);

    // Version 9: axle boxes and the outside system's coordinate with the offset of the sign.
    VTestFrame forward = frameOf(9);
    const VLiveParameter v9 = forward.Put<float>(61, 0.0f).Decode();
    EXPECT_FLOAT_EQ(v9.buksXLeft.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(v9.buksZRight.GetValue(), 0.7f);
    EXPECT_EQ(v9.raCoord, 5100u);
    VTestFrame backward = frameOf(9);
    EXPECT_EQ(backward.Put<float>(61, -1.0f).Decode().raCoord, 4970u);
}

TEST(FrameDecoder, RailProfileFlagsByStatusBitOrOwnBits)
{
    // Channel number and its own bit in the word at byte 38.
    const std::pair<std::size_t, std::uint16_t> channels[] = {{1, 0x1},   {6, 0x2},    {7, 0x10},  {4, 0x20},
                                                              {5, 0x40},  {2, 0x80},   {3, 0x100}, {8, 0x200},
                                                              {9, 0x400}, {10, 0x800}, {11, 0x1000}};
    const auto sound = [](std::uint16_t version) {
        VTestFrame frame(version);
        frame.Put<float>(454, 1520.0f);
        return frame;
    };
    for (std::uint16_t version : {4, 6})
    {
        EXPECT_FALSE(sound(version).Put<std::uint16_t>(38, 0xFFFF).Decode().ppr.Channel(3).IsCorrupt()) << version;
        const VLiveParameter flagged = sound(version).Put<std::uint16_t>(36, 0x8000).Decode();
        for (const auto& [number, bit] : channels)
            EXPECT_TRUE(flagged.ppr.Channel(number).IsCorrupt()) << version << " " << number;
    }
    for (const auto& [number, bit] : channels)
    {
        const VLiveParameter record = sound(7).Put<std::uint16_t>(38, bit).Put<std::uint16_t>(36, 0x8000).Decode();
        for (const auto& [other, otherBit] : channels)
            EXPECT_EQ(record.ppr.Channel(other).IsCorrupt(), other == number) << number << " " << other;
        EXPECT_FALSE(record.pprIznVertLeft.IsCorrupt());
    }
    EXPECT_TRUE(sound(7).Put<std::uint16_t>(38, 0x4).Decode().pprIznVertLeft.IsCorrupt());
    EXPECT_TRUE(sound(7).Put<std::uint16_t>(38, 0x8).Decode().pprIznVertRight.IsCorrupt());
}

TEST(FrameDecoder, RailProfileOnlyTakesSatelliteTimesOdometerVersionAndProfile)
{
    VTestFrame frame(9);
    frame.Put<double>(0, 1234.5)
        .Put<float>(8, 1530.0f)
        .Put<std::uint16_t>(36, 0x4)
        .Put<float>(61, 50.0f)
        .Put<double>(402, 55.5)
        .Put<std::uint32_t>(446, 1702000100)
        .Put<std::uint32_t>(486, 40000)
        .Put<float>(454, 1522.0f)
        .Put<std::int32_t>(300, 9)
        .Put<std::uint32_t>(482, 5000);
    const VLiveParameter r = frame.Decode(1);
    EXPECT_DOUBLE_EQ(r.absCoord, 0);
    EXPECT_EQ(r.status, 0u);
    EXPECT_FLOAT_EQ(r.speed, 0);
    EXPECT_FLOAT_EQ(r.width.GetValue(), 1520);
    EXPECT_TRUE(r.width.IsCorrupt());
    EXPECT_EQ(r.raCoord, 0u);
    EXPECT_DOUBLE_EQ(r.gpsLatitude.GetValue(), 55.5);
    EXPECT_EQ(r.frameTime, 1702000100u);
    EXPECT_EQ(r.dpp, 40000u);
    EXPECT_EQ(r.frameVersion, 9);
    EXPECT_FLOAT_EQ(r.ppr.Channel(1).GetValue(), 1522);
    EXPECT_EQ(r.pprFrameCode.GetValue(), 9);
    EXPECT_EQ(r.filled, 1);
}

// A frame the data set writes from a synthetic trip decodes back to the values it holds.
class FrameDecoderRoundTrip : public VTestFolder
{
};

TEST_F(FrameDecoderRoundTrip, WrittenFrameDecodesToTheTripValues)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 7);
    spec.noiseScale = 0;
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
    VDataSet dataSet;
    dataSet.Open(VFileName(trip.fileName), 1);
    ASSERT_TRUE(dataSet.IsOpen()) << dataSet.GetLastError();
    const std::int32_t codes[] = {LEVEL, CURV, WIDTH, PIT_LEFT, RICH_RIGHT, KURS};
    for (std::int32_t code : codes)
        ASSERT_TRUE(dataSet.Load(code)) << dataSet.GetLastError();
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
        ASSERT_TRUE(dataSet.Load(place.corrupt.code)) << dataSet.GetLastError();

    std::vector<std::size_t> frames = {0, trip.frameCount / 2, trip.frameCount - 1};
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
        frames.push_back(place.first);
    for (std::size_t index : frames)
    {
        const VInmFrame written = dataSet.BuildInmFrame(index, 0, 1702000000, 0, 0.25);
        VLiveParameter record{VLiveParameter::FromFrame{}};
        DecodeMeasurementFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE>(written.GetBytes(), VInmFrame::SIZE),
                               record, VFrameDecodeSettings{});
        EXPECT_DOUBLE_EQ(record.absCoord, trip.CoordinateOf(index));
        EXPECT_EQ(record.startTime, 1702000000u);
        for (std::int32_t code : codes)
        {
            const VParameter& values = dataSet.GetParameter(code);
            EXPECT_FLOAT_EQ(record.GetFloatChannel(code).GetValue(), values.GetItem(index)) << code << " " << index;
            EXPECT_EQ(record.GetFloatChannel(code).IsCorrupt(), values.IsCorrupt(index)) << code << " " << index;
        }
    }
}

} // namespace

// A record reused from frame to frame, as the live program keeps one, with the repeat limit 3.
class FrameDecoderConstantCheck : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        savedLimit = VConstParamLimit::Get();
        VConstParamLimit::Set(3);
    }
    void TearDown() override
    {
        VConstParamLimit::Set(savedLimit);
        VTestFolder::TearDown();
    }

    std::int32_t savedLimit = 0;
};

TEST_F(FrameDecoderConstantCheck, GapStuckAtAFractionTripsThoughItIsStoredWhole)
{
    struct VCase
    {
        const char* what;
        float first;
        float second;
        bool frozen;
    };
    // The gap is stored rounded down; the check compares the gaps as the frames gave them.
    const VCase cases[] = {
        {"stuck at a fraction", 12.7f, 12.7f, true},
        {"stuck at a whole value", 12, 12, true},
        {"moving inside one millimetre", 12.7f, 12.2f, false},
    };
    for (const VCase& c : cases)
    {
        VFrameDecodeSettings settings;
        VLiveParameter record{VLiveParameter::FromFrame{}};
        for (int frame = 0; frame < 5; ++frame)
        {
            VTestFrame bytes(7);
            bytes.Put(77, frame % 2 == 0 ? c.first : c.second);
            bytes.Decode(record, settings);
            EXPECT_FLOAT_EQ(record.zazorLeft.GetValue(), 12) << c.what;
        }
        // Four repetitions exceed the limit.
        EXPECT_EQ(record.zazorLeft.IsCorrupt(), c.frozen) << c.what;
        EXPECT_FALSE(record.zazorLeft.IsRawCorrupt()) << c.what;
    }
}

TEST(FrameDecoder, NewFillingDropsTheSourceContextOfTheFrameBefore)
{
    VLiveParameter record{VLiveParameter::FromFrame{}};
    record.sourceContext = VSourceContext{};
    VTestFrame(7).Decode(record, VFrameDecodeSettings{});
    EXPECT_FALSE(record.sourceContext.has_value());
}
