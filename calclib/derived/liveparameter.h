#pragma once

#include "t6flib/coords/waycoord.h"

#include <array>
#include <cstdint>
#include <string>

// How a channel of a frame record is filled: from a float array, a double array, or a gap list.
enum class VLiveSlotKind
{
    VALUE,
    DOUBLE,
    GAP
};

// A channel of a frame record: its parameter code, the bit it sets in the frame's corrupt word
// when its slot ends up corrupt (0 for none) and how it is filled.
struct VLiveChannel
{
    std::int32_t code;
    std::uint32_t mask;
    VLiveSlotKind kind;
};

// One value of a frame record and its corrupt flag; empty until a value is set.
class VLiveSlot
{
public:
    void Set(double newValue, bool newCorrupt)
    {
        value = newValue;
        corrupt = newCorrupt;
        filled = true;
    }

    bool IsFilled() const { return filled; }
    double GetValue() const { return value; }
    bool IsCorrupt() const { return corrupt; }

private:
    double value = 0;
    bool corrupt = false;
    bool filled = false;
};

// One frame of every channel, the unit of the processing chain: the frame's coordinates,
// speed and times, one slot per channel of the channel table and the frame's corrupt word.
// A new record has every slot empty, the corrupt word 0 and is not valid.
class VLiveParameter
{
public:
    static constexpr std::size_t CHANNEL_COUNT = 53;

    // The channel table, in the order the channels are filled.
    static const std::array<VLiveChannel, CHANNEL_COUNT>& GetChannels();
    static bool HasChannel(std::int32_t code);

    // Both throw VSimpleException for a code that is no channel of the table.
    VLiveSlot& GetSlot(std::int32_t code);
    const VLiveSlot& GetSlot(std::int32_t code) const;

    std::uint32_t GetCorruptWord() const { return corruptWord; }
    void AddCorruptBits(std::uint32_t mask) { corruptWord |= mask; }

    // Motion direction of the trip: 1 forwards, -1 backwards.
    std::int8_t direction = 0;
    double absCoord = 0;
    VWayCoord wayCoord;
    // Distance covered from the trip's start coordinate, m.
    double distance = 0;
    float speed = 0;
    std::uint32_t dpp = 0;

    // The operator mark of the frame: its kind code (0 without a mark) and marked objects.
    int markKind = 0;
    std::wstring markText;
    bool onCrossover = false;

    std::uint32_t pprDpp = 0;
    std::uint32_t pprFileCode = 0;
    std::uint32_t pprFrameCode = 0;

    // Seconds since 1970: the trip's start, the frame's local time and its ride time.
    std::uint32_t tripStartTime = 0;
    std::uint32_t localTime = 0;
    std::uint32_t rideTime = 0;

    bool valid = false;

private:
    std::array<VLiveSlot, CHANNEL_COUNT> slots{};
    std::uint32_t corruptWord = 0;
};
