#pragma once

#include "t6flib/datafile/basedatafile.h"

#include <cstdint>
#include <string>
#include <string_view>

// The trip data file as the data set opens it: a block file that must hold the absolute
// coordinate and, for a trip of a way, the a-priori information, and that never holds two
// blocks of one type.
class VMainFile : public VBaseDataFile
{
public:
    // Block types the trip needs.
    static constexpr std::uint32_t APRINFO_BLOCK = 10;
    static constexpr std::uint32_t ABSOLUTE_COORDINATE_BLOCK = 11;

    // A block of type 11 and either a direction (then also a block of type 10) or a station,
    // never both.
    bool CheckFileType() override;
    // Nothing is written when the file holds a block of the header's type already.
    void AddBlock(const VBlockHeader* header, const void* data) override;
    void InsertBlock(const VBlockHeader* header, const void* data, std::uint64_t position) override;
    std::int64_t FindBlock(std::uint32_t type, std::uint64_t n) const override;

private:
    bool HoldsType(const VBlockHeader* header) const;
};

// The optionally signed decimal number at the start of the text, as a number of the a-priori
// block is written: -1 when there is none, when it is negative or when it exceeds 32 bits.
std::int32_t ParseNonNegativeInt(std::string_view text);
