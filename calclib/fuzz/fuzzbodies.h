#pragma once

#include "calclib/parameters/templateparameter.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class VBaseDataFile;
class VDataBlock;
class VMultiData;

// What the fuzz bodies of the library share.

// The checks of one input, as a body runs them.
using VFuzzRun = void (*)(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome);

// The outcome of the run, an exception escaping it being a failure that names the subject read
// ("an exception escapes the <subject>: ...").
VFuzzOutcome RunCatchingEscapes(VFuzzRun run, const std::string& subject, const std::uint8_t* data, std::size_t size);

// The inputs of the answer-stream bodies are the bytes a peer sends on one connection, read from
// the start as a reader of the peer reads them: each call fills its whole buffer or throws
// VInputEnd when the input ends inside it.
struct VInputEnd
{
};
class VInputReader
{
public:
    VInputReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    void operator()(void* buffer, std::size_t count)
    {
        largestRead = std::max(largestRead, count);
        if (size - at < count)
            throw VInputEnd();
        std::memcpy(buffer, data + at, count);
        at += count;
    }
    // The bytes read so far.
    std::size_t At() const { return at; }
    bool AtEnd() const { return at == size; }
    // The most bytes one read asked for.
    std::size_t GetLargestRead() const { return largestRead; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::size_t largestRead = 0;
};

// The little-endian u32 at the place.
std::uint32_t LittleU32(const std::uint8_t* at);
// A length-prefixed answer: the length, u32 little-endian, then that many bytes of a pattern.
std::string LengthPrefixedAnswer(std::uint32_t length, std::size_t bytes);

// The inputs of the block readers start with a head: one byte (the record version or a key/value
// flag), the record count and the record size (u32 each, little-endian); the block's data follows.
struct VBlockInputHead
{
    std::uint8_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t recordSize = 0;
};
inline constexpr std::size_t BLOCK_INPUT_HEAD_SIZE = 1 + 2 * sizeof(std::uint32_t);

// The head of an input; false when the input is shorter than a head.
bool ReadBlockInputHead(const std::uint8_t* data, std::size_t size, VBlockInputHead& head);

// Makes the block hold the data after the head in the layout given; false when the block refuses
// the layout.
bool FillInputBlock(VDataBlock& block, std::int32_t blockType, std::uint32_t count, std::uint32_t recordSize,
                    std::int32_t parameterCode, bool keyValue, const std::uint8_t* data, std::size_t size);

// Saves the data after the head into the open trip file as a block of the type, records in the
// head's layout; false when the block refuses the layout or cannot be saved.
bool SaveInputBlock(VBaseDataFile& file, std::int32_t blockType, const VBlockInputHead& head,
                    const std::uint8_t* data, std::size_t size);

// The inputs of the record-list readers of the joints start with a shorter head: the record count
// and the record size (u32 each); the records follow. Saves them into the open trip file as a
// block of the type, not packed; false when the block refuses the layout or cannot be saved.
inline constexpr std::size_t RECORDS_INPUT_HEAD_SIZE = 2 * sizeof(std::uint32_t);
bool SaveRecordsInput(VBaseDataFile& file, std::int32_t blockType, const std::uint8_t* data, std::size_t size);

// An input of that head and the records.
std::string RecordsInput(std::uint32_t count, std::uint32_t recordSize, const std::string& records);

// The stored data of the block of the type as it is in the file now; empty when there is none.
std::string StoredBlockData(VBaseDataFile& file, std::int32_t blockType);

// An input of a head and the data.
std::string BlockInput(std::uint8_t first, std::uint32_t count, std::uint32_t recordSize, const std::string& bytes);

// The input of a key/value block of the type that holds the store, flagged by a head byte of 1.
// Throws std::runtime_error when the store cannot be serialised.
std::string StoreBlockInput(const VMultiData& store, std::int32_t blockType);

// Writes the value into the bytes at the offset, as a record of the stored layout holds it.
template <class V>
void Put(std::string& bytes, std::size_t offset, V value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// The trip of the mark readers: a frame every 0.25 m over the three kilometres of the test way.
inline constexpr std::size_t MARK_TRIP_FRAMES = 12000;
VTemplateParameter<double> MarkTripCoordinates();
