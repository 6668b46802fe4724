#pragma once

#include "calclib/frames/liveparameter.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Size of a measurement frame of the measuring computer, as INM files hold it too.
inline constexpr std::size_t MEASUREMENT_FRAME_SIZE = 512;

// What decoding a measurement frame takes besides its bytes. A receiver keeps one for its stream
// and takes it anew when the option set is reloaded, so that no frame reads an option.
struct VFrameDecodeSettings
{
    // PPR_ONLY of the live debug options: above 0 the rail-profile decoding, which takes the
    // header, the satellite values, times and the rail-profile part and flags every main channel.
    std::int32_t pprOnly = 0;
    // Added to the outside camera system's coordinate at a speed >= 0, subtracted below.
    double raOffsetPositive = 0;
    double raOffsetNegative = 0;
    // The clock when the frame was taken in, seconds since 1970.
    std::uint32_t receiveTime = 0;
    // Set once a camera coordinate beyond its field has been logged for this stream.
    mutable bool raCoordClampLogged = false;

    // The process's settings: the debug option, the calculation options' camera coordinate
    // offsets (decimal texts; a text that is no number counts as 0, with a warning) and the clock.
    static VFrameDecodeSettings Current();
};

// The range rule: NaN gives nanValue, a value below lo gives lo and above hi gives hi, all
// three corrupt; otherwise the value, corrupt when flagged. Goes through the channel's Set once,
// so that a decoder of many channels inlines every rule and stays small; the threshold is the
// constant check's, read once by the caller (VConstParamLimit::GetThreshold).
template <class T>
[[gnu::always_inline]] inline void SetCheckedValue(VConstParamChecker<T>& channel, T value, T lo, T hi, T nanValue,
                                                   bool flagged, std::uint64_t threshold)
{
    // A NaN fails both comparisons, so it counts as outside too.
    const bool inside = lo <= value && value <= hi;
    const T outside = value != value ? nanValue : value < lo ? lo : hi;
    channel.Set(inside ? value : outside, flagged || !inside, threshold);
}

// The range rule, and a value inside the range outside the band [bandLo, bandHi] is corrupt too.
template <class T>
[[gnu::always_inline]] inline void SetCheckedBandValue(VConstParamChecker<T>& channel, T value, T lo, T hi,
                                                       T nanValue, T bandLo, T bandHi, bool flagged,
                                                       std::uint64_t threshold)
{
    SetCheckedValue(channel, value, lo, hi, nanValue, flagged || value < bandLo || value > bandHi, threshold);
}

// Fills the record from one measurement frame (little-endian, packed) by the frame's version,
// each channel through its value rule and status bit; then filled := 1. What the frame's version
// and the decoding do not fill stays as it was: DecodeInmFrame starts each frame from its reset.
void DecodeMeasurementFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveMeasuredPart& record,
                            const VFrameDecodeSettings& settings);
// The same, and the record's source context of the frame before is dropped.
void DecodeMeasurementFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveParameter& record,
                            const VFrameDecodeSettings& settings);

// One frame of a stream into its sample: the sample's reset, then DecodeMeasurementFrame. The
// receivers decode a whole stream into one sample and queue copies of it, so that the constant
// check sees every frame.
void DecodeInmFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE> frame, VLiveImportedParameter& sample,
                    const VFrameDecodeSettings& settings);
