/*
 * Keeps one flag per frame, packed into 64-bit words: index / 64 picks the word and index % 64 the
 * bit. Set rejects indexes beyond the count, which keeps the spare bits of the last word clear,
 * and FindNext relies on that.
 */
#include "calclib/parameters/parametercorrupt.h"

#include <bit>
#include <stdexcept>

void VParameterCorrupt::Resize(std::size_t newCount)
{
    count = newCount;
    // Rounds up, so 65 flags take two words.
    words.assign((newCount + WORD_BITS - 1) / WORD_BITS, 0);
}

void VParameterCorrupt::ThrowOutOfRange(const char* what)
{
    throw std::out_of_range(what);
}

void VParameterCorrupt::Set(std::size_t index, bool corrupt)
{
    if (index >= count)
        ThrowOutOfRange("VParameterCorrupt::Set");
    const std::uint64_t bit = std::uint64_t(1) << (index % WORD_BITS);
    if (corrupt)
        words[index / WORD_BITS] |= bit;
    else
        words[index / WORD_BITS] &= ~bit;
}

std::size_t VParameterCorrupt::FindNext(std::size_t from) const
{
    if (from >= count)
        return count;
    // The mask drops flags before from in the first word only: from 70 starts in word 1 with bits
    // 0 to 5 cleared.
    std::size_t word = from / WORD_BITS;
    // Bits past the count are never set, so the first set bit found is a frame of the set.
    std::uint64_t bits = words[word] & (~std::uint64_t(0) << (from % WORD_BITS));
    while (bits == 0)
    {
        if (++word == words.size())
            return count;
        bits = words[word];
    }
    return word * WORD_BITS + static_cast<std::size_t>(std::countr_zero(bits));
}

void VParameterCorrupt::Shift(std::int32_t n)
{
    if (n == 0 || count == 0)
        return;
    // Set overwrites words during the loop, so the old flags are read from a copy.
    const std::vector<std::uint64_t> old = words;
    const std::size_t oldCount = count;
    const bool forward = n > 0;
    // Widened before negating, as the smallest 32-bit value has no positive counterpart.
    const std::size_t distance = forward ? static_cast<std::size_t>(n) : static_cast<std::size_t>(-std::int64_t(n));
    auto oldFlag = [&](std::size_t i) { return ((old[i / WORD_BITS] >> (i % WORD_BITS)) & 1u) != 0; };
    for (std::size_t i = 0; i < oldCount; ++i)
    {
        bool flag = true;
        if (distance < oldCount)
        {
            if (forward && i >= distance)
                flag = oldFlag(i - distance);
            else if (!forward && i + distance < oldCount)
                flag = oldFlag(i + distance);
        }
        Set(i, flag);
    }
}
