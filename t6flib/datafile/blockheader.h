#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "trip data files are little-endian and are read in place");

// Layout of a trip data file: a fixed file header, then blocks back to back, each a 128-byte
// block header followed by the block's stored data bytes.
constexpr std::uint64_t FILE_HEADER_SIZE = 1088;
constexpr std::uint64_t FILE_DESCRIPTION_OFFSET = 4;
constexpr std::uint64_t TRIP_DESCRIPTION_OFFSET = 68;
constexpr std::uint64_t TRIP_DESCRIPTION_SIZE = 1020;
constexpr std::uint32_t BLOCK_HEADER_SIZE = 128;

// Header flags.
constexpr std::uint32_t BLOCK_FLAG_RECORD_COUNT = 0x0001;
constexpr std::uint32_t BLOCK_FLAG_RECORD_SIZE = 0x0002;
constexpr std::uint32_t BLOCK_FLAG_ELEMENT_TYPE = 0x0008;
constexpr std::uint32_t BLOCK_FLAG_PARAMETER_CODE = 0x0020;
constexpr std::uint32_t BLOCK_FLAG_BEGIN_TIME = 0x0040;
constexpr std::uint32_t BLOCK_FLAG_END_TIME = 0x0080;
constexpr std::uint32_t BLOCK_FLAG_EXTRA_VALUE = 0x0400;
constexpr std::uint32_t BLOCK_FLAG_PACKED = 0x0800;

// Element types of the values of a block.
enum VElementType : std::int32_t
{
    ELEMENT_FLOAT = 0,
    ELEMENT_DOUBLE = 1,
    ELEMENT_INT = 2,
    ELEMENT_UNSIGNED_INT = 3,
    ELEMENT_LONG = 4,
    ELEMENT_UNSIGNED_LONG = 5,
    ELEMENT_CHAR = 6,
    ELEMENT_UNSIGNED_CHAR = 7,
    ELEMENT_SHORT = 8,
    ELEMENT_UNSIGNED_SHORT = 9,
    ELEMENT_USER_DEFINED = 10
};

// The mark every block header carries at offset 120, with its terminating zero.
constexpr char BLOCK_MARK[8] = "DATABLK";
constexpr std::size_t BLOCK_MARK_OFFSET = 120;
constexpr std::size_t BLOCK_VERSION_LENGTH = 17;

#pragma pack(push, 1)
// The 128-byte block header exactly as stored. Packed, since a header in a file lies at any
// offset (after a block of odd size, at an odd one): its fields are read by value only. A
// pointer or reference to a field would be misaligned; copy the field out first.
struct VBlockHeader
{
    std::uint32_t headerSize;      // 0: always 128
    std::uint32_t storedSize;      // 4: data bytes after the header (packed size when packed)
    std::uint32_t blockType;       // 8
    std::uint32_t flags;           // 12
    std::uint32_t recordCount;     // 16
    std::uint32_t recordSize;      // 20
    std::uint32_t reserved24;      // 24
    std::uint32_t elementType;     // 28
    std::uint32_t reserved32;      // 32
    std::int32_t parameterCode;    // 36
    std::uint16_t beginTime[8];    // 40: year, month, day of week, day, hour, minute, second, ms
    std::uint16_t endTime[8];      // 56
    std::uint32_t reserved72;      // 72
    std::uint32_t crc;             // 76: CRC-32 of the unpacked data, 0 = none
    std::uint32_t reserved80;      // 80
    std::uint32_t unpackedSize;    // 84
    std::uint32_t extraValue;      // 88
    std::uint8_t packed;           // 92
    char version[BLOCK_VERSION_LENGTH]; // 93
    char reserved110[10];          // 110
    char mark[8];                  // 120: "DATABLK" and a zero
};
#pragma pack(pop)

static_assert(sizeof(VBlockHeader) == BLOCK_HEADER_SIZE);
static_assert(offsetof(VBlockHeader, storedSize) == 4);
static_assert(offsetof(VBlockHeader, blockType) == 8);
static_assert(offsetof(VBlockHeader, flags) == 12);
static_assert(offsetof(VBlockHeader, recordCount) == 16);
static_assert(offsetof(VBlockHeader, recordSize) == 20);
static_assert(offsetof(VBlockHeader, elementType) == 28);
static_assert(offsetof(VBlockHeader, parameterCode) == 36);
static_assert(offsetof(VBlockHeader, beginTime) == 40);
static_assert(offsetof(VBlockHeader, endTime) == 56);
static_assert(offsetof(VBlockHeader, crc) == 76);
static_assert(offsetof(VBlockHeader, unpackedSize) == 84);
static_assert(offsetof(VBlockHeader, extraValue) == 88);
static_assert(offsetof(VBlockHeader, packed) == 92);
static_assert(offsetof(VBlockHeader, version) == 93);
static_assert(offsetof(VBlockHeader, mark) == BLOCK_MARK_OFFSET);

// A copy of the header that lies at these bytes (mapped file data, at any address).
VBlockHeader CopyBlockHeader(const void* bytes);

// The seven letters of the mark at offset 120 (what the block walk checks).
bool HasBlockMark(const VBlockHeader& header);
// The mark and its terminating zero (what loading a block requires).
bool HasCompleteBlockMark(const VBlockHeader& header);
