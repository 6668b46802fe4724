/*
 * Keeps the flags of a mark as an array of bools and converts them to and from two 16-bit words.
 * Both conversions share one pair of helpers and differ only in the table that says which flag
 * each bit holds, so a layout change is made in the table alone and affects reading and writing
 * alike.
 */
#include "baselib/helpers/opmarkflags.h"

#include "baselib/core/exception.h"

namespace
{
constexpr int NO_FLAG = -1;

// Flag held by each bit, from bit 0 up.
constexpr std::array<int, 16> FILE_WORD_BITS = {0, NO_FLAG, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14};
// Flag 7 sits in bit 0 and flag 13 in bit 15. Flag 0 is absent, so it is lost when a mark goes
// through this form.
constexpr std::array<int, 16> MARK_CODE_BITS = {7, 8, 1, 2, 3, 4, 6, 5, 9, 10, 12, 11, 14, NO_FLAG, NO_FLAG, 13};

// Bits without a flag stay 0. In the file layout flag 1 gives 0x0004, flag 6 gives 0x0040 and flag
// 5 gives 0x0080.
std::uint16_t Pack(const std::array<bool, VOpMarkFlags::FLAG_COUNT>& flags, const std::array<int, 16>& layout)
{
    std::uint16_t word = 0;
    for (std::size_t bit = 0; bit < layout.size(); ++bit)
    {
        if (layout[bit] != NO_FLAG && flags[static_cast<std::size_t>(layout[bit])])
            word = static_cast<std::uint16_t>(word | (1u << bit));
    }
    return word;
}

// A 0 bit clears its flag, so old values do not linger; a flag that the layout lacks is not
// touched.
void Unpack(std::array<bool, VOpMarkFlags::FLAG_COUNT>& flags, const std::array<int, 16>& layout, std::uint16_t word)
{
    for (std::size_t bit = 0; bit < layout.size(); ++bit)
    {
        if (layout[bit] != NO_FLAG)
            flags[static_cast<std::size_t>(layout[bit])] = (word >> bit) & 1u;
    }
}
}

void VOpMarkFlags::Clear()
{
    flags.fill(false);
}

bool VOpMarkFlags::Get(std::size_t flag) const
{
    if (flag >= FLAG_COUNT)
        throw OUT_OF_BOUNDS_ERROR;
    return flags[flag];
}

void VOpMarkFlags::Set(std::size_t flag, bool value)
{
    if (flag >= FLAG_COUNT)
        throw OUT_OF_BOUNDS_ERROR;
    flags[flag] = value;
}

std::uint16_t VOpMarkFlags::ToFileWord() const
{
    return Pack(flags, FILE_WORD_BITS);
}

void VOpMarkFlags::FromFileWord(std::uint16_t word)
{
    Unpack(flags, FILE_WORD_BITS, word);
}

std::uint16_t VOpMarkFlags::ToMarkCode() const
{
    return Pack(flags, MARK_CODE_BITS);
}

void VOpMarkFlags::FromMarkCode(std::uint16_t code)
{
    Unpack(flags, MARK_CODE_BITS, code);
}

bool VOpMarkFlags::Any() const
{
    for (std::size_t flag = 1; flag < FLAG_COUNT; ++flag)
    {
        if (flags[flag])
            return true;
    }
    return false;
}

bool VOpMarkFlags::AnySidewayMark() const
{
    return flags[4] || flags[7] || flags[8] || flags[9] || flags[10] || flags[11] || flags[12];
}
