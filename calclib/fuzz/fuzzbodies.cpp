/*
 * Turns raw inputs into stored blocks and back, and builds seeds in the same layouts.
 * ReadBlockInputHead splits off the head, FillInputBlock copies what follows into a block, and
 * SaveInputBlock chains that with a save into a file the caller has opened; BlockInput and
 * StoreBlockInput write that layout for seeds. Numbers in the heads are copied in the machine's
 * byte order, while LengthPrefixedAnswer shifts its length out byte by byte.
 */
#include "calclib/fuzz/fuzzbodies.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

// The outcome is created outside the try, so labels gathered before a throw are kept while the
// failure text is replaced. Something thrown that is neither a VException nor a std::exception
// passes through.
VFuzzOutcome RunCatchingEscapes(VFuzzRun run, const std::string& subject, const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    try
    {
        run(data, size, outcome);
    }
    catch (const VException& e)
    {
        outcome.failure = "an exception escapes the " + subject + ": " + WStringToUtf8(e.GetFullDescription());
    }
    catch (const std::exception& e)
    {
        outcome.failure = "an exception escapes the " + subject + ": " + e.what();
    }
    return outcome;
}

bool ReadBlockInputHead(const std::uint8_t* data, std::size_t size, VBlockInputHead& head)
{
    if (size < BLOCK_INPUT_HEAD_SIZE)
        return false;
    head.first = data[0];
    // Copied with memcpy because the count begins at byte 1, where a direct read of a 32-bit value
    // could be misaligned. The bytes 01 02 00 00 00 08 00 00 00 give first 1, count 2 and record
    // size 8.
    std::memcpy(&head.count, data + 1, sizeof(head.count));
    std::memcpy(&head.recordSize, data + 1 + sizeof(head.count), sizeof(head.recordSize));
    return true;
}

bool FillInputBlock(VDataBlock& block, std::int32_t blockType, std::uint32_t count, std::uint32_t recordSize,
                    std::int32_t parameterCode, bool keyValue, const std::uint8_t* data, std::size_t size)
{
    // The input must be at least as long as the head, or this unsigned subtraction wraps to a huge
    // size. A successful ReadBlockInputHead on the same input ensures it.
    const std::size_t dataSize = size - BLOCK_INPUT_HEAD_SIZE;
    // Count and record size go in as the caller states them, with no comparison against the data
    // size here; the block accepts or refuses them.
    if (!block.Create(blockType, ELEMENT_USER_DEFINED, dataSize, count, recordSize, parameterCode, keyValue, false))
        return false;
    if (dataSize != 0)
        std::memcpy(block.GetData(), data + BLOCK_INPUT_HEAD_SIZE, dataSize);
    return true;
}

bool SaveInputBlock(VBaseDataFile& file, std::int32_t blockType, const VBlockInputHead& head,
                    const std::uint8_t* data, std::size_t size)
{
    VDataBlock block;
    return FillInputBlock(block, blockType, head.count, head.recordSize, head.first, false, data, size) &&
           block.Save(file);
}

bool SaveRecordsInput(VBaseDataFile& file, std::int32_t blockType, const std::uint8_t* data, std::size_t size)
{
    if (size < RECORDS_INPUT_HEAD_SIZE)
        return false;
    std::uint32_t count = 0;
    std::uint32_t recordSize = 0;
    std::memcpy(&count, data, sizeof(count));
    std::memcpy(&recordSize, data + sizeof(count), sizeof(recordSize));
    VDataBlock block;
    if (!block.Create(blockType, ELEMENT_USER_DEFINED, size - RECORDS_INPUT_HEAD_SIZE, count, recordSize, 1, false,
                      false))
        return false;
    std::memcpy(block.GetData(), data + RECORDS_INPUT_HEAD_SIZE, size - RECORDS_INPUT_HEAD_SIZE);
    return block.Save(file);
}

std::string RecordsInput(std::uint32_t count, std::uint32_t recordSize, const std::string& records)
{
    std::string input(reinterpret_cast<const char*>(&count), sizeof(count));
    input.append(reinterpret_cast<const char*>(&recordSize), sizeof(recordSize));
    return input + records;
}

std::string StoredBlockData(VBaseDataFile& file, std::int32_t blockType)
{
    VDataBlock block;
    if (!block.Load(file, blockType, true))
        return std::string();
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
}

std::string BlockInput(std::uint8_t first, std::uint32_t count, std::uint32_t recordSize, const std::string& bytes)
{
    std::string input(1, static_cast<char>(first));
    input.append(reinterpret_cast<const char*>(&count), sizeof(count));
    input.append(reinterpret_cast<const char*>(&recordSize), sizeof(recordSize));
    return input + bytes;
}

std::string StoreBlockInput(const VMultiData& store, std::int32_t blockType)
{
    VDataBlock block;
    if (!store.Serialize(block, blockType, 0))
        throw std::runtime_error("a store of a seed cannot be serialised: " + WStringToUtf8(block.GetStatus()));
    return BlockInput(1, static_cast<std::uint32_t>(block.GetRecordCount()), 0,
                      std::string(reinterpret_cast<const char*>(block.GetData()),
                                  static_cast<std::size_t>(block.GetDataSize())));
}

VTemplateParameter<double> MarkTripCoordinates()
{
    constexpr double FRAME_STEP = 0.25;
    VTemplateParameter<double> coordinates;
    coordinates.Create(MARK_TRIP_FRAMES, 0, 0.0);
    // The last frame, 11999, lies at 2999.75 m.
    for (std::size_t i = 0; i < MARK_TRIP_FRAMES; ++i)
        coordinates.GetItem(i) = static_cast<double>(i) * FRAME_STEP;
    return coordinates;
}

void VFuzzInputReader::operator()(void* buffer, std::size_t count)
{
    largestRead = std::max(largestRead, count);
    if (size - at < count)
        throw VFuzzInputEnd();
    std::memcpy(buffer, data + at, count);
    at += count;
}

// The length sent and the number of bytes that follow are separate, so an answer can promise more
// than it holds.
std::string LengthPrefixedAnswer(std::uint32_t length, std::size_t valueBytes)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(length >> (8 * i)));
    // The pattern runs 1, 38, 75 and wraps at the eighth byte, where 260 becomes 4. As 37 is odd,
    // it repeats only after 256 bytes.
    for (std::size_t i = 0; i < valueBytes; ++i)
        bytes.push_back(static_cast<char>(i * 37 + 1));
    return bytes;
}
