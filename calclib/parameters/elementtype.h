#pragma once

#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"

#include <cstdint>
#include <type_traits>

// The element-type code a data block records for values of type T. Codes 4 and 5 stand for the
// 32-bit longs of the stored format; no type of this platform maps to them (long is 64-bit here),
// so a block of those codes fits no T. Structured records get code 10.
template <class T>
constexpr std::int32_t ElementTypeOf()
{
    if constexpr (std::is_same_v<T, float>)
        return ELEMENT_FLOAT;
    else if constexpr (std::is_same_v<T, double>)
        return ELEMENT_DOUBLE;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return ELEMENT_INT;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return ELEMENT_UNSIGNED_INT;
    else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>)
        return ELEMENT_CHAR;
    else if constexpr (std::is_same_v<T, unsigned char>)
        return ELEMENT_UNSIGNED_CHAR;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return ELEMENT_SHORT;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return ELEMENT_UNSIGNED_SHORT;
    else
        return ELEMENT_USER_DEFINED;
}

// Whether a block holds values of type T: its element-type code and record size are T's. A block
// without a recorded code (-1) or of structured records (10) fits no T.
template <class T>
bool BlockFitsType(const VDataBlock& block)
{
    constexpr std::int32_t code = ElementTypeOf<T>();
    return code != ELEMENT_USER_DEFINED && block.GetElementType() == code && block.GetRecordSize() == sizeof(T);
}
