#include "calclib/frames/framedecoder.h"

#include "baselib/core/singleton.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

// The status bit of the rail-profile channels up to frame version 6.
constexpr std::uint32_t PPR_STATUS_BIT = 0x8000;

// Reads the frame's fields and tells each rule whether its status bit is set. Every rule is
// inlined into the decoder, so that each channel costs its few instructions and no call.
class VFrameReader
{
public:
    VFrameReader(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> bytes, std::uint32_t status)
        : bytes(bytes), status(status), threshold(VConstParamLimit::GetThreshold())
    {
    }

    template <class T>
    [[gnu::always_inline]] T Get(std::size_t offset) const
    {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    [[gnu::always_inline]] bool Flagged(std::uint32_t bit) const { return (status & bit) != 0; }

    // A channel set as it comes, without a rule.
    template <class T>
    [[gnu::always_inline]] void Set(VConstParamChecker<T>& channel, T value, bool flagged) const
    {
        channel.Set(value, flagged, threshold);
    }

    // Range rule on a float field.
    [[gnu::always_inline]] void Range(VLiveChannelValue& channel, std::size_t offset, float lo, float hi,
                                      std::uint32_t bit = 0) const
    {
        SetCheckedValue(channel, Get<float>(offset), lo, hi, 0.0f, Flagged(bit), threshold);
    }
    [[gnu::always_inline]] void Gauge(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        SetCheckedBandValue(channel, Get<float>(offset), 1450.0f, 1580.0f, 1520.0f, 1505.0f, 1555.0f, flagged,
                            threshold);
    }
    [[gnu::always_inline]] void Wear(VLiveChannelValue& channel, std::size_t offset, std::uint32_t bit) const
    {
        SetCheckedBandValue(channel, Get<float>(offset), -100.0f, 250.0f, 0.0f, -5.0f, 200.0f, Flagged(bit),
                            threshold);
    }
    [[gnu::always_inline]] void VerticalWear(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        SetCheckedBandValue(channel, Get<float>(offset), -100.0f, 100.0f, 0.0f, -5.0f, 30.0f, flagged, threshold);
    }
    // The gap rule: a stored gap above 0 is a whole number of millimetres.
    [[gnu::always_inline]] void Gap(VLiveChannelValue& channel, std::size_t offset, std::uint32_t bit) const
    {
        SetCheckedValue(channel, Get<float>(offset), -10.0f, 500.0f, -1.0f, Flagged(bit), threshold);
        if (channel.GetValue() > 0)
            channel.ReplaceValue(std::floor(channel.GetValue()));
    }
    // The rail-profile angles, taken times 100, and wears.
    [[gnu::always_inline]] void ProfileAngle(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        SetCheckedValue(channel, Get<float>(offset) * 100.0f, -50.0f, 50.0f, 5.0f, flagged, threshold);
    }
    [[gnu::always_inline]] void ProfileWear(VLiveChannelValue& channel, std::size_t offset, bool flagged) const
    {
        SetCheckedValue(channel, Get<float>(offset), -10.0f, 200.0f, 0.0f, flagged, threshold);
    }
    [[gnu::always_inline]] void SatelliteValue(VConstParamChecker<double>& channel, std::size_t offset, double lo,
                                               double hi) const
    {
        SetCheckedValue(channel, Get<double>(offset), lo, hi, 0.0, false, threshold);
    }

private:
    std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> bytes;
    std::uint32_t status;
    std::uint64_t threshold;
};

} // namespace

VFrameDecodeSettings VFrameDecodeSettings::Current()
{
    const VDetectOptions& options = VSingleton<VDetectOptions>::Instance();
    VFrameDecodeSettings settings;
    settings.pprOnly = DebugOptionValue<debugtags::PPR_ONLY>();
    settings.raOffsetPositive = options.GetOption(L"RA_COORD_OFFSET_POSITIVE_SPEED").GetInt();
    settings.raOffsetNegative = options.GetOption(L"RA_COORD_OFFSET_NEGATIVE_SPEED").GetInt();
    settings.receiveTime = static_cast<std::uint32_t>(std::time(nullptr));
    return settings;
}

void DecodeMeasurementFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveParameter& record,
                            const VFrameDecodeSettings& settings)
{
    const auto word = [frame](std::size_t offset) {
        std::uint16_t value;
        std::memcpy(&value, frame.data() + offset, sizeof value);
        return value;
    };
    const std::uint32_t status = word(36) | std::uint32_t(word(125)) << 16;
    const VFrameReader in(frame, status);
    const std::uint16_t versionWord = in.Get<std::uint16_t>(504);
    const std::int32_t version = versionWord & 0x7FFF;
    const bool full = settings.pprOnly <= 0;

    record.sourceContext.reset();
    record.frameVersion = version;
    record.versionFlag = std::uint8_t(versionWord >> 15);
    record.receiveTime = settings.receiveTime;
    record.frameTime = in.Get<std::uint32_t>(446);
    record.dpp = in.Get<std::uint32_t>(486);
    if (version >= 4)
        record.startTime = word(502) | std::uint32_t(word(510)) << 16;

    record.gpsStatus = in.Get<std::uint16_t>(400);
    in.SatelliteValue(record.gpsLatitude, 402, -100, 100);
    in.SatelliteValue(record.gpsLongitude, 410, -100, 100);
    in.SatelliteValue(record.gpsAltitude, 418, -1000, 10000);
    in.SatelliteValue(record.gpsTime, 426, -1, 1e9);

    if (full)
    {
        record.status = status;
        record.absCoord = in.Get<double>(0);
        record.path = in.Get<double>(128);
        record.markCode = std::uint16_t(frame[60] | frame[127] << 8);
        record.speed = in.Get<float>(61);
        record.auxWord = in.Get<std::uint32_t>(442);
        // A quotient that is no whole 32-bit count leaves the frame number 0.
        const double frameNumber = std::trunc(record.path / double(in.Get<float>(136)));
        if (frameNumber >= 0 && frameNumber <= double(std::numeric_limits<std::uint32_t>::max()))
            record.frameNumber = std::uint32_t(frameNumber);

        in.Gauge(record.width, 8, in.Flagged(0x2));
        in.Range(record.level, 12, -500, 500, 0x4);
        in.Range(record.gradient, 24, -500, 500, 0x20);
        in.Range(record.pitLeft, 28, -500, 500, 0x40);
        in.Range(record.pitRight, 32, -500, 500, 0x80);
        in.Gauge(record.widthBack, 40, in.Flagged(0x100));
        in.Range(record.richLeft, 48, -500, 500, 0x400);
        in.Range(record.richRight, 52, -500, 500, 0x800);
        in.Range(record.curv, 56, -500, 500, 0x1000);
        in.Range(record.kurs, 65, -15000, 15000, 0x2000);
        in.Gauge(record.widthFront, 69, in.Flagged(0x4000));
        in.Range(record.tempLeft, 73, -100, 100);
        in.Gap(record.zazorLeft, 77, 0x100000);
        in.Wear(record.uniWear, 81, 0x10000);
        in.Wear(record.wearLeft, 85, 0x20000);
        in.Range(record.tempRight, 93, -100, 100);
        in.Gap(record.zazorRight, 97, 0x200000);
        in.Wear(record.wearRight, 105, 0x40000);
        in.Range(record.uskVert, 113, -500, 500);
        in.Range(record.uskHor, 117, -500, 500);
        in.Range(record.kren, 236, -100, 100);
        in.Range(record.tangage, 240, -100, 100);
        in.Range(record.latitude, 248, -100, 100);
        in.Range(record.longitude, 252, -100, 100);
        in.Range(record.uskLinear, 316, -500, 500);
        in.Gap(record.magZazorLeft, 434, 0x40000000);
        in.Gap(record.magZazorRight, 438, 0x80000000);
        if (version >= 4)
        {
            // The БК sensors measure with the opposite sign.
            in.Set(record.bkRight, -in.Get<float>(140), false);
            in.Set(record.bkLeft, -in.Get<float>(144), false);
            in.Set(record.rkvRight, in.Get<float>(220), false);
            in.Set(record.rkvLeft, in.Get<float>(224), false);
        }
        if (version >= 6)
            for (std::size_t k = 0; k < record.shortIrregularities.size(); ++k)
                in.Set(record.shortIrregularities[k], in.Get<float>(320 + 4 * k), false);
        if (version >= 8)
        {
            // The lengths take the status bits of the frame format, which they share with the
            // magnetic gaps; a length that is no number is flagged as well.
            const float right = in.Get<float>(380);
            const float left = in.Get<float>(384);
            in.Set(record.railLenRight, right, in.Flagged(0x80000000) || !std::isfinite(right));
            in.Set(record.railLenLeft, left, in.Flagged(0x40000000) || !std::isfinite(left));
        }
        else if (version >= 4)
        {
            in.Set(record.railLenRight, -1.0f, false);
            in.Set(record.railLenLeft, -1.0f, false);
        }
        if (version >= 9)
        {
            in.Set(record.buksXLeft, in.Get<float>(260), false);
            in.Set(record.buksYLeft, in.Get<float>(264), false);
            in.Set(record.buksZLeft, in.Get<float>(280), false);
            in.Set(record.buksXRight, in.Get<float>(284), false);
            in.Set(record.buksYRight, in.Get<float>(288), false);
            in.Set(record.buksZRight, in.Get<float>(312), false);
            const std::uint32_t raCoord = in.Get<std::uint32_t>(482);
            record.raCoord = record.speed >= 0 ? raCoord + std::uint32_t(settings.raOffsetPositive)
                                               : raCoord - std::uint32_t(settings.raOffsetNegative);
        }
    }

    // The rail-profile part: up to version 6 one status bit flags every channel, from version 7
    // each channel has its bit in the word at byte 38.
    const std::uint16_t pprWord = word(38);
    const std::uint16_t pprBits = version >= 7 ? pprWord : in.Flagged(PPR_STATUS_BIT) ? 0xFFFF : 0;
    const auto pprFlagged = [pprBits](std::uint16_t bit) { return (pprBits & bit) != 0; };
    if (version >= 5)
    {
        in.VerticalWear(record.pprIznVertRight, 272, version >= 7 && (pprWord & 0x8) != 0);
        in.VerticalWear(record.pprIznVertLeft, 276, version >= 7 && (pprWord & 0x4) != 0);
        in.Set(record.pprDpp, in.Get<std::int32_t>(292), false);
        in.Set(record.pprFileCode, in.Get<std::int32_t>(296), false);
        in.Set(record.pprFrameCode, in.Get<std::int32_t>(300), false);
    }
    VPprFrameBlock& ppr = record.ppr;
    in.Gauge(ppr.Channel(1), 454, pprFlagged(0x1));
    in.ProfileAngle(ppr.Channel(7), 458, pprFlagged(0x10));
    in.ProfileAngle(ppr.Channel(6), 462, pprFlagged(0x2));
    in.ProfileAngle(ppr.Channel(5), 466, pprFlagged(0x40));
    in.ProfileAngle(ppr.Channel(4), 470, pprFlagged(0x20));
    in.ProfileWear(ppr.Channel(3), 474, pprFlagged(0x100));
    in.ProfileWear(ppr.Channel(2), 478, pprFlagged(0x80));
    if (version >= 4)
    {
        in.ProfileWear(ppr.Channel(8), 490, pprFlagged(0x200));
        in.ProfileWear(ppr.Channel(9), 494, pprFlagged(0x400));
        in.ProfileWear(ppr.Channel(10), 498, pprFlagged(0x800));
        in.ProfileWear(ppr.Channel(11), 506, pprFlagged(0x1000));
    }
    ppr.noData = 0;
    record.onCrossover = 0;
    record.filled = 1;
}
