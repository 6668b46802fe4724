#pragma once

// The fifteen flags of an operator mark at one frame and their two 16-bit forms: the file word
// stored in the operator-mark block of a trip data file, and the mark code the chart's mark
// filter masks. Flag 0 has no bit in the mark code; flags 5 and 6 (both forms) and 11 and 12
// (mark code) sit crosswise.

#include <array>
#include <cstddef>
#include <cstdint>

class VOpMarkFlags
{
public:
    static constexpr std::size_t FLAG_COUNT = 15;

    VOpMarkFlags() { Clear(); }

    void Clear();
    bool Get(std::size_t flag) const;
    void Set(std::size_t flag, bool value);

    std::uint16_t ToFileWord() const;
    // Sets all fifteen flags; bit 1 is ignored.
    void FromFileWord(std::uint16_t word);
    std::uint16_t ToMarkCode() const;
    // Sets flags 1 to 14; flag 0 keeps its value, bits 13 and 14 are ignored.
    void FromMarkCode(std::uint16_t code);
    // Any of flags 1 to 14 (flag 0 does not count).
    bool Any() const;
    // Any of the side-way marks: flags 4 and 7 to 12.
    bool AnySidewayMark() const;

    bool operator==(const VOpMarkFlags&) const = default;

private:
    std::array<bool, FLAG_COUNT> flags;
};
