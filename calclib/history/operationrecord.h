#pragma once

#include "baselib/time/timelib.h"

#include <cstdint>
#include <string>
#include <vector>

class VDataBlock;

// Operation codes of the history entries this system writes.
inline constexpr std::int32_t OPERATION_FILE_CREATED = -1; // once, by the recording program
inline constexpr std::int32_t OPERATION_NOTE = 0;          // notes added through the data set
inline constexpr std::int32_t OPERATION_REDECODED = 42;    // the oversteps decoded again

// One entry of a trip's operation history: when, which operation, its description and an
// optional binary payload. Copies copy the payload.
//
// Stored form, little-endian: the 16 bytes of the time, the code (32 bits), the text length L
// (32 bits), L bytes of text (UTF-8 here, CP1251 from older writers; no NUL, no byte-order
// mark), the payload size D (32 bits) and D bytes of payload: 28 + L + D bytes.
class VOperationRecord
{
public:
    static constexpr std::uint64_t FIXED_SIZE = 28;

    VTime time;
    std::int32_t code = OPERATION_NOTE;
    std::wstring text;

    std::wstring GetText() const { return text; }
    std::uint32_t GetDataSize() const { return static_cast<std::uint32_t>(data.size()); }
    const std::vector<std::uint8_t>& GetData() const { return data; }
    // Replaces the payload by a copy of size bytes. Throws std::runtime_error
    // "Null pointer [file:line]" when the memory cannot be had.
    void SetData(const void* source, std::uint32_t size);

    // Reads the record that starts at the offset and moves the offset past it. L and D are
    // checked against the bytes left in the block before anything is taken from it, so a
    // damaged length never reads past the block nor allocates more than the block holds:
    // false when the record runs past the end. The text ends at its first NUL byte.
    bool Read(VDataBlock& block, std::uint64_t& offset);
    // Appends the stored form to the bytes.
    void Write(std::string& bytes) const;

private:
    std::vector<std::uint8_t> data;
};
