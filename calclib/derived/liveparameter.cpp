/*
 * Finds the slot of a frame record that belongs to a parameter code. One constant table lists the
 * channels, and the row of a code there is also the index of its slot, so the order of the rows
 * decides which slot a code reaches. Both GetSlot overloads go through a checked lookup that
 * throws for a code without a row, while HasChannel asks the same question without throwing.
 */
#include "calclib/derived/liveparameter.h"

#include "baselib/core/exception.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <algorithm>

namespace {

constexpr VLiveSlotKind V = VLiveSlotKind::VALUE;
constexpr VLiveSlotKind D = VLiveSlotKind::DOUBLE;
constexpr VLiveSlotKind G = VLiveSlotKind::GAP;

// The rail-profile channels (65 to 75) share the bits of the main ones: 66 sets 0x2 like WIDTH.
// The rail lengths share their bits with the magnetic gaps, and the outside gap system's two
// sides share one bit.
constexpr std::array<VLiveChannel, VLiveParameter::CHANNEL_COUNT> CHANNELS = {{
    {PIT_LEFT, 0x40, V},
    {PIT_RIGHT, 0x80, V},
    {RICH_LEFT, 0x400, V},
    {RICH_RIGHT, 0x800, V},
    {WIDTH, 0x2, V},
    {WIDTH_FRONT, 0x4000, V},
    {WIDTH_BACK, 0x100, V},
    {WEAR_LEFT, 0x20000, V},
    {WEAR_RIGHT, 0x40000, V},
    {TEMP_LEFT, 0, V},
    {TEMP_RIGHT, 0, V},
    {LEVEL, 0x4, V},
    {GRADIENT, 0x20, V},
    {USK_VERT, 0, V},
    {USK_HOR, 0, V},
    {USK_LINEAR, 0, V},
    {LATITUDE, 0, V},
    {LONGITUDE, 0, V},
    {CURV, 0x1000, V},
    {KURS, 0x2000, V},
    {GPS_TIME, 0, D},
    {GPS_LATITUDE, 0, D},
    {GPS_LONGITUDE, 0, D},
    {GPS_ALTITUDE, 0, D},
    {PPR_WIDTH, 0x1, V},
    {PPR_NAK_LEFT, 0x2, V},
    {PPR_NAK_RIGHT, 0x4, V},
    {PPR_POD_LEFT, 0x8, V},
    {PPR_POD_RIGHT, 0x10, V},
    {PPR_IZN_LEFT, 0x20, V},
    {PPR_IZN_RIGHT, 0x40, V},
    {PPR_IZN_EXT_LEFT, 0x200, V},
    {PPR_IZN_EXT_RIGHT, 0x400, V},
    {PPR_IZN_INT_LEFT, 0x80, V},
    {PPR_IZN_INT_RIGHT, 0x100, V},
    {PPR_ZAZOR_LEFT, 0x80000, G},
    {PPR_ZAZOR_RIGHT, 0x800000, G},
    {PPR_TEMP_LEFT, 0, V},
    {PPR_TEMP_RIGHT, 0, V},
    {RA_TEMP_LEFT, 0, V},
    {RA_TEMP_RIGHT, 0, V},
    {ZAZOR_LEFT, 0x100000, G},
    {ZAZOR_RIGHT, 0x200000, G},
    {MAG_ZAZOR_LEFT, 0x40000000, G},
    {MAG_ZAZOR_RIGHT, 0x80000000, G},
    {RAIL_LEN_LEFT, 0x40000000, G},
    {RAIL_LEN_RIGHT, 0x80000000, G},
    {RA_ZAZOR_LEFT, 0x1000000, G},
    {RA_ZAZOR_RIGHT, 0x1000000, G},
    {JAGGY_PLAN, 0, V},
    {JAGGY_PROFILE, 0, V},
    {JAGGY_ACCELERATION_HORIZONTAL, 0, V},
    {JAGGY_ACCELERATION_VERTICAL, 0, V},
}};

// Position of a code in the table, or CHANNEL_COUNT.
std::size_t PositionOf(std::int32_t code)
{
    // A linear search in table order: if a code stood in two rows, the first would win and the
    // slot of the second could not be reached by code.
    const auto found = std::find_if(CHANNELS.begin(), CHANNELS.end(),
                                    [code](const VLiveChannel& channel) { return channel.code == code; });
    // WIDTH is in the fifth row and gives 4; a code without a row leaves the iterator at the end,
    // so the difference is the table's size.
    return static_cast<std::size_t>(found - CHANNELS.begin());
}

std::size_t CheckedPosition(std::int32_t code)
{
    const std::size_t position = PositionOf(code);
    // That size is one past the last index, so it must be stopped here, before a caller indexes
    // the slots with it.
    if (position == CHANNELS.size())
        throw VSimpleException(L"Некорректный код параметра",
                               L"Параметр " + GetParameterName(code) + L" не входит в запись кадра", V_SOURCE);
    return position;
}

} // namespace

const std::array<VLiveChannel, VLiveParameter::CHANNEL_COUNT>& VLiveParameter::GetChannels()
{
    // The table is a compile-time constant, so the reference stays valid for the whole run.
    return CHANNELS;
}

bool VLiveParameter::HasChannel(std::int32_t code)
{
    return PositionOf(code) != CHANNELS.size();
}

// The reference points into this record, so writing through it changes the record, and it must not
// outlive it.
VLiveSlot& VLiveParameter::GetSlot(std::int32_t code)
{
    return slots[CheckedPosition(code)];
}

const VLiveSlot& VLiveParameter::GetSlot(std::int32_t code) const
{
    return slots[CheckedPosition(code)];
}
