/*
 * Decodes measurement frames built byte by byte and compares what comes out with values worked out
 * by hand. A VTestFrame holds the raw bytes; it goes through DecodeMeasurementFrame into a
 * VLiveParameter or through DecodeInmFrame into a VLiveImportedParameter, and tables of cases name
 * the offset, the written value, the status bits and the expected channel. The round-trip test
 * takes its frames from a data set instead. Tests of repeated values keep one record over several
 * frames, since the repetitions are counted from frame to frame in the record. The fixtures that
 * change the repeat limit or the camera offsets change state shared by the whole process, so they
 * undo it in TearDown.
 */
#include "calclib/frames/framedecoder.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Serves both as a value written into frames and, through NO_BAND, as a mark in the tables. It
// compares unequal even to itself, so code that looks for it has to use std::isnan.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A measurement frame built byte by byte.
class VTestFrame
{
public:
    // Everything but the version word stays 0, so a test writes just the fields it is about. The
    // top bit of the word is a flag of its own: 0x8000 | 4 decodes to frame version 4 with
    // versionFlag 1.
    explicit VTestFrame(std::uint16_t version) { Put<std::uint16_t>(504, version); }

    // Copies the value's own bytes to the offset and returns the frame for chaining. T decides how
    // many bytes are written, so calls with plain literals spell the type out: Put(36, 0x4) would
    // write an int of four bytes over a field of two. The caller keeps offset plus size inside the
    // frame.
    template <class T>
    VTestFrame& Put(std::size_t offset, T value)
    {
        // Many fields lie at odd offsets, such as the speed at 61 or the gap at 77, so the bytes
        // are copied rather than stored through a cast pointer, which would be misaligned.
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }

    // Each call decodes into a new record, so no repetition count carries over from an earlier
    // call and a flag can come just from this frame and its settings.
    VLiveParameter Decode(std::int32_t pprOnly = 0, std::uint32_t receiveTime = 1702000000) const
    {
        VFrameDecodeSettings settings;
        settings.pprOnly = pprOnly;
        // The two offsets differ so that a result shows which one was used: a written coordinate
        // of 5000 becomes 5100 going forward and 4970 going backward.
        settings.raOffsetPositive = 100;
        settings.raOffsetNegative = 30;
        settings.receiveTime = receiveTime;
        // What the decoder doesn't touch stays as this constructor made it. The rail-profile-only
        // test sees that in the gauge, which keeps 1520 and its corrupt flag.
        VLiveParameter record{VLiveParameter::FromFrame{}};
        DecodeMeasurementFrame(bytes, record, settings);
        return record;
    }
    // Into a record kept from the frames before.
    void Decode(VLiveParameter& record, const VFrameDecodeSettings& settings) const
    {
        // The record isn't made anew here, so repetitions go on counting from the last frame. The
        // constant check depends on that.
        DecodeMeasurementFrame(bytes, record, settings);
    }
    // Through DecodeInmFrame into a new sample, with the offsets of Decode.
    VLiveImportedParameter DecodeSample(std::int32_t pprOnly = 0) const
    {
        VFrameDecodeSettings settings;
        settings.pprOnly = pprOnly;
        settings.raOffsetPositive = 100;
        settings.raOffsetNegative = 30;
        settings.receiveTime = 1702000000;
        // A new sample has no frame before it, so the table tests that use this method cannot trip
        // the check for repeated values.
        VLiveImportedParameter sample;
        DecodeInmFrame(bytes, sample, settings);
        return sample;
    }
    // Through DecodeInmFrame into a sample kept from the frames before.
    void DecodeSample(VLiveImportedParameter& sample, const VFrameDecodeSettings& settings) const
    {
        // The caller's sample carries its repetition counts from call to call, while the decoded
        // values have to come from this frame alone.
        DecodeInmFrame(bytes, sample, settings);
    }
    // Splits the status over the two places the frame has for it, the low word at 36 and the high
    // word at 125. 0x00080001 puts 0x0001 at 36 and 0x0008 at 125. Byte 127, the upper half of the
    // buttons, is left alone.
    VTestFrame& PutStatus(std::uint32_t status)
    {
        return Put<std::uint16_t>(36, std::uint16_t(status)).Put<std::uint16_t>(125, std::uint16_t(status >> 16));
    }

private:
    // The braces zero the bytes. Without them the fields a test leaves out would hold
    // indeterminate values.
    std::array<std::uint8_t, MEASUREMENT_FRAME_SIZE> bytes{};
};

using VChannelOf = std::function<const VLiveChannelValue&(const VLiveParameter&)>;

// Turns a member pointer into a selector, so that a table row can name a channel before there is a
// record to read it from.
VChannelOf Measured(VLiveChannelValue VLiveMeasuredPart::*member)
{
    // The return type is spelled out because a lambda without it would return a copy, and the
    // std::function would then hand out a reference to a temporary. The reference is good for as
    // long as the record lives.
    return [member](const VLiveParameter& r) -> const VLiveChannelValue& { return r.*member; };
}

// The counterpart of Measured for channels that are reached by number in the rail-profile block
// instead of by a member.
VChannelOf Ppr(std::size_t number)
{
    return [number](const VLiveParameter& r) -> const VLiveChannelValue& { return r.ppr.Channel(number); };
}

// One field of a frame: what is written with which status bits, and what the record holds.
struct VRuleCase
{
    const char* what;
    std::size_t offset;
    // The raw number as it stands in the frame, before any scaling, rounding or clamping.
    float written;
    // The whole 32-bit status; the test splits it into its two words. Bit 20, 0x100000, therefore
    // ends up as 0x10 in the word at 125.
    std::uint32_t status;
    VChannelOf channel;
    // The value expected in the record. A flagged channel still has a definite value, so it is
    // compared in every case.
    float value;
    bool corrupt;
};

// Two kinds of limits are told apart here. Outside the range a value is moved to the nearest end
// and flagged: a gauge of 1440 becomes 1450. Outside the narrower band it is flagged but kept:
// 1500 stays 1500. A NaN is replaced by a value of the channel's own, 1520 for the gauge and -1
// for the gap, and a status bit flags a value without changing it.
TEST(FrameDecoder, ValueRulesClampAndFlagEveryField)
{
    const VChannelOf width = Measured(&VLiveMeasuredPart::width);
    const VChannelOf gap = Measured(&VLiveMeasuredPart::zazorLeft);
    const VChannelOf wear = Measured(&VLiveMeasuredPart::wearLeft);
    // Scaling comes before clamping: an underslope of 1 becomes 100 and is then cut to 50. The
    // replacement for a NaN is not scaled, so an inclination gives 5 and not 500. The rows with
    // the inverted mask set all bits but the channel's own and show that no other bit flags it.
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
        // Version 7 is late enough to carry the vertical wear at 276, which version 4 does not
        // have.
        VTestFrame frame(7);
        frame.Put(c.offset, c.written)
            .Put<std::uint16_t>(36, std::uint16_t(c.status))
            .Put<std::uint16_t>(125, std::uint16_t(c.status >> 16));
        // The selector returns a reference into the record, so the record needs a name that
        // outlives the comparisons below.
        const VLiveParameter record = frame.Decode();
        const VLiveChannelValue& channel = c.channel(record);
        EXPECT_FLOAT_EQ(channel.GetValue(), c.value) << c.what;
        EXPECT_EQ(channel.IsCorrupt(), c.corrupt) << c.what;
    }
}

TEST(FrameDecoder, HeaderWordsTimesAndCounters)
{
    // Bit 15 is expected back in versionFlag and must not leak into the version number.
    VTestFrame frame(std::uint16_t(0x8000 | 4));
    // Several results are put together from separate fields. The buttons 0x0821 have their low
    // byte at 60 and their high byte at 127, and the start time 0x65705678 has its low word at 502
    // and its high word at 510.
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
    // The receive time comes from the settings, not from the frame. It differs from the frame time
    // at 446, so a mix-up of the two would show.
    const VLiveParameter r = frame.Decode(0, 1702000200);
    EXPECT_DOUBLE_EQ(r.absCoord, 1234.5);
    EXPECT_EQ(r.status, 0xABCD1234u);
    EXPECT_EQ(r.markCode, 0x0821);
    EXPECT_FLOAT_EQ(r.speed, -12.5f);
    // The path divided by the path step: 1000 / 0.25 = 4000.
    EXPECT_EQ(r.frameNumber, 4000u);
    EXPECT_EQ(r.frameVersion, 4);
    EXPECT_EQ(r.versionFlag, 1);
    EXPECT_EQ(r.startTime, 0x65705678u);
    EXPECT_EQ(r.frameTime, 1702000100u);
    EXPECT_EQ(r.receiveTime, 1702000200u);
    EXPECT_EQ(r.dpp, 40000u);
    EXPECT_EQ(r.auxWord, 77u);
    EXPECT_EQ(r.gpsStatus, 0x0102);
    // The time of 2e9 in the frame is beyond the range, so it is cut to 1e9 and flagged.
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
    // The step at 136 stays 0, so the division that gives the frame number has to be skipped. The
    // low word of the start time is written all the same, to show that version 3 ignores it.
    noStep.Put<double>(128, 1000.0).Put<std::uint16_t>(502, 0x5678);
    const VLiveParameter old = noStep.Decode();
    EXPECT_EQ(old.frameNumber, 0u);
    EXPECT_EQ(old.startTime, 0u);
    EXPECT_FLOAT_EQ(old.bkRight.GetValue(), 0);
}

TEST(FrameDecoder, VersionsDecideWhichFieldsCount)
{
    // Fills the fields that depend on the version all at once, so that two frames from here differ
    // in nothing but the version word and any difference in the records comes from it.
    const auto frameOf = [](std::uint16_t version) {
        VTestFrame frame(version);
        for (std::size_t offset = 320; offset < 344; offset += 4)
            frame.Put<float>(offset, 1.5f);
        frame.Put<float>(380, 25.0f).Put<float>(384, 12.5f);
        // Three different numbers, so that reading a neighbour's offset is noticed: the file code
        // has to be the 22 from 296 and the frame code the 33 from 300.
        frame.Put<std::int32_t>(292, 11).Put<std::int32_t>(296, 22).Put<std::int32_t>(300, 33);
        frame.Put<float>(260, 0.5f).Put<float>(312, 0.7f);
        frame.Put<float>(490, 6.0f).Put<float>(506, 7.0f);
        // Carries no meaning before version 9 in the full decoding; there the camera offset for
        // the sign of the speed is added to it.
        frame.Put<std::uint32_t>(482, 5000);
        return frame;
    };

    // Version 3 has none of these fields, although the bytes are filled. The rail length is -1 and
    // flagged here because the record was made that way; a sample from DecodeInmFrame has 0 and
    // the flag instead.
    const VLiveParameter v3 = frameOf(3).Decode();
    EXPECT_FLOAT_EQ(v3.shortIrregularities[0].GetValue(), 0);
    EXPECT_FLOAT_EQ(v3.railLenLeft.GetValue(), -1);
    EXPECT_TRUE(v3.railLenLeft.IsCorrupt());
    EXPECT_EQ(v3.pprFrameCode.GetValue(), -1);
    EXPECT_FLOAT_EQ(v3.buksXLeft.GetValue(), 0);
    EXPECT_FLOAT_EQ(v3.ppr.Channel(8).GetValue(), 0) << "the second rail-profile part comes with version 4";
    EXPECT_TRUE(v3.ppr.Channel(8).IsCorrupt());

    // From here the codes and the second rail-profile part count. The rail length is still not
    // read, but its -1 is now stored without the flag, unlike in version 3.
    const VLiveParameter v5 = frameOf(5).Decode();
    EXPECT_FLOAT_EQ(v5.railLenRight.GetValue(), -1);
    EXPECT_FALSE(v5.railLenRight.IsCorrupt());
    EXPECT_EQ(v5.pprFrameCode.GetValue(), 33);
    EXPECT_EQ(v5.pprFileCode.GetValue(), 22);
    EXPECT_FLOAT_EQ(v5.ppr.Channel(8).GetValue(), 6);
    EXPECT_FLOAT_EQ(v5.ppr.Channel(11).GetValue(), 7);
    EXPECT_FLOAT_EQ(v5.shortIrregularities[5].GetValue(), 0);

    // The first version whose short irregularities are read: the same 1.5 gave 0 in version 5.
    const VLiveParameter v6 = frameOf(6).Decode();
    EXPECT_FLOAT_EQ(v6.shortIrregularities[5].GetValue(), 1.5f);
    EXPECT_FALSE(v6.shortIrregularities[5].IsCorrupt());

    // The rail lengths are read from version 8 on, the right one from 380 and the left one from
    // 384. The axle boxes and the camera coordinate have to wait for version 9.
    const VLiveParameter v8 = frameOf(8).Decode();
    EXPECT_FLOAT_EQ(v8.railLenRight.GetValue(), 25);
    EXPECT_FLOAT_EQ(v8.railLenLeft.GetValue(), 12.5f);
    EXPECT_FLOAT_EQ(v8.buksXLeft.GetValue(), 0);
    EXPECT_EQ(v8.raCoord, 0u);

    // Version 9: axle boxes and the outside system's coordinate with the offset of the sign.
    VTestFrame forward = frameOf(9);
    // A speed of exactly 0 counts as forward, so the positive offset applies: 5000 + 100.
    const VLiveParameter v9 = forward.Put<float>(61, 0.0f).Decode();
    EXPECT_FLOAT_EQ(v9.buksXLeft.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(v9.buksZRight.GetValue(), 0.7f);
    EXPECT_EQ(v9.raCoord, 5100u);
    VTestFrame backward = frameOf(9);
    // Below 0 the other offset is subtracted, not added: 5000 - 30 = 4970.
    EXPECT_EQ(backward.Put<float>(61, -1.0f).Decode().raCoord, 4970u);
}

// Up to version 6, bit 15 of the status flags all the channels of the block together; from version
// 7 each channel has its own bit in the word at 38. Each half of the test also sets the bits of
// the other scheme, to show that they are ignored.
TEST(FrameDecoder, RailProfileFlagsByStatusBitOrOwnBits)
{
    // Channel number and its own bit in the word at byte 38.
    const std::pair<std::size_t, std::uint16_t> channels[] = {{1, 0x1},   {6, 0x2},    {7, 0x10},  {4, 0x20},
                                                              {5, 0x40},  {2, 0x80},   {3, 0x100}, {8, 0x200},
                                                              {9, 0x400}, {10, 0x800}, {11, 0x1000}};
    // The gauge needs a real value, because the 0 of an empty frame lies below its range and would
    // flag channel 1 by itself. The other channels are sound at 0.
    const auto sound = [](std::uint16_t version) {
        VTestFrame frame(version);
        frame.Put<float>(454, 1520.0f);
        return frame;
    };
    for (std::uint16_t version : {4, 6})
    {
        // With every own bit set the channel stays sound, since these versions don't judge by that
        // word.
        EXPECT_FALSE(sound(version).Put<std::uint16_t>(38, 0xFFFF).Decode().ppr.Channel(3).IsCorrupt()) << version;
        // 0x8000 in the low word is bit 15 of the whole status.
        const VLiveParameter flagged = sound(version).Put<std::uint16_t>(36, 0x8000).Decode();
        for (const auto& [number, bit] : channels)
            EXPECT_TRUE(flagged.ppr.Channel(number).IsCorrupt()) << version << " " << number;
    }
    for (const auto& [number, bit] : channels)
    {
        // Bit 15 is set along with the one own bit. If it still counted, all the other channels
        // would be flagged too.
        const VLiveParameter record = sound(7).Put<std::uint16_t>(38, bit).Put<std::uint16_t>(36, 0x8000).Decode();
        // Checks all channels for each bit, so a bit that belongs to two channels or to the wrong
        // one fails.
        for (const auto& [other, otherBit] : channels)
            EXPECT_EQ(record.ppr.Channel(other).IsCorrupt(), other == number) << number << " " << other;
        EXPECT_FALSE(record.pprIznVertLeft.IsCorrupt());
    }
    // Bits 2 and 3, missing from the list above, belong to the vertical wears, which are members
    // of the record and not channels of the block.
    EXPECT_TRUE(sound(7).Put<std::uint16_t>(38, 0x4).Decode().pprIznVertLeft.IsCorrupt());
    EXPECT_TRUE(sound(7).Put<std::uint16_t>(38, 0x8).Decode().pprIznVertRight.IsCorrupt());
}

// In this mode the header fields, the position, the camera coordinate and the rail-profile
// channels are decoded, while the main channels are skipped and marked as failed in the status.
TEST(FrameDecoder, RailProfileOnlyKeepsTheHeaderAndFlagsTheMainChannels)
{
    // A frame of version 9 with a sound gauge of 1530 in it, so the expected 1520 can't be taken
    // for a decoded value.
    VTestFrame frame(9);
    frame.Put<double>(0, 1234.5)
        .Put<double>(128, 1000.0)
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
    EXPECT_DOUBLE_EQ(r.absCoord, 1234.5);
    EXPECT_DOUBLE_EQ(r.path, 1000);
    // The decoder ORs this mask into the status. The 0x4 sent by the frame is already part of it,
    // so the result is the mask alone.
    EXPECT_EQ(r.status, 0xC0377FE6u);
    EXPECT_FLOAT_EQ(r.speed, 50);
    EXPECT_FLOAT_EQ(r.width.GetValue(), 1520) << "not decoded: as the record was made";
    EXPECT_TRUE(r.width.IsCorrupt());
    EXPECT_EQ(r.raCoord, 5100u);
    EXPECT_DOUBLE_EQ(r.gpsLatitude.GetValue(), 55.5);
    EXPECT_EQ(r.frameTime, 1702000100u);
    EXPECT_EQ(r.dpp, 40000u);
    // The version is left at 0 in this mode, though the frame says 9.
    EXPECT_EQ(r.frameVersion, 0);
    // The rail-profile gauge is read from 454 and has nothing to do with the main gauge at 8,
    // which was skipped above.
    EXPECT_FLOAT_EQ(r.ppr.Channel(1).GetValue(), 1522);
    EXPECT_EQ(r.pprFrameCode.GetValue(), 9);
    EXPECT_EQ(r.filled, 1);
}

// A frame the data set writes from a synthetic trip decodes back to the values it holds.
class FrameDecoderRoundTrip : public VTestFolder
{
};

// Checks writer and decoder against each other: an offset or a status bit that just one of them
// uses differently shows up as a wrong value or flag.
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
    // The parameters with corrupt places are loaded before any frame is built, as the ones above
    // are, so that the frames are written from a complete data set.
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
        ASSERT_TRUE(dataSet.Load(place.corrupt.code)) << dataSet.GetLastError();

    // The two ends and the middle of the trip, then the first frame of each corrupt place, so that
    // set flags are compared as well as clear ones. The index of the last frame requires a trip
    // that is not empty.
    std::vector<std::size_t> frames = {0, trip.frameCount / 2, trip.frameCount - 1};
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
        frames.push_back(place.first);
    // One sample for the stream, as the receivers decode it.
    VLiveImportedParameter sample;
    for (std::size_t index : frames)
    {
        // The third argument is the time that has to come back as startTime.
        const VInmFrame written = dataSet.BuildInmFrame(index, 0, 1702000000, 0, 0.25);
        // A span of fixed extent requires a count equal to that extent, so VInmFrame::SIZE and
        // MEASUREMENT_FRAME_SIZE have to be the same number.
        DecodeInmFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE>(written.GetBytes(), VInmFrame::SIZE),
                       sample, VFrameDecodeSettings{});
        // The record made from the sample offers GetFloatChannel, which finds a channel by its
        // parameter code; one loop can then compare all the codes.
        const VLiveParameter record(sample);
        EXPECT_DOUBLE_EQ(record.absCoord, trip.CoordinateOf(index));
        EXPECT_EQ(record.startTime, 1702000000u);
        for (std::int32_t code : codes)
        {
            const VParameter& values = dataSet.GetParameter(code);
            EXPECT_FLOAT_EQ(record.GetFloatChannel(code).GetValue(), values.GetItem(index)) << code << " " << index;
            // The flags are compared in both directions: a place marked in the data set must
            // arrive marked, and a sound one must stay sound.
            EXPECT_EQ(record.GetFloatChannel(code).IsCorrupt(), values.IsCorrupt(index)) << code << " " << index;
        }
    }
}

} // namespace

// A record reused from frame to frame, as the live program keeps one, with the repeat limit 3.
class FrameDecoderConstantCheck : public VTestFolder
{
protected:
    // The repeat limit is one value for the whole process. It is saved before it is changed, since
    // other tests in the same run would otherwise work with 3.
    void SetUp() override
    {
        VTestFolder::SetUp();
        savedLimit = VConstParamLimit::Get();
        VConstParamLimit::Set(3);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the limit, then the folder of the base
        // class.
        VConstParamLimit::Set(savedLimit);
        VTestFolder::TearDown();
    }

    std::int32_t savedLimit = 0;
};

// If the check compared the stored values, 12.7 and 12.2 would both be 12 and a moving gap would
// be taken for a frozen one.
TEST_F(FrameDecoderConstantCheck, GapStuckAtAFractionTripsThoughItIsStoredWhole)
{
    struct VCase
    {
        const char* what;
        float first;
        float second;
        // Whether the channel is expected to be flagged after the last of the five frames.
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
        // Lives outside the loop over the frames, because a new record for each frame would never
        // see a repetition; each case starts with a fresh one.
        VLiveParameter record{VLiveParameter::FromFrame{}};
        // The first frame has nothing to repeat, so five frames give four repetitions, one more
        // than the limit of 3.
        for (int frame = 0; frame < 5; ++frame)
        {
            VTestFrame bytes(7);
            // Even frames carry the first value and odd ones the second. Both are floats, so Put
            // writes four bytes without the type being named.
            bytes.Put(77, frame % 2 == 0 ? c.first : c.second);
            bytes.Decode(record, settings);
            // Holds in each frame, including the one that trips the check: flagging a frozen
            // channel leaves its value alone.
            EXPECT_FLOAT_EQ(record.zazorLeft.GetValue(), 12) << c.what;
        }
        // Four repetitions exceed the limit.
        EXPECT_EQ(record.zazorLeft.IsCorrupt(), c.frozen) << c.what;
        // The flag comes from the repetition check and not from the frame, and the raw flag keeps
        // the two causes apart.
        EXPECT_FALSE(record.zazorLeft.IsRawCorrupt()) << c.what;
    }
}

TEST(FrameDecoder, NewFillingDropsTheSourceContextOfTheFrameBefore)
{
    VLiveParameter record{VLiveParameter::FromFrame{}};
    // Gives the optional a value first; on an empty one the check below would prove nothing.
    record.sourceContext = VSourceContext{};
    VTestFrame(7).Decode(record, VFrameDecodeSettings{});
    EXPECT_FALSE(record.sourceContext.has_value());
}

namespace {

// Chosen from both sides of the changes: 4 brings the second rail-profile part, 7 the own bits of
// the rail-profile channels, 9 the axle boxes, and the vertical wears start between 4 and 7.
constexpr std::uint16_t VERSIONS[] = {3, 4, 7, 9};

// A main channel of the frame with its rule: range, replacement of NaN, band (NaN for none), the
// status bit (0 for none) and a value inside the band.
struct VMainRow
{
    const char* name;
    std::size_t offset;
    // Points into the part that both kinds of record share, so it can be applied to a sample
    // directly.
    VLiveChannelValue VLiveMeasuredPart::*slot;
    // The range lo to hi clamps and flags, the band just flags. Where there is a band it lies
    // inside the range with more than half a unit to spare, which the cases made from the row rely
    // on.
    float lo, hi, nanValue, bandLo, bandHi;
    // A mask, not a bit number, so that its complement gives all the other bits.
    std::uint32_t bit;
    // Has to come back unchanged. For the gaps, which are rounded down, it must therefore be a
    // whole number.
    float sound;
};

// A row without a band sets both ends to this. The code that makes the cases looks at bandLo
// alone, so the ends have to be given or left out together.
constexpr float NO_BAND = NaN;

// The rows as the frame format gives them, the offsets written here and not taken from the table.
const VMainRow MAIN_ROWS[] = {
    {"pitLeft", 28, &VLiveMeasuredPart::pitLeft, -500, 500, 0, NO_BAND, NO_BAND, 1u << 6, 10},
    {"pitRight", 32, &VLiveMeasuredPart::pitRight, -500, 500, 0, NO_BAND, NO_BAND, 1u << 7, 10},
    {"richLeft", 48, &VLiveMeasuredPart::richLeft, -500, 500, 0, NO_BAND, NO_BAND, 1u << 10, 10},
    {"richRight", 52, &VLiveMeasuredPart::richRight, -500, 500, 0, NO_BAND, NO_BAND, 1u << 11, 10},
    {"width", 8, &VLiveMeasuredPart::width, 1450, 1580, 1520, 1505, 1555, 1u << 1, 1530},
    {"widthFront", 69, &VLiveMeasuredPart::widthFront, 1450, 1580, 1520, 1505, 1555, 1u << 14, 1530},
    {"widthBack", 40, &VLiveMeasuredPart::widthBack, 1450, 1580, 1520, 1505, 1555, 1u << 8, 1530},
    {"wear", 81, &VLiveMeasuredPart::uniWear, -100, 250, 0, -5, 200, 1u << 16, 12},
    {"wearLeft", 85, &VLiveMeasuredPart::wearLeft, -100, 250, 0, -5, 200, 1u << 17, 12},
    {"wearRight", 105, &VLiveMeasuredPart::wearRight, -100, 250, 0, -5, 200, 1u << 18, 12},
    {"tempLeft", 73, &VLiveMeasuredPart::tempLeft, -100, 100, 0, NO_BAND, NO_BAND, 0, 20},
    {"tempRight", 93, &VLiveMeasuredPart::tempRight, -100, 100, 0, NO_BAND, NO_BAND, 0, 20},
    {"level", 12, &VLiveMeasuredPart::level, -500, 500, 0, NO_BAND, NO_BAND, 1u << 2, 10},
    {"grad", 24, &VLiveMeasuredPart::gradient, -500, 500, 0, NO_BAND, NO_BAND, 1u << 5, 10},
    {"uskVert", 113, &VLiveMeasuredPart::uskVert, -500, 500, 0, NO_BAND, NO_BAND, 0, 10},
    {"uskHor", 117, &VLiveMeasuredPart::uskHor, -500, 500, 0, NO_BAND, NO_BAND, 0, 10},
    {"uskLinear", 316, &VLiveMeasuredPart::uskLinear, -500, 500, 0, NO_BAND, NO_BAND, 0, 10},
    {"gyrLat", 248, &VLiveMeasuredPart::latitude, -100, 100, 0, NO_BAND, NO_BAND, 0, 1},
    {"gyrLong", 252, &VLiveMeasuredPart::longitude, -100, 100, 0, NO_BAND, NO_BAND, 0, 1},
    {"curv", 56, &VLiveMeasuredPart::curv, -500, 500, 0, NO_BAND, NO_BAND, 1u << 12, 10},
    {"kurs", 65, &VLiveMeasuredPart::kurs, -15000, 15000, 0, NO_BAND, NO_BAND, 1u << 13, 10},
    {"gyrKren", 236, &VLiveMeasuredPart::kren, -100, 100, 0, NO_BAND, NO_BAND, 0, 10},
    {"gyrTangage", 240, &VLiveMeasuredPart::tangage, -100, 100, 0, NO_BAND, NO_BAND, 0, 10},
    {"zazorLeft", 77, &VLiveMeasuredPart::zazorLeft, -10, 500, -1, NO_BAND, NO_BAND, 1u << 20, 10},
    {"zazorRight", 97, &VLiveMeasuredPart::zazorRight, -10, 500, -1, NO_BAND, NO_BAND, 1u << 21, 10},
    {"magnetic gap 434", 434, &VLiveMeasuredPart::magZazorLeft, -10, 500, -1, NO_BAND, NO_BAND, 1u << 30, 10},
    {"magnetic gap 438", 438, &VLiveMeasuredPart::magZazorRight, -10, 500, -1, NO_BAND, NO_BAND, 1u << 31, 10},
};

// What one written value gives.
struct VWritten
{
    const char* what;
    float written;
    std::uint32_t status;
    float value;
    bool corrupt;
};

// Derives the expected results from the row's limits, so a new row in the table is covered without
// any cases written for it. For the gauge it gives 1581 to 1580, 1449 to 1450 and NaN to 1520, all
// flagged.
std::vector<VWritten> CasesOf(const VMainRow& row)
{
    // Infinity is treated as a very large value and cut to the upper end, not replaced as a NaN
    // is. For a row without a bit the complement of 0 sets all 32 bits, and the channel must still
    // be sound.
    std::vector<VWritten> cases = {
        {"above the range", row.hi + 1, 0, row.hi, true},
        {"below the range", row.lo - 1, 0, row.lo, true},
        {"infinite", std::numeric_limits<float>::infinity(), 0, row.hi, true},
        {"NaN", NaN, 0, row.nanValue, true},
        {"sound, every other bit", row.sound, ~row.bit, row.sound, false},
    };
    // Without this condition a row that has no bit would get a case with status 0 that expects a
    // flag.
    if (row.bit != 0)
        cases.push_back({"sound with its bit", row.sound, row.bit, row.sound, true});
    if (!std::isnan(row.bandLo))
    {
        // Half a unit outside the band is still inside the range, so the value stays as written: a
        // gauge of 1504.5 is flagged and remains 1504.5.
        cases.push_back({"below the band", row.bandLo - 0.5f, 0, row.bandLo - 0.5f, true});
        cases.push_back({"above the band", row.bandHi + 0.5f, 0, row.bandHi + 0.5f, true});
    }
    return cases;
}

} // namespace

TEST(FrameDecoderInm, EveryMainChannelByItsRuleInEveryVersionAndNoneInRailProfileOnly)
{
    for (std::uint16_t version : VERSIONS)
        for (const VMainRow& row : MAIN_ROWS)
            for (const VWritten& c : CasesOf(row))
            {
                // A new frame for each case; a value left over from the last row could flag or
                // change a channel by itself.
                VTestFrame frame(version);
                frame.Put(row.offset, c.written).PutStatus(c.status);
                const std::string context = std::string(row.name) + ", " + c.what + ", version " +
                                            std::to_string(version);
                const VLiveImportedParameter full = frame.DecodeSample();
                EXPECT_FLOAT_EQ((full.*row.slot).GetValue(), c.value) << context;
                EXPECT_EQ((full.*row.slot).IsCorrupt(), c.corrupt) << context;
                // The same bytes in rail-profile-only mode. The sample has just been reset, so a
                // skipped channel is 0 and flagged, even the gauge, which a record made for a
                // frame holds as 1520.
                const VLiveImportedParameter pprOnly = frame.DecodeSample(1);
                EXPECT_FLOAT_EQ((pprOnly.*row.slot).GetValue(), 0) << context;
                EXPECT_TRUE((pprOnly.*row.slot).IsCorrupt()) << context;
            }
}

TEST(FrameDecoderInm, ValuesAtTheEdgesOfTheirRules)
{
    struct VCase
    {
        const char* what;
        std::size_t offset;
        float written;
        std::uint32_t status;
        VChannelOf channel;
        float value;
        bool corrupt;
    };
    const VChannelOf width = Measured(&VLiveMeasuredPart::width);
    const VChannelOf gap = Measured(&VLiveMeasuredPart::zazorLeft);
    // The gap of -0.5 shows why values below 0 are not rounded: rounding down would make it -1,
    // the value that stands for a NaN. For the inclinations, 0.004 × 100 = 0.4 is kept, while 0.6
    // × 100 = 60 is cut to 50.
    const VCase cases[] = {
        {"gauge just below the band", 8, 1504.9f, 0, width, 1504.9f, true},
        {"gauge below the range", 8, 1449, 0, width, 1450, true},
        {"gauge NaN", 8, NaN, 0, width, 1520, true},
        {"gauge sound", 8, 1530, 0, width, 1530, false},
        {"gauge with bit 1", 8, 1530, 0x2, width, 1530, true},
        {"gap rounded down", 77, 7.8f, 0, gap, 7, false},
        {"gap below 0 stays", 77, -0.5f, 0, gap, -0.5f, false},
        {"gap NaN", 77, NaN, 0, gap, -1, true},
        {"temperature without a bit", 73, 150, 0, Measured(&VLiveMeasuredPart::tempLeft), 100, true},
        {"inclination times 100", 462, 0.004f, 0, Ppr(6), 0.4f, false},
        {"inclination beyond 50", 462, 0.6f, 0, Ppr(6), 50, true},
    };
    for (const VCase& c : cases)
    {
        VTestFrame frame(9);
        frame.Put(c.offset, c.written).PutStatus(c.status);
        // The selectors take a VLiveParameter, so the sample is turned into one. The case thereby
        // also checks that values and flags survive that step.
        const VLiveParameter record(frame.DecodeSample());
        EXPECT_FLOAT_EQ(c.channel(record).GetValue(), c.value) << c.what;
        EXPECT_EQ(c.channel(record).IsCorrupt(), c.corrupt) << c.what;
    }
}

namespace {

// A rail-profile channel: block channel (0 for the sample's vertical wears), the rule, the
// lowest version that carries it and its bit in the rail-profile status word.
struct VProfileRow
{
    const char* name;
    std::size_t offset;
    // 0 means that the value is a member of the sample, and slot then has to be set. Otherwise
    // slot is null and this is the number inside the block.
    std::size_t channel;
    VLiveChannelValue VLiveMeasuredPart::*slot;
    // The limits apply to the written value times the scale. nanValue is stored as it is, without
    // the scale.
    float scale, lo, hi, nanValue, bandLo, bandHi;
    // 0 where the channel is there in every version the tests use.
    std::uint16_t firstVersion;
    // A mask for the word at 38, not for the 32-bit status.
    std::uint16_t bit;
    // As written in the frame, before the scale: 0.2 is expected back as 20.
    float sound;
};

const VProfileRow PROFILE_ROWS[] = {
    {"pprWidth", 454, 1, nullptr, 1, 1450, 1580, 1520, 1505, 1555, 0, 1u << 0, 1530},
    {"pprNakLeft", 462, 6, nullptr, 100, -50, 50, 5, NO_BAND, NO_BAND, 0, 1u << 1, 0.2f},
    {"pprNakRight", 458, 7, nullptr, 100, -50, 50, 5, NO_BAND, NO_BAND, 0, 1u << 4, 0.2f},
    {"pprPodLeft", 470, 4, nullptr, 100, -50, 50, 5, NO_BAND, NO_BAND, 0, 1u << 5, 0.2f},
    {"pprPodRight", 466, 5, nullptr, 100, -50, 50, 5, NO_BAND, NO_BAND, 0, 1u << 6, 0.2f},
    {"pprWearLeft", 478, 2, nullptr, 1, -10, 200, 0, NO_BAND, NO_BAND, 0, 1u << 7, 3},
    {"pprWearRight", 474, 3, nullptr, 1, -10, 200, 0, NO_BAND, NO_BAND, 0, 1u << 8, 3},
    {"pprWearIntLeft", 490, 8, nullptr, 1, -10, 200, 0, NO_BAND, NO_BAND, 4, 1u << 9, 3},
    {"pprWearIntRight", 494, 9, nullptr, 1, -10, 200, 0, NO_BAND, NO_BAND, 4, 1u << 10, 3},
    {"pprWearExtLeft", 498, 10, nullptr, 1, -10, 200, 0, NO_BAND, NO_BAND, 4, 1u << 11, 3},
    {"pprWearExtRight", 506, 11, nullptr, 1, -10, 200, 0, NO_BAND, NO_BAND, 4, 1u << 12, 3},
    {"wearVertLeft", 276, 0, &VLiveMeasuredPart::pprIznVertLeft, 1, -100, 100, 0, -5, 30, 5, 1u << 2, 3},
    {"wearVertRight", 272, 0, &VLiveMeasuredPart::pprIznVertRight, 1, -100, 100, 0, -5, 30, 5, 1u << 3, 3},
};

// Hides from the test where a channel is kept. The reference points into the sample, so the sample
// has to outlive it.
const VLiveChannelValue& ProfileChannelOf(const VLiveImportedParameter& sample, const VProfileRow& row)
{
    return row.slot != nullptr ? sample.*row.slot : sample.ppr.Channel(row.channel);
}

} // namespace

// The expected results don't depend on pprOnly: both modes have to decode these channels alike.
TEST(FrameDecoderInm, RailProfileChannelsByStatusBit15UpToVersion6AndByTheirOwnBitsLater)
{
    for (std::uint16_t version : VERSIONS)
        for (const VProfileRow& row : PROFILE_ROWS)
            for (std::int32_t pprOnly : {0, 1})
            {
                const std::string context = std::string(row.name) + ", version " + std::to_string(version) +
                                            (pprOnly > 0 ? ", rail-profile only" : "");
                const bool ownBits = version >= 7;
                // Up to version 6 the vertical wears have no bit at all.
                const bool judgedByBit15 = !ownBits && row.slot == nullptr;
                struct VCase
                {
                    const char* what;
                    float written;
                    std::uint32_t status;
                    std::uint16_t profileStatus;
                    float value;
                    bool corrupt;
                };
                // The limits are divided by the scale before the step outside is added, because
                // the frame holds the unscaled value. For an inclination 50 / 100 + 1 = 1.5 is
                // written, becomes 150 and is cut to 50; for a wear 201 is cut to 200.
                std::vector<VCase> cases = {
                    {"above the range", row.hi / row.scale + 1, 0, 0, row.hi, true},
                    {"below the range", row.lo / row.scale - 1, 0, 0, row.lo, true},
                    {"NaN", NaN, 0, 0, row.nanValue, true},
                    {"status bit 15", row.sound, 0x8000, 0, row.sound * row.scale, judgedByBit15},
                    {"its own bit", row.sound, 0, row.bit, row.sound * row.scale, ownBits},
                    {"every other own bit", row.sound, 0, std::uint16_t(~row.bit), row.sound * row.scale, false},
                };
                // Just the gauge and the vertical wears have a band. Half a unit above it, 1555.5
                // or 30.5, is still within their ranges.
                if (!std::isnan(row.bandLo))
                    cases.push_back({"above the band", row.bandHi + 0.5f, 0, 0, row.bandHi + 0.5f, true});
                for (const VCase& c : cases)
                {
                    VTestFrame frame(version);
                    frame.Put(row.offset, c.written).PutStatus(c.status).Put<std::uint16_t>(38, c.profileStatus);
                    const VLiveImportedParameter sample = frame.DecodeSample(pprOnly);
                    const VLiveChannelValue& channel = ProfileChannelOf(sample, row);
                    // In a version too old for the channel the written value must have no effect,
                    // so every case of the row expects the same result, whatever its own value and
                    // flag say.
                    if (version < row.firstVersion)
                    {
                        // Not carried: as the reset leaves it.
                        const float reset = row.channel == 0 ? 0 : VPprFrameBlock().Channel(row.channel).GetValue();
                        // For channels of the block the expected value is read from a new
                        // VPprFrameBlock, so the test keeps to the defaults of the block itself.
                        EXPECT_FLOAT_EQ(channel.GetValue(), reset) << context << ", " << c.what;
                        EXPECT_TRUE(channel.IsCorrupt()) << context << ", " << c.what;
                        continue;
                    }
                    // Multiplying a float by 100 is not exact, and the expected product is formed
                    // here separately, hence the tolerance.
                    EXPECT_NEAR(channel.GetValue(), c.value, 1e-4) << context << ", " << c.what;
                    EXPECT_EQ(channel.IsCorrupt(), c.corrupt) << context << ", " << c.what;
                }
            }
}

TEST(FrameDecoderInm, HeaderOfBothDecodingsByVersion)
{
    struct VCase
    {
        std::uint16_t version;
        std::int32_t pprOnly;
        // The version as kept in the sample: the frame's own in full decoding, 0 in
        // rail-profile-only mode.
        std::int32_t storedVersion;
        // Every frame sends the flag in bit 15, but version 3 has to ignore it.
        std::uint8_t hardwareFlag;
        std::uint32_t status;
        std::uint16_t buttons;
        std::uint32_t rideTime;
        // The two modes differ in version 7: full decoding reads the coordinate from version 9 on,
        // rail-profile-only decoding already does so here. The 5100 is 5000 plus the forward
        // offset.
        std::uint32_t cameraCoordinate;
        bool shortIrregularities;
        // -1 without a flag for versions 4 and 7 in full decoding, 25 from version 9, and 0 with
        // the flag where the reset value is left standing.
        float railLength;
        bool railLengthCorrupt;
        std::uint32_t rfid;
        bool sensors;
    };
    // The frame sends status 0x00080001, all sixteen buttons, the hardware flag, ride time
    // 0x65705678, camera coordinate 5000 at a speed of 50 (offset +100), RFID 77, rail lengths 25.
    // The rail-profile decoding ORs 0xC0377FE6 into the status and keeps the buttons of 0x9F40.
    const VCase cases[] = {
        {3, 0, 3, 0, 0x00080001, 0xFFFF, 0, 0, false, 0, true, 77, false},
        {4, 0, 4, 1, 0x00080001, 0xFFFF, 0x65705678, 0, false, -1, false, 77, true},
        {7, 0, 7, 1, 0x00080001, 0xFFFF, 0x65705678, 0, true, -1, false, 77, true},
        {9, 0, 9, 1, 0x00080001, 0xFFFF, 0x65705678, 5100, true, 25, false, 77, true},
        {12, 0, 12, 1, 0x00080001, 0xFFFF, 0x65705678, 5100, true, 25, false, 77, true},
        {3, 1, 0, 0, 0xC03F7FE7, 0x9F40, 0, 0, false, 0, true, 0, false},
        {4, 1, 0, 1, 0xC03F7FE7, 0x9F40, 0x65705678, 0, false, 0, true, 0, false},
        {7, 1, 0, 1, 0xC03F7FE7, 0x9F40, 0x65705678, 5100, true, 0, true, 0, false},
        {9, 1, 0, 1, 0xC03F7FE7, 0x9F40, 0x65705678, 5100, true, 0, true, 0, false},
    };
    for (const VCase& c : cases)
    {
        VTestFrame frame(std::uint16_t(0x8000 | c.version));
        // The fields at 60, 61, 65 and 69 follow each other without a gap, one byte and then
        // floats, so a read that is off by one byte spoils at least one of the checks on them.
        frame.Put<double>(0, 1234.5)
            .PutStatus(0x00080001)
            .Put<std::uint8_t>(60, 0xFF)
            .Put<std::uint8_t>(127, 0xFF)
            .Put<float>(61, 50.0f)
            .Put<float>(65, 1.25f)
            .Put<float>(69, 1530.5f)
            .Put<double>(128, 1000.0)
            .Put<float>(136, 0.25f)
            .Put<float>(140, 3.0f)
            .Put<float>(320, 1.5f)
            .Put<float>(380, 25.0f)
            .Put<float>(384, 25.0f)
            .Put<float>(260, 0.5f)
            .Put<std::uint32_t>(442, 77)
            .Put<std::uint32_t>(482, 5000)
            .Put<std::uint32_t>(486, 40000)
            .Put<std::uint16_t>(502, 0x5678)
            .Put<std::uint16_t>(510, 0x6570);
        const std::string context = "version " + std::to_string(c.version) + (c.pprOnly > 0 ? " rail-profile only" : "");
        const VLiveImportedParameter r = frame.DecodeSample(c.pprOnly);
        EXPECT_DOUBLE_EQ(r.absCoord, 1234.5) << context;
        EXPECT_DOUBLE_EQ(r.path, 1000) << context;
        EXPECT_FLOAT_EQ(r.speed, 50) << context;
        EXPECT_EQ(r.dpp, 40000u) << context;
        // 1000 / 0.25 in both modes and all versions: the path and its step are not tied to
        // either.
        EXPECT_EQ(r.frameNumber, 4000u) << context;
        EXPECT_EQ(r.frameVersion, c.storedVersion) << context;
        EXPECT_EQ(r.versionFlag, c.hardwareFlag) << context;
        EXPECT_EQ(r.status, c.status) << context;
        EXPECT_EQ(r.markCode, c.buttons) << context;
        EXPECT_EQ(r.startTime, c.rideTime) << context;
        EXPECT_EQ(r.raCoord, c.cameraCoordinate) << context;
        EXPECT_EQ(r.auxWord, c.rfid) << context;
        EXPECT_EQ(r.receiveTime, 1702000000u) << context;
        EXPECT_FLOAT_EQ(r.shortIrregularities[0].GetValue(), c.shortIrregularities ? 1.5f : 0) << context;
        // The channel is flagged just where it wasn't read, since the 1.5 in the frame is a sound
        // value.
        EXPECT_EQ(r.shortIrregularities[0].IsCorrupt(), !c.shortIrregularities) << context;
        EXPECT_FLOAT_EQ(r.railLenRight.GetValue(), c.railLength) << context;
        EXPECT_EQ(r.railLenRight.IsCorrupt(), c.railLengthCorrupt) << context;
        EXPECT_FLOAT_EQ(r.railLenLeft.GetValue(), c.railLength) << context;
        EXPECT_FLOAT_EQ(r.bkRight.GetValue(), c.sensors ? -3.0f : 0) << context;
        // Needs both version 9 and full decoding, so the expectation is worked out here from the
        // two rather than kept as a column.
        EXPECT_FLOAT_EQ(r.buksXLeft.GetValue(), c.version >= 9 && c.pprOnly == 0 ? 0.5f : 0) << context;
        // These two are main channels, which rail-profile-only decoding leaves at 0 with the flag,
        // so they are compared in full decoding alone.
        if (c.pprOnly == 0)
        {
            EXPECT_FLOAT_EQ(r.kurs.GetValue(), 1.25f) << context;
            EXPECT_FLOAT_EQ(r.widthFront.GetValue(), 1530.5f) << context;
        }
        EXPECT_EQ(r.onCrossover, 0) << context;
        EXPECT_EQ(r.filled, 1) << context;
        EXPECT_EQ(r.ppr.noData, 0) << context;
    }

    // No path step, no frame index.
    VTestFrame noStep(9);
    EXPECT_EQ(noStep.Put<double>(128, 1000.0).DecodeSample().frameNumber, 0u);
}

// Bits 30 and 31 belong to the magnetic gaps. The rail lengths have no bit and are flagged in
// these cases only when they are no number, each side for itself.
TEST(FrameDecoderInm, RailLengthsAreNotJudgedByTheMagneticGapBits)
{
    struct VCase
    {
        const char* what;
        float right;
        float left;
        bool rightCorrupt;
        bool leftCorrupt;
    };
    const VCase cases[] = {
        {"sound under bits 30 and 31", 25, 12.5f, false, false},
        {"right no number", NaN, 12.5f, true, false},
        {"left no number", 25, NaN, false, true},
    };
    // Version 8 is the first that reads the rail lengths; an older one would give -1 and the cases
    // would say nothing.
    for (std::uint16_t version : {8, 9})
        for (const VCase& c : cases)
        {
            VTestFrame frame(version);
            // Sets both bits and nothing else.
            frame.Put<float>(380, c.right).Put<float>(384, c.left).PutStatus(0xC0000000);
            const VLiveImportedParameter r = frame.DecodeSample();
            EXPECT_EQ(r.railLenRight.IsCorrupt(), c.rightCorrupt) << c.what << " " << version;
            EXPECT_EQ(r.railLenLeft.IsCorrupt(), c.leftCorrupt) << c.what << " " << version;
            // The value that replaces a NaN is left open here; comparing it with the written NaN
            // would fail in any case.
            if (!c.rightCorrupt)
                EXPECT_FLOAT_EQ(r.railLenRight.GetValue(), c.right) << c.what << " " << version;
            if (!c.leftCorrupt)
                EXPECT_FLOAT_EQ(r.railLenLeft.GetValue(), c.left) << c.what << " " << version;
            // The magnetic gaps keep their bits.
            EXPECT_TRUE(r.magZazorLeft.IsCorrupt()) << c.what << " " << version;
            EXPECT_TRUE(r.magZazorRight.IsCorrupt()) << c.what << " " << version;
        }
}

// The camera coordinate offsets as the calculation options give them.
class FrameDecoderCameraOffsets : public ::testing::Test
{
protected:
    // The options belong to a singleton and outlive the test, so both offsets go back to 0 for
    // whatever runs next.
    void TearDown() override { SetOffsets(L"0", L"0"); }

    // Goes through the option texts, so that the way from text to number inside
    // VFrameDecodeSettings::Current is part of the test.
    static void SetOffsets(const std::wstring& positive, const std::wstring& negative)
    {
        VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
        options.GetOption(L"RA_COORD_OFFSET_POSITIVE_SPEED").SetValue(positive);
        options.GetOption(L"RA_COORD_OFFSET_NEGATIVE_SPEED").SetValue(negative);
    }
};

TEST_F(FrameDecoderCameraOffsets, DecimalTextsAddedInDoublePrecisionAndKeptInsideTheField)
{
    // 2^32 - 1, the highest value the 32-bit coordinate can hold. A float has 24 significant bits
    // and could not represent it, which is why the sum needs a double.
    constexpr std::uint32_t HIGHEST = 4294967295u;
    struct VCase
    {
        const wchar_t* positive;
        const wchar_t* negative;
        std::uint32_t written;
        float speed;
        std::uint32_t expected;
        // Warnings expected while the settings are read, one for each text that gives no number.
        std::size_t optionWarnings;
        // Warnings expected while the two frames are decoded.
        std::size_t clampLines;
    };
    // The fraction is cut after the offset is applied: 100 - 2.5 = 97.5 gives 97, while an offset
    // cut to 2 beforehand would give 98. Comma and point both work as the decimal sign. A speed
    // that is no number takes the negative offset. 1 - 2 is held at 0 with a warning, but 2 - 2
    // reaches 0 without one.
    const VCase cases[] = {
        {L"5", L"2", 100, -1, 98, 0, 0},
        {L"5", L"2", 100, 0, 105, 0, 0},
        {L"5", L"2", 100, NaN, 98, 0, 0},
        {L"2,5", L"2,5", 100, 1, 102, 0, 0},
        {L"2,5", L"2,5", 100, -1, 97, 0, 0},
        {L"2.5", L"0,75", 100, -1, 99, 0, 0},
        {L"abc", L"2", 100, 10, 100, 1, 0},
        {L"abc", L"2", 100, -10, 98, 1, 0},
        {L"5", L"", 100, -10, 100, 1, 0},
        {L"0", L"2", 1, -1, 0, 0, 1},
        {L"-3", L"0", 1, 0, 0, 0, 1},
        {L"1", L"0", HIGHEST, 0, HIGHEST, 0, 1},
        {L"0", L"-1", HIGHEST, -1, HIGHEST, 0, 1},
        {L"0", L"2", 2, -1, 0, 0, 0},
    };
    for (const VCase& c : cases)
    {
        const std::string context = WStringToUtf8(c.positive) + " " + WStringToUtf8(c.negative) + " " +
                                    std::to_string(c.written) + " " + std::to_string(c.speed);
        SetOffsets(c.positive, c.negative);
        // Made anew for each case and after the options are set, so the counts below belong to
        // this case alone.
        const VDebugLogCapture log;
        // The texts are turned into numbers here, once for both frames, and a text that can't be
        // read is reported here.
        const VFrameDecodeSettings settings = VFrameDecodeSettings::Current();
        // Taken before the first frame is decoded; the difference to the count at the end is what
        // decoding has added.
        std::size_t optionWarnings = log.LinesOf(LOG_LEVEL_WARN).size();
        EXPECT_EQ(optionWarnings, c.optionWarnings) << context;
        VTestFrame frame(9);
        frame.Put<std::uint32_t>(482, c.written).Put<float>(61, c.speed);
        // One sample for both frames stands for one stream; the second frame is there to show that
        // the warning isn't repeated.
        VLiveImportedParameter sample;
        // Two frames of one stream: one line about the clamp at most.
        for (int i = 0; i < 2; ++i)
        {
            frame.DecodeSample(sample, settings);
            EXPECT_EQ(sample.raCoord, c.expected) << context;
            // The sample keeps the speed, but one that is no number, which is stored as 0.
            EXPECT_EQ(sample.speed, std::isnan(c.speed) ? 0.0f : c.speed) << context;
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size() - optionWarnings, c.clampLines) << context;
    }
}

TEST_F(FrameDecoderCameraOffsets, ATextThatIsNoNumberIsNamedInTheWarning)
{
    // The other text is a valid number, so exactly one warning is expected.
    SetOffsets(L"abc", L"0");
    const VDebugLogCapture log;
    const VFrameDecodeSettings settings = VFrameDecodeSettings::Current();
    EXPECT_EQ(settings.raOffsetPositive, 0);
    const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_WARN);
    // Stops the test here if there is no line, because the next check reads the first one.
    ASSERT_EQ(lines.size(), 1u);
    // The line has to quote the text as it was entered, name the option by its title rather than
    // its key, and state the value used instead.
    EXPECT_EQ(lines[0], L"Некорректное значение abc параметра Смещение системной координаты для положительной "
                        L"скорости: принято 0");
}

TEST(FrameDecoderInm, ResetLeavesNothingOfTheFrameBefore)
{
    // A full version-9 frame, then a version-3 frame in rail-profile mode into the same sample.
    VTestFrame rich(9);
    // Each of these fields is one that the second frame either lacks or doesn't decode, so a value
    // that is not cleared stays visible.
    rich.Put<double>(0, 1234.5).Put<float>(8, 1530.0f).Put<float>(380, 25.0f).Put<std::uint32_t>(442, 77);
    rich.Put<std::uint32_t>(482, 5000).Put<std::int32_t>(300, 9).Put<std::uint16_t>(400, 3);
    VLiveImportedParameter sample;
    rich.DecodeSample(sample, VFrameDecodeSettings{});
    // Makes sure that there is something to clear. The default settings have offsets of 0, so the
    // coordinate arrives as written.
    ASSERT_EQ(sample.raCoord, 5000u);
    VFrameDecodeSettings pprOnly;
    pprOnly.pprOnly = 1;
    // The old version combined with the rail-profile mode reads the least, which leaves the most
    // to the reset.
    VTestFrame(3).DecodeSample(sample, pprOnly);
    EXPECT_DOUBLE_EQ(sample.absCoord, 0);
    EXPECT_FLOAT_EQ(sample.width.GetValue(), 0);
    EXPECT_TRUE(sample.width.IsCorrupt());
    EXPECT_FLOAT_EQ(sample.railLenRight.GetValue(), 0);
    EXPECT_TRUE(sample.railLenRight.IsCorrupt());
    EXPECT_EQ(sample.raCoord, 0u);
    EXPECT_EQ(sample.auxWord, 0u);
    EXPECT_EQ(sample.pprFrameCode.GetValue(), -1);
    // The reset must not clear the codes along with the values: a channel still has to know which
    // parameter it holds.
    EXPECT_EQ(sample.width.GetCode(), WIDTH);
    EXPECT_EQ(sample.zazorLeft.GetCode(), ZAZOR_LEFT);
    EXPECT_EQ(sample.railLenLeft.GetCode(), RAIL_LEN_LEFT);
    EXPECT_EQ(sample.pprFrameCode.GetCode(), PPR_KADR_CODE);
}

// One stream decoded into one sample, as the receivers keep it, with the repeat limit 100.
class FrameDecoderInmConstantCheck : public ::testing::Test
{
protected:
    // The limit is shared by the whole process, so the old value is kept for TearDown.
    void SetUp() override
    {
        savedLimit = VConstParamLimit::Get();
        VConstParamLimit::Set(100);
    }
    void TearDown() override { VConstParamLimit::Set(savedLimit); }

    std::int32_t savedLimit = 0;
};

// Follows one channel through the limit: not flagged at 100 repetitions, flagged at 101, still
// flagged but not logged again at 102, and sound as soon as the value changes.
TEST_F(FrameDecoderInmConstantCheck, AGaugeFrozenPastTheLimitIsFlaggedOnceInTheLog)
{
    const VDebugLogCapture log;
    VLiveImportedParameter sample;
    VTestFrame frame(9);
    // 1530 lies inside the band and no status bit is set, so repetition is the one thing that can
    // flag this gauge.
    frame.Put<float>(8, 1530.0f);
    // 101 frames of one gauge are 100 repetitions: at the limit, not past it.
    for (int i = 0; i < 101; ++i)
    {
        frame.DecodeSample(sample, VFrameDecodeSettings{});
        ASSERT_FALSE(sample.width.IsCorrupt()) << i;
    }
    // Equal to the limit and still sound: the check asks for more repetitions than the limit, not
    // for as many.
    EXPECT_EQ(sample.width.GetRepeatCount(), 100u);
    EXPECT_FLOAT_EQ(sample.width.GetPrevious(), 1530);
    // The 102nd frame brings the 101st repetition, the first one past the limit.
    frame.DecodeSample(sample, VFrameDecodeSettings{});
    EXPECT_TRUE(sample.width.IsCorrupt());
    // The frame itself gave no reason for a flag, so the raw one stays clear.
    EXPECT_FALSE(sample.width.IsRawCorrupt());
    // One more frame past the limit, which keeps the flag but must not add a second line to the
    // log.
    frame.DecodeSample(sample, VFrameDecodeSettings{});
    EXPECT_TRUE(sample.width.IsCorrupt());
    // Every other coded channel of these frames is frozen at 0 as well; the gauge's line comes once.
    std::size_t frozen = 0;
    // Compares whole lines including the title of the gauge, because counting all warnings would
    // include those of the other frozen channels.
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_WARN))
        if (line == L"Параметр " + GetParameterTitle(WIDTH) + L" помечен как сбойный: константа")
            ++frozen;
    EXPECT_EQ(frozen, 1u);

    // A gauge that moves starts the count again.
    VTestFrame(9).Put<float>(8, 1531.0f).DecodeSample(sample, VFrameDecodeSettings{});
    EXPECT_FALSE(sample.width.IsCorrupt());
    EXPECT_EQ(sample.width.GetRepeatCount(), 0u);
}
