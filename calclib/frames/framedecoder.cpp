/*
 * Decodes one packed measurement frame into a record: status and version first, then the main
 * channels, the satellite values, the blocks that later versions added and last the rail-profile
 * part. VFrameReader copies each field out by its offset in the INM field table, and its rules
 * turn value and status bit into the channel's value and corrupt flag. The version and the pprOnly
 * setting decide which blocks run, and a block that does not run leaves its fields as they were.
 * The settings bring the camera offsets ready as numbers, and the only thing decoding changes in
 * them is the flag that limits a warning to one.
 */
#include "calclib/frames/framedecoder.h"

#include "calclib/frames/inmfields.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

// The status bit of the rail-profile channels up to frame version 6.
constexpr std::uint32_t PPR_STATUS_BIT = 0x8000;

// Reads the frame's fields and tells each rule whether its status bit is set. Every rule is
// inlined into the decoder, so that each channel costs its few instructions and no call.
class VFrameReader
{
public:
    // The status comes as an argument and is not read from the bytes, because the rail-profile
    // decoding adds bits to it that the frame does not hold.
    VFrameReader(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> bytes, std::uint32_t status)
        : bytes(bytes), status(status), threshold(VConstParamLimit::GetThreshold())
    {
    }

    // The copy is needed because the fields are packed without alignment: the speed, for one,
    // starts at byte 61. The bytes are taken in the order of the host, which must therefore be
    // little-endian like the frame. The offset is not checked here; the InmOffsetAs calls check
    // field name, size and kind while compiling.
    template <class T>
    [[gnu::always_inline]] T Get(std::size_t offset) const
    {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    // A bit of 0 is never flagged. Range relies on this for channels without a status bit, such as
    // the temperatures, which only their limits can mark corrupt.
    [[gnu::always_inline]] bool Flagged(std::uint32_t bit) const { return (status & bit) != 0; }

    // A channel set as it comes, without a rule.
    template <class T>
    [[gnu::always_inline]] void Set(VConstParamChecker<T>& channel, T value, bool flagged) const
    {
        // A NaN or an infinity is handed on unchanged here, and `flagged` is the caller's only way
        // to mark it.
        channel.Set(value, flagged, threshold);
    }

    // Range rule on a float field.
    [[gnu::always_inline]] void Range(VLiveChannelValue& channel, std::size_t offset, float lo, float hi,
                                      std::uint32_t bit = 0) const
    {
        // With limits of -500 and 500, a reading of 620 is stored as 500 and corrupt, a NaN as 0
        // and corrupt, and 120 with its status bit set stays 120 but is corrupt.
        SetCheckedValue(channel, Get<float>(offset), lo, hi, 0.0f, Flagged(bit), threshold);
    }
    [[gnu::always_inline]] void Gauge(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        // Two nested intervals: 1560 lies outside the band but inside the range, so it is kept and
        // marked corrupt, while 1600 is cut to 1580 and a NaN becomes 1520, both corrupt.
        SetCheckedBandValue(channel, Get<float>(offset), 1450.0f, 1580.0f, 1520.0f, 1505.0f, 1555.0f, flagged,
                            threshold);
    }
    [[gnu::always_inline]] void Wear(VLiveChannelValue& channel, std::size_t offset, std::uint32_t bit) const
    {
        // A slightly negative wear is tolerated: -3 is sound, -8 is kept but corrupt, and -150
        // becomes -100 and corrupt.
        SetCheckedBandValue(channel, Get<float>(offset), -100.0f, 250.0f, 0.0f, -5.0f, 200.0f, Flagged(bit),
                            threshold);
    }
    [[gnu::always_inline]] void VerticalWear(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        // The upper limits are tighter than for the other wears: 45 is kept but corrupt here,
        // where Wear would take it as sound.
        SetCheckedBandValue(channel, Get<float>(offset), -100.0f, 100.0f, 0.0f, -5.0f, 30.0f, flagged, threshold);
    }
    // The gap rule: a stored gap above 0 is a whole number of millimetres.
    [[gnu::always_inline]] void Gap(VLiveChannelValue& channel, std::size_t offset, std::uint32_t bit) const
    {
        // Rounding follows the Set inside this call, so the channel is first given the reading as
        // measured, 12.7, and then holds 12. Zero and negative values are not rounded, and neither
        // is the -1 that replaces a NaN.
        SetCheckedValue(channel, Get<float>(offset), -10.0f, 500.0f, -1.0f, Flagged(bit), threshold);
        if (channel.GetValue() > 0)
            channel.ReplaceValue(std::floor(channel.GetValue()));
    }
    // The rail-profile angles, taken times 100, and wears.
    [[gnu::always_inline]] void ProfileAngle(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        // The limits apply to the scaled value, so the raw field may run from -0.5 to 0.5: a raw
        // 0.6 becomes 60 and is stored as 50 and corrupt. A NaN is stored as 5, also corrupt.
        SetCheckedValue(channel, float(double(Get<float>(offset)) * 100.0), -50.0f, 50.0f, 5.0f, flagged,
                        threshold);
    }
    [[gnu::always_inline]] void ProfileWear(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        SetCheckedValue(channel, Get<float>(offset), -10.0f, 200.0f, 0.0f, flagged, threshold);
    }
    [[gnu::always_inline]] void SatelliteValue(VConstParamChecker<double>& channel, std::size_t offset, double lo,
                                               double hi) const
    {
        // No status bit covers the satellite values, so only the limits or a NaN can mark them
        // corrupt.
        SetCheckedValue(channel, Get<double>(offset), lo, hi, 0.0, false, threshold);
    }

private:
    // A view of the caller's frame, not a copy, so the reader must not outlive those bytes.
    std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> bytes;
    std::uint32_t status;
    std::uint64_t threshold;
};

// An offset option as a number; a text that is no number counts as 0.
double OffsetOption(const VCalcOptions& options, const wchar_t* key)
{
    const VOption& option = options.GetOption(key);
    const std::wstring text = option.GetValue();
    // The finite test matters as much as the parse: an infinite or NaN offset would push every
    // camera coordinate of its direction to an end of the field.
    const std::optional<double> number = ParseDecimalText(text);
    if (number && std::isfinite(*number))
        return *number;
    VLogStream(LOG_LEVEL_WARN) << L"Некорректное значение " << text << L" параметра " << option.GetDescription()
                               << L": принято 0";
    return 0;
}

// The camera system's coordinate with the offset of the direction, truncated; a sum beyond the
// field is kept at its nearest end rather than wrapped.
std::uint32_t CameraCoordinate(std::uint32_t written, float speed, const VFrameDecodeSettings& settings)
{
    // A speed that is no number counts as negative.
    const double sum = std::trunc(speed >= 0 ? double(written) + settings.raOffsetPositive
                                             : double(written) - settings.raOffsetNegative);
    // A double holds every 32-bit integer exactly, so this bound and the conversion below lose
    // nothing. With 1000 written and a negative offset of 250.5, a speed of -10 gives 749.5 and so
    // 749. The check must come before the conversion, which is undefined for a value that does not
    // fit.
    constexpr double HIGHEST = std::numeric_limits<std::uint32_t>::max();
    if (sum >= 0 && sum <= HIGHEST)
        return std::uint32_t(sum);
    // The flag belongs to the settings object, so the first clamp is logged and later ones stay
    // quiet until the settings are taken anew.
    if (!settings.raCoordClampLogged)
    {
        settings.raCoordClampLogged = true;
        VLogStream(LOG_LEVEL_WARN) << ClassicFormat(L"Системная координата %1% со смещением вне допустимых "
                                                    L"значений: записано %2%") %
                                          written % (sum < 0 ? 0u : std::numeric_limits<std::uint32_t>::max());
    }
    return sum < 0 ? 0 : std::numeric_limits<std::uint32_t>::max();
}

// The main channels' status bits, which the rail-profile decoding sets in every frame.
constexpr std::uint32_t MAIN_STATUS_BITS = 0xC0377FE6;
// The buttons the rail-profile decoding keeps.
constexpr std::uint16_t PPR_BUTTONS = 0x9F40;
// What a speed that is no number is stored as, km/h.
constexpr float NO_NUMBER_SPEED = 0;

} // namespace

VFrameDecodeSettings VFrameDecodeSettings::Current()
{
    const VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    VFrameDecodeSettings settings;
    settings.pprOnly = DebugOptionValue<debugtags::PPR_ONLY>();
    settings.raOffsetPositive = OffsetOption(options, L"RA_COORD_OFFSET_POSITIVE_SPEED");
    settings.raOffsetNegative = OffsetOption(options, L"RA_COORD_OFFSET_NEGATIVE_SPEED");
    // The clock is read once here, so all frames decoded with this object carry the same receive
    // time unless the caller renews the field.
    settings.receiveTime = static_cast<std::uint32_t>(std::time(nullptr));
    return settings;
}

void DecodeMeasurementFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveMeasuredPart& record,
                            const VFrameDecodeSettings& settings)
{
    // Reads 16-bit fields before the VFrameReader exists, since the reader needs the status that
    // is put together from two of them.
    const auto word = [frame](std::size_t offset) {
        std::uint16_t value;
        std::memcpy(&value, frame.data() + offset, sizeof value);
        return value;
    };
    const bool full = settings.pprOnly <= 0;
    // The second word supplies bits 16 to 31, so the mask 0x100000 of the left gap is bit 4 of
    // corrupt2. It is widened before the shift so that its top bit does not land in the sign of an
    // int.
    const std::uint32_t sent = word(InmOffsetAs<std::uint16_t>("corrupt")) |
                               std::uint32_t(word(InmOffsetAs<std::uint16_t>("corrupt2"))) << 16;
    // Bit 15, the rail-profile channels' bit up to version 6, is the frame's in both decodings.
    const std::uint32_t status = full ? sent : sent | MAIN_STATUS_BITS;
    const VFrameReader in(frame, status);
    const std::uint16_t versionWord = in.Get<std::uint16_t>(InmOffsetAs<std::uint16_t>("version"));
    // The top bit is no part of the version: a word of 0x8009 means version 9 with the flag set,
    // and versionFlag takes that bit below.
    const std::int32_t version = versionWord & 0x7FFF;

    record.status = status;
    record.absCoord = in.Get<double>(InmOffsetAs<double>("absCoord"));
    record.path = in.Get<double>(InmOffsetAs<double>("wayPassed"));
    // The two button bytes lie apart in the frame; 0x40 in the first and 0x01 in the second give
    // 0x0140.
    const std::uint16_t buttons = std::uint16_t(frame[InmOffsetAs<std::uint8_t>("buttons")] |
                                                frame[InmOffsetAs<std::uint8_t>("buttons2")] << 8);
    record.markCode = full ? buttons : buttons & PPR_BUTTONS;
    // The speed as sent is kept beside the stored one because the camera coordinate needs it: a
    // NaN must choose the negative offset there, while the 0 stored in its place would choose the
    // positive one.
    const float sentSpeed = in.Get<float>(InmOffsetAs<float>("speed"));
    // A speed that is no number gets the replacement of the plain channels, so that no later
    // stage or stored trip sees one.
    record.speed = std::isnan(sentSpeed) ? NO_NUMBER_SPEED : sentSpeed;
    record.dpp = in.Get<std::uint32_t>(InmOffsetAs<std::uint32_t>("dpp"));
    record.receiveTime = settings.receiveTime;
    record.frameTime = in.Get<std::uint32_t>(InmOffsetAs<std::uint32_t>("torv6Time"));
    if (full)
        record.frameVersion = version;
    if (version >= 4)
    {
        record.startTime = word(InmOffsetAs<std::uint16_t>("timeLow")) |
                           std::uint32_t(word(InmOffsetAs<std::uint16_t>("timeHigh"))) << 16;
        record.versionFlag = std::uint8_t(versionWord >> 15);
    }
    // A quotient that is no whole 32-bit count leaves the frame number 0.
    const double frameNumber = std::trunc(record.path / double(in.Get<float>(InmOffsetAs<float>("wayStep"))));
    // A path of 100 with a step of 0.25 gives frame 400. A step of 0 makes the quotient infinite
    // or NaN, and a negative quotient is no count either; these fail the test, so nothing
    // undefined is converted.
    if (frameNumber >= 0 && frameNumber <= double(std::numeric_limits<std::uint32_t>::max()))
        record.frameNumber = std::uint32_t(frameNumber);

    // The rail-profile decoding leaves these channels untouched and reports them only through the
    // status bits added above.
    if (full)
    {
        in.Gauge(record.width, InmOffsetAs<float>("width"), in.Flagged(0x2));
        in.Range(record.level, InmOffsetAs<float>("level"), -500, 500, 0x4);
        in.Range(record.gradient, InmOffsetAs<float>("grad"), -500, 500, 0x20);
        in.Range(record.pitLeft, InmOffsetAs<float>("pitLeft"), -500, 500, 0x40);
        in.Range(record.pitRight, InmOffsetAs<float>("pitRight"), -500, 500, 0x80);
        in.Gauge(record.widthBack, InmOffsetAs<float>("widthBack"), in.Flagged(0x100));
        in.Range(record.richLeft, InmOffsetAs<float>("richLeft"), -500, 500, 0x400);
        in.Range(record.richRight, InmOffsetAs<float>("richRight"), -500, 500, 0x800);
        in.Range(record.curv, InmOffsetAs<float>("curv"), -500, 500, 0x1000);
        in.Range(record.kurs, InmOffsetAs<float>("kurs"), -15000, 15000, 0x2000);
        in.Gauge(record.widthFront, InmOffsetAs<float>("widthFront"), in.Flagged(0x4000));
        in.Range(record.tempLeft, InmOffsetAs<float>("tempLeft"), -100, 100);
        in.Gap(record.zazorLeft, InmOffsetAs<float>("zazorLeft"), 0x100000);
        in.Wear(record.uniWear, InmOffsetAs<float>("wear"), 0x10000);
        in.Wear(record.wearLeft, InmOffsetAs<float>("wearLeft"), 0x20000);
        in.Range(record.tempRight, InmOffsetAs<float>("tempRight"), -100, 100);
        in.Gap(record.zazorRight, InmOffsetAs<float>("zazorRight"), 0x200000);
        in.Wear(record.wearRight, InmOffsetAs<float>("wearRight"), 0x40000);
        in.Range(record.uskVert, InmOffsetAs<float>("uskVert"), -500, 500);
        in.Range(record.uskHor, InmOffsetAs<float>("uskHor"), -500, 500);
        in.Range(record.kren, InmOffsetAs<float>("gyrKren"), -100, 100);
        in.Range(record.tangage, InmOffsetAs<float>("gyrTangage"), -100, 100);
        in.Range(record.latitude, InmOffsetAs<float>("gyrLat"), -100, 100);
        in.Range(record.longitude, InmOffsetAs<float>("gyrLong"), -100, 100);
        in.Range(record.uskLinear, InmOffsetAs<float>("uskLinear"), -500, 500);
        in.Gap(record.magZazorLeft, InmOffsetAs<float>("mzLeft"), 0x40000000);
        in.Gap(record.magZazorRight, InmOffsetAs<float>("mzRight"), 0x80000000);
    }
    record.gpsStatus = in.Get<std::uint16_t>(InmOffsetAs<std::uint16_t>("gpsStat"));
    in.SatelliteValue(record.gpsLatitude, InmOffsetAs<double>("gpsLat"), -100, 100);
    in.SatelliteValue(record.gpsLongitude, InmOffsetAs<double>("gpsLong"), -100, 100);
    in.SatelliteValue(record.gpsAltitude, InmOffsetAs<double>("gpsAlt"), -1000, 10000);
    in.SatelliteValue(record.gpsTime, InmOffsetAs<double>("gpsTime"), -1, 1e9);

    if (full && version >= 4)
    {
        // The БК sensors measure with the opposite sign.
        in.Set(record.bkRight, -in.Get<float>(InmOffsetAs<float>("bkRight")), false);
        in.Set(record.bkLeft, -in.Get<float>(InmOffsetAs<float>("bkLeft")), false);
        in.Set(record.rkvRight, in.Get<float>(InmOffsetAs<float>("rkvRight")), false);
        in.Set(record.rkvLeft, in.Get<float>(InmOffsetAs<float>("rkvLeft")), false);
    }
    // Only the first offset is checked by name; the others follow in steps of 4 bytes, 320, 324,
    // 328 and so on. This holds while the table keeps these floats adjacent and in the order of
    // the array.
    if (version >= 6)
        for (std::size_t k = 0; k < record.shortIrregularities.size(); ++k)
            in.Set(record.shortIrregularities[k], in.Get<float>(InmOffsetAs<float>("shnl02") + 4 * k), false);
    if (full && version >= 8)
    {
        // No status bit judges the lengths (30 and 31 are the magnetic gaps'); one that is no
        // number must not reach the rail-length calculations as sound.
        const float right = in.Get<float>(InmOffsetAs<float>("railLenRight"));
        const float left = in.Get<float>(InmOffsetAs<float>("railLenLeft"));
        in.Set(record.railLenRight, right, !std::isfinite(right));
        in.Set(record.railLenLeft, left, !std::isfinite(left));
    }
    else if (full && version >= 4)
    {
        // The lengths exist from version 8 on, so versions 4 to 7 get -1, not marked corrupt,
        // instead of whatever the record held before.
        in.Set(record.railLenRight, -1.0f, false);
        in.Set(record.railLenLeft, -1.0f, false);
    }
    if (full && version >= 9)
    {
        in.Set(record.buksXLeft, in.Get<float>(InmOffsetAs<float>("accXLeft")), false);
        in.Set(record.buksYLeft, in.Get<float>(InmOffsetAs<float>("accYLeft")), false);
        in.Set(record.buksZLeft, in.Get<float>(InmOffsetAs<float>("accZLeft")), false);
        in.Set(record.buksXRight, in.Get<float>(InmOffsetAs<float>("accXRight")), false);
        in.Set(record.buksYRight, in.Get<float>(InmOffsetAs<float>("accYRight")), false);
        in.Set(record.buksZRight, in.Get<float>(InmOffsetAs<float>("accZRight")), false);
    }
    // The rail-profile decoding takes the camera coordinate from version 7 on.
    if (version >= (full ? 9 : 7))
        record.raCoord =
            CameraCoordinate(in.Get<std::uint32_t>(InmOffsetAs<std::uint32_t>("raSysCoord")), sentSpeed, settings);
    if (full)
        record.auxWord = in.Get<std::uint32_t>(InmOffsetAs<std::uint32_t>("rfid"));

    // The rail-profile part: up to version 6 one status bit flags every channel, from version 7
    // each channel has its bit in the word at byte 38.
    const std::uint16_t pprWord = word(InmOffsetAs<std::uint16_t>("corrPPR"));
    // All bits set or none lets the single bit of the older versions answer every mask tested
    // below: in a version 6 frame with bit 15 set, each channel that asks pprFlagged is corrupt.
    const std::uint16_t pprBits = version >= 7 ? pprWord : in.Flagged(PPR_STATUS_BIT) ? 0xFFFF : 0;
    const auto pprFlagged = [pprBits](std::uint16_t bit) { return (pprBits & bit) != 0; };
    if (version >= 5)
    {
        // The vertical wears test the word directly and not through pprFlagged, so in versions 5
        // and 6 the common status bit does not touch them and only their limits can mark them
        // corrupt.
        in.VerticalWear(record.pprIznVertRight, InmOffsetAs<float>("wearVertRight"),
                        version >= 7 && (pprWord & 0x8) != 0);
        in.VerticalWear(record.pprIznVertLeft, InmOffsetAs<float>("wearVertLeft"),
                        version >= 7 && (pprWord & 0x4) != 0);
        in.Set(record.pprDpp, in.Get<std::int32_t>(InmOffsetAs<std::int32_t>("pprDpp")), false);
        // The table holds this field and the next as unsigned; reading them as signed passes the
        // offset check, which compares only size and kind, and a code with its top bit set comes
        // out negative.
        in.Set(record.pprFileCode, in.Get<std::int32_t>(InmOffsetAs<std::int32_t>("fileCode")), false);
        in.Set(record.pprFrameCode, in.Get<std::int32_t>(InmOffsetAs<std::int32_t>("kadrCode")), false);
    }
    VPprFrameBlock& ppr = record.ppr;
    // Channel numbers, fields and bits each follow an order of their own: channel 7 goes with bit
    // 0x10 and channel 6 with 0x2. A changed line has to be matched in all three.
    in.Gauge(ppr.Channel(1), InmOffsetAs<float>("pprWidth"), pprFlagged(0x1));
    in.ProfileAngle(ppr.Channel(7), InmOffsetAs<float>("pprNakRight"), pprFlagged(0x10));
    in.ProfileAngle(ppr.Channel(6), InmOffsetAs<float>("pprNakLeft"), pprFlagged(0x2));
    in.ProfileAngle(ppr.Channel(5), InmOffsetAs<float>("pprPodRight"), pprFlagged(0x40));
    in.ProfileAngle(ppr.Channel(4), InmOffsetAs<float>("pprPodLeft"), pprFlagged(0x20));
    in.ProfileWear(ppr.Channel(3), InmOffsetAs<float>("pprWearRight"), pprFlagged(0x100));
    in.ProfileWear(ppr.Channel(2), InmOffsetAs<float>("pprWearLeft"), pprFlagged(0x80));
    // Below version 4 the frame has no inner and outer wears, and channels 8 to 11 keep what they
    // held.
    if (version >= 4)
    {
        in.ProfileWear(ppr.Channel(8), InmOffsetAs<float>("pprWearIntLeft"), pprFlagged(0x200));
        in.ProfileWear(ppr.Channel(9), InmOffsetAs<float>("pprWearIntRight"), pprFlagged(0x400));
        in.ProfileWear(ppr.Channel(10), InmOffsetAs<float>("pprWearExtLeft"), pprFlagged(0x800));
        in.ProfileWear(ppr.Channel(11), InmOffsetAs<float>("pprWearExtRight"), pprFlagged(0x1000));
    }
    ppr.noData = 0;
    record.onCrossover = 0;
    record.filled = 1;
}

void DecodeMeasurementFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveParameter& record,
                            const VFrameDecodeSettings& settings)
{
    // The cast selects the overload for the measured part; without it the call would resolve to
    // this same function and recurse without end.
    record.sourceContext.reset();
    DecodeMeasurementFrame(frame, static_cast<VLiveMeasuredPart&>(record), settings);
}

void DecodeInmFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveImportedParameter& sample,
                    const VFrameDecodeSettings& settings)
{
    // The reset has to come first, because decoding skips what a version lacks: a version 3 frame
    // after a version 9 one would otherwise still show the rail lengths of the earlier frame.
    sample.Reset();
    DecodeMeasurementFrame(frame, sample, settings);
}
