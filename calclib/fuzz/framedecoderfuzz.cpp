/*
 * Decodes one fixed-size measurement frame and checks the record that comes out. FuzzFrameDecoder
 * pads or cuts the input to a frame, picks the mode from the byte after it, runs DecodeInmFrame
 * and passes the record to CheckRecord, which applies CheckChannel and CheckGap. A failure is text
 * in the outcome, and a later failing check overwrites an earlier one. The seeds come from
 * SoundFrame, which places values at byte offsets through Put.
 */
#include "calclib/fuzz/framedecoderfuzz.h"

#include "calclib/frames/framedecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A channel's range and the band inside it that is sound.
struct VRange
{
    // The pointer is kept, not the text, so the text must outlive the range; the names used here
    // are string literals.
    const char* name;
    double lo;
    double hi;
    double bandLo;
    double bandHi;
};

// Two limits apply: outside lo to hi is a failure whether flagged or not, while between the range
// and the band the corrupt flag must be set. With the gauge numbers 1450, 1505, 1555 and 1580, a
// value of 1560 passes when flagged and 1600 fails either way.
template <class T>
void CheckChannel(const VConstParamChecker<T>& channel, const VRange& range, VFuzzOutcome& outcome)
{
    const double value = double(channel.GetValue());
    // Written as a negated test so that NaN, which fails both comparisons, counts as outside the
    // range.
    if (!(value >= range.lo && value <= range.hi))
        outcome.failure = std::string(range.name) + " is outside its range: " + std::to_string(value);
    else if ((value < range.bandLo || value > range.bandHi) && !channel.IsCorrupt())
        outcome.failure = std::string(range.name) + " outside its sound band is not flagged";
}

void CheckGap(const VLiveChannelValue& channel, const char* name, VFuzzOutcome& outcome)
{
    CheckChannel(channel, {name, -10, 500, -10, 500}, outcome);
    // Values of 0 and below are exempt: -0.5 passes, 12 passes, 12.7 fails.
    if (channel.GetValue() > 0 && channel.GetValue() != std::floor(channel.GetValue()))
        outcome.failure = std::string(name) + " above 0 is not whole";
}

void CheckRecord(const VLiveImportedParameter& r, bool full, VFuzzOutcome& outcome)
{
    // The shared ranges carry empty names, and named fills in a copy for each use.
    const VRange gauge{"", 1450, 1580, 1505, 1555};
    const auto named = [](VRange range, const char* name) {
        range.name = name;
        return range;
    };
    const VRange any500{"", -500, 500, -500, 500};
    const VRange any100{"", -100, 100, -100, 100};
    const VRange wear{"", -100, 250, -5, 200};
    if (full)
    {
        CheckChannel(r.width, named(gauge, "gauge"), outcome);
        CheckChannel(r.widthFront, named(gauge, "front gauge"), outcome);
        CheckChannel(r.widthBack, named(gauge, "back gauge"), outcome);
        for (const auto& [channel, name] : {std::pair{&r.level, "level"}, std::pair{&r.gradient, "gradient"},
                                            std::pair{&r.pitLeft, "pit left"}, std::pair{&r.pitRight, "pit right"},
                                            std::pair{&r.richLeft, "alignment left"},
                                            std::pair{&r.richRight, "alignment right"}, std::pair{&r.curv, "curvature"},
                                            std::pair{&r.uskVert, "vertical acceleration"},
                                            std::pair{&r.uskHor, "horizontal acceleration"},
                                            std::pair{&r.uskLinear, "longitudinal acceleration"}})
            CheckChannel(*channel, named(any500, name), outcome);
        for (const auto& [channel, name] :
             {std::pair{&r.tempLeft, "temperature left"}, std::pair{&r.tempRight, "temperature right"},
              std::pair{&r.kren, "roll"}, std::pair{&r.tangage, "pitch"}, std::pair{&r.latitude, "latitude"},
              std::pair{&r.longitude, "longitude"}})
            CheckChannel(*channel, named(any100, name), outcome);
        CheckChannel(r.kurs, {"course", -15000, 15000, -15000, 15000}, outcome);
        CheckChannel(r.uniWear, named(wear, "loaded rail wear"), outcome);
        CheckChannel(r.wearLeft, named(wear, "wear left"), outcome);
        CheckChannel(r.wearRight, named(wear, "wear right"), outcome);
        CheckGap(r.zazorLeft, "gap left", outcome);
        CheckGap(r.zazorRight, "gap right", outcome);
        CheckGap(r.magZazorLeft, "magnetic gap left", outcome);
        CheckGap(r.magZazorRight, "magnetic gap right", outcome);
        // Lengths have no limits to test, so the one demand is that infinity or NaN comes with the
        // corrupt flag.
        for (const auto* length : {&r.railLenLeft, &r.railLenRight})
            if (!std::isfinite(length->GetValue()) && !length->IsCorrupt())
                outcome.failure = "a rail length that is no number is not flagged";
    }
    else
    {
        // The rail-profile decoding flags every main channel and leaves them as reset.
        if ((r.status & 0xC0377FE6) != 0xC0377FE6)
            outcome.failure = "a main channel's status bit is clear in the rail-profile decoding";
        // A bit outside the mask is a failure: 0x9F40 itself passes, 0x9F41 does not.
        if ((r.markCode & ~0x9F40) != 0)
            outcome.failure = "a button the rail-profile decoding drops is kept";
        if (r.frameVersion != 0 || r.auxWord != 0)
            outcome.failure = "the rail-profile decoding stores a version or an RFID number";
        // A sample of the main channels, which must still hold 0 and carry the flag; testing the
        // value alone would miss an unflagged zero.
        for (const auto* channel : {&r.width, &r.level, &r.zazorLeft, &r.railLenLeft, &r.bkLeft, &r.buksXLeft})
            if (channel->GetValue() != 0 || !channel->IsCorrupt())
                outcome.failure = "the rail-profile decoding wrote a main channel";
    }
    CheckChannel(r.gpsLatitude, {"satellite latitude", -100, 100, -100, 100}, outcome);
    CheckChannel(r.gpsLongitude, {"satellite longitude", -100, 100, -100, 100}, outcome);
    CheckChannel(r.gpsAltitude, {"satellite altitude", -1000, 10000, -1000, 10000}, outcome);
    CheckChannel(r.gpsTime, {"satellite time", -1, 1e9, -1, 1e9}, outcome);
    CheckChannel(r.pprIznVertLeft, {"vertical wear left", -100, 100, -5, 30}, outcome);
    CheckChannel(r.pprIznVertRight, {"vertical wear right", -100, 100, -5, 30}, outcome);
    CheckChannel(r.ppr.Channel(1), named(gauge, "rail-profile gauge"), outcome);
    // With channel 1 above and the list below, the channels 1 to 11 are each checked once.
    for (std::size_t number = 4; number <= 7; ++number)
        CheckChannel(r.ppr.Channel(number), {"rail-profile angle", -50, 50, -50, 50}, outcome);
    for (std::size_t number : {2, 3, 8, 9, 10, 11})
        CheckChannel(r.ppr.Channel(number), {"rail-profile wear", -10, 200, -10, 200}, outcome);
    if (r.filled != 1 || r.ppr.noData != 0)
        outcome.failure = "a decoded record is not marked filled with rail-profile data";
}

// No bounds are checked, so offset plus size must stay within the frame. The last field written
// below is two bytes at 510, which ends exactly at 512.
void Put(std::string& frame, std::size_t offset, const void* value, std::size_t size)
{
    std::memcpy(frame.data() + offset, value, size);
}

// The type of the value sets the width written: 3.5f puts four bytes, 1000.0 eight, a
// std::uint16_t two. Dropping a suffix or a cast in the seeds would change how many bytes are
// overwritten.
template <class T>
void Put(std::string& frame, std::size_t offset, T value)
{
    Put(frame, offset, &value, sizeof value);
}

// A frame of the version with sound values in every field the decoder takes.
std::string SoundFrame(std::uint16_t version)
{
    std::string frame(MEASUREMENT_FRAME_SIZE, '\0');
    Put(frame, 0, 125000.5);
    for (std::size_t offset : {8, 40, 69, 454})
        Put(frame, offset, 1521.5f);
    for (std::size_t offset : {12, 24, 28, 32, 48, 52, 56, 113, 117, 316})
        Put(frame, offset, 3.5f);
    Put(frame, 61, 60.0f);
    Put(frame, 65, 1200.0f);
    Put(frame, 77, 12.7f);
    Put(frame, 97, 8.0f);
    for (std::size_t offset : {81, 85, 105, 272, 276, 474, 478, 490, 494, 498, 506})
        Put(frame, offset, 4.0f);
    Put(frame, 128, 1000.0);
    Put(frame, 136, 0.25f);
    Put(frame, 380, 25.0f);
    Put(frame, 384, 12.5f);
    Put(frame, 402, 55.75);
    Put(frame, 410, 37.6);
    Put(frame, 418, 150.0);
    Put(frame, 426, 302400.0);
    Put(frame, 434, 10.0f);
    Put(frame, 438, 11.0f);
    Put(frame, 446, std::uint32_t(1702000000));
    for (std::size_t offset : {458, 462, 466, 470})
        Put(frame, offset, 0.05f);
    Put(frame, 482, std::uint32_t(5000));
    Put(frame, 486, std::uint32_t(40000));
    // The same number as the one stored whole at 446, split into halves: 1702000000 gives 30080
    // here and 25970 at 510.
    Put(frame, 502, std::uint16_t(1702000000 & 0xFFFF));
    Put(frame, 504, version);
    Put(frame, 510, std::uint16_t(1702000000 >> 16));
    return frame;
}

} // namespace

VFuzzOutcome FuzzFrameDecoder(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    std::array<std::uint8_t, MEASUREMENT_FRAME_SIZE> frame{};
    std::copy_n(data, std::min(size, frame.size()), frame.begin());
    VFrameDecodeSettings settings;
    // The byte is read just when the input is longer than a frame; a plain frame gets the full
    // decoding. Its other bits are ignored, so 0x02 also means full.
    settings.pprOnly = size > frame.size() ? data[frame.size()] & 1 : 0;
    settings.raOffsetPositive = 7;
    settings.raOffsetNegative = 9;
    // A fixed time instead of the clock keeps a failing input repeatable.
    settings.receiveTime = 1702000000;

    VLiveImportedParameter record;
    DecodeInmFrame(frame, record, settings);
    CheckRecord(record, settings.pprOnly == 0, outcome);
    if (!outcome.failure.empty())
        return outcome;
    outcome.reached.insert(settings.pprOnly == 0 ? "decoded" : "rail profile only");
    // Read back from the raw frame, low byte first, with the top bit dropped: the corrupt seed's
    // 0x8008 counts as version 8.
    const std::uint16_t version = std::uint16_t((frame[504] | frame[505] << 8) & 0x7FFF);
    if (version >= 7)
        outcome.reached.insert("own rail-profile bits");
    if (settings.pprOnly != 0 && version >= 7)
        outcome.reached.insert("rail-profile camera coordinate");
    if (record.status != 0)
        outcome.reached.insert("status bits");
    return outcome;
}

std::vector<VFuzzSeed> MakeFrameDecoderSeeds()
{
    std::vector<VFuzzSeed> seeds;
    for (std::uint16_t version : {3, 5, 7, 9})
        seeds.push_back({"version" + std::to_string(version), SoundFrame(version)});

    // Starts from a sound frame and spoils chosen fields. By the limits of CheckRecord, 600 is
    // past the gap maximum of 500, and -6 is inside the wear range but below its band edge of -5.
    std::string broken = SoundFrame(std::uint16_t(0x8000 | 8));
    Put(broken, 36, std::uint16_t(0xFFFF));
    Put(broken, 38, std::uint16_t(0x1FFF));
    Put(broken, 125, std::uint16_t(0xFFFF));
    Put(broken, 8, std::nanf(""));
    Put(broken, 77, 600.0f);
    Put(broken, 85, -6.0f);
    Put(broken, 136, 0.0f);
    seeds.push_back({"corrupt", broken});

    seeds.push_back({"railprofileonly", SoundFrame(9) + '\x01'});
    for (std::uint16_t version : {3, 5, 7})
        seeds.push_back({"railprofileonly" + std::to_string(version), SoundFrame(version) + '\x01'});
    // The rail-profile decoding of a frame whose every status bit and button is set.
    seeds.push_back({"railprofileonlycorrupt", broken + '\x01'});
    return seeds;
}
