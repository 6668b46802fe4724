#include "t6flib/datafile/datablock.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/checksum.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <zstd.h>
#include <zstd_errors.h>

namespace {

constexpr std::int32_t ABSOLUTE_COORDINATE_BLOCK = 11;
constexpr std::uint32_t LAST_KNOWN_BLOCK_TYPE = 300;
constexpr int ZSTD_LEVEL = 3;
// Unpacked data first gets a buffer of a few times the packed bytes that are really there (at
// least 64 KiB), then grows as the decompressor fills it, up to the size the frame claims: a
// claim alone never buys memory. A buffer that holds the whole claim from the start lets the
// decompressor write into it directly, which most blocks of measurements allow.
constexpr std::size_t UNPACK_FIRST_SIZE = 64 * 1024;
constexpr std::uint64_t UNPACK_FIRST_RATIO = 8;
// The decompressor keeps a window of the size the frame asks for: at most 2 MiB at level 3, at
// most 8 MiB at every level up to 19. A frame that asks for more is refused.
constexpr int ZSTD_WINDOW_LOG_MAX = 23;
// A stored time: eight 16-bit fields.
constexpr std::size_t TIME_BYTES = 16;

struct VZstdContextFree
{
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// The decompression context of this thread, made at its first block and kept: a context of its
// own per block would take and free its window buffers for every block of every file, and a
// folder's first read then spends its time in the allocator, the more the more files it holds.
// Null when it cannot be made; the next block tries again.
ZSTD_DCtx* ThreadDecompressor()
{
    thread_local std::unique_ptr<ZSTD_DCtx, VZstdContextFree> context;
    if (!context)
        context.reset(ZSTD_createDCtx());
    return context.get();
}

// A field of a header as bytes: headers are packed, and a pointer of the field's own type
// would be misaligned.
std::uint8_t* HeaderField(VBlockHeader& header, std::size_t offset)
{
    return reinterpret_cast<std::uint8_t*>(&header) + offset;
}

const std::uint8_t* HeaderField(const VBlockHeader& header, std::size_t offset)
{
    return reinterpret_cast<const std::uint8_t*>(&header) + offset;
}

// Times are stored as bytes at any address (a header or a record inside block data).
void TimeToFields(const VTime& time, std::uint8_t* bytes)
{
    const std::uint16_t values[8] = {time.year, time.month, time.dayOfWeek, time.day,
                                     time.hour, time.minute, time.second, time.millisecond};
    static_assert(sizeof(values) == TIME_BYTES);
    std::memcpy(bytes, values, sizeof(values));
}

VTime FieldsToTime(const std::uint8_t* bytes)
{
    std::uint16_t fields[8];
    static_assert(sizeof(fields) == TIME_BYTES);
    std::memcpy(fields, bytes, sizeof(fields));
    VTime time;
    time.year = fields[0];
    time.month = fields[1];
    time.dayOfWeek = fields[2];
    time.day = fields[3];
    time.hour = fields[4];
    time.minute = fields[5];
    time.second = fields[6];
    time.millisecond = fields[7];
    return time;
}

// Values of the element types 0 to 9 have one width each, so the header's count and record size
// give the data size exactly. Untyped records (10) may be of variable length: their count means
// what their reader says, and the reader checks it.
bool HoldsFixedWidthValues(std::int32_t elementType)
{
    return elementType >= ELEMENT_FLOAT && elementType < ELEMENT_USER_DEFINED;
}

VTime CurrentTime()
{
    VTime time;
    time.Now();
    return time;
}

} // namespace

VDataBlock::VDataBlock()
{
    Clear();
}

VDataBlock::~VDataBlock()
{
    if (ownsData)
        delete[] data;
}

bool VDataBlock::Fail(const wchar_t* text)
{
    status = text;
    return false;
}

void VDataBlock::Clear()
{
    if (ownsData)
        delete[] data;
    data = nullptr;
    ownsData = false;
    loaded = false;
    extraValueFlag = false;
    packed = false;
    blockType = -1;
    parameterCode = 0;
    beginTime = CurrentTime();
    endTime = beginTime;
    recordCount = 0;
    recordSize = 0;
    dataSize = 0;
    storedSize = 0;
    extraValue = 0;
    elementType = -1;
    flags = 0;
    packingMarker = 0;
    version.clear();
    status = statustext::NOT_LOADED;
}

bool VDataBlock::Allocate(std::uint64_t size)
{
    if (size > std::numeric_limits<std::size_t>::max())
        return Fail(statustext::ALLOCATION_FAILED);
    data = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)];
    if (data == nullptr)
        return Fail(statustext::ALLOCATION_FAILED);
    ownsData = true;
    return true;
}

bool VDataBlock::Create(std::int32_t type, std::int32_t element, std::uint64_t size, std::uint64_t count,
                        std::uint64_t sizeOfRecord, std::int32_t code, bool extraFlag, bool pack)
{
    Clear();
    // The stored form keeps sizes and counts in 32 bits.
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max())
        return Fail(statustext::BAD_ARGUMENTS);
    if (!Allocate(size))
        return false;
    blockType = type;
    elementType = element;
    dataSize = size;
    storedSize = size;
    recordCount = count;
    recordSize = sizeOfRecord;
    parameterCode = code;
    extraValueFlag = extraFlag;
    packed = pack;
    beginTime = CurrentTime();
    endTime = beginTime;
    loaded = true;
    status = statustext::SUCCESS;
    return true;
}

bool VDataBlock::Save(VBaseDataFile& file)
{
    if (!file.IsOpen())
        return Fail(statustext::FILE_NOT_LOADED);
    if (!loaded || data == nullptr || dataSize > std::numeric_limits<std::uint32_t>::max())
        return Fail(statustext::BAD_BLOCK);
    if (!ownsData)
    {
        // Borrowed data lies in a view of a file, and writing a block releases every view of
        // the file written to: the block takes its own copy first.
        std::uint8_t* const borrowed = data;
        data = nullptr;
        if (!Allocate(dataSize))
        {
            data = borrowed;
            return false;
        }
        std::memcpy(data, borrowed, static_cast<std::size_t>(dataSize));
    }

    VBlockHeader header{};
    header.headerSize = BLOCK_HEADER_SIZE;
    header.storedSize = static_cast<std::uint32_t>(dataSize);
    header.blockType = static_cast<std::uint32_t>(blockType);
    TimeToFields(beginTime, HeaderField(header, offsetof(VBlockHeader, beginTime)));
    TimeToFields(endTime, HeaderField(header, offsetof(VBlockHeader, endTime)));
    header.parameterCode = parameterCode;
    header.recordCount = static_cast<std::uint32_t>(recordCount);
    header.recordSize = static_cast<std::uint32_t>(recordSize);
    header.crc = BlockCrc32(data, static_cast<std::size_t>(dataSize));
    const std::string writer = GetVersionWithBuildNarrow().substr(0, BLOCK_VERSION_LENGTH);
    std::memcpy(header.version, writer.data(), writer.size());
    std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
    header.flags = BLOCK_FLAG_PARAMETER_CODE | BLOCK_FLAG_BEGIN_TIME | BLOCK_FLAG_END_TIME;
    if (extraValueFlag)
    {
        header.flags |= BLOCK_FLAG_EXTRA_VALUE;
        header.extraValue = static_cast<std::uint32_t>(extraValue);
    }
    if (recordCount != 0)
        header.flags |= BLOCK_FLAG_RECORD_COUNT;
    if (recordSize != 0)
        header.flags |= BLOCK_FLAG_RECORD_SIZE;
    if (elementType != ELEMENT_USER_DEFINED)
    {
        header.flags |= BLOCK_FLAG_ELEMENT_TYPE;
        header.elementType = static_cast<std::uint32_t>(elementType);
    }
    if (blockType == ABSOLUTE_COORDINATE_BLOCK && (recordSize != sizeof(double) || elementType != ELEMENT_DOUBLE))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Попытка записать абсолютную координату с записью типа " << elementType
                                    << L" (sizeof=" << recordSize << L")";
    }

    const void* stored = data;
    std::unique_ptr<std::uint8_t[]> compressed;
    if (packed)
    {
        const std::size_t bound = ZSTD_compressBound(static_cast<std::size_t>(dataSize));
        compressed.reset(new (std::nothrow) std::uint8_t[bound]);
        if (!compressed)
            return Fail(statustext::ALLOCATION_FAILED);
        const std::size_t length =
            ZSTD_compress(compressed.get(), bound, data, static_cast<std::size_t>(dataSize), ZSTD_LEVEL);
        if (ZSTD_isError(length) || length > std::numeric_limits<std::uint32_t>::max())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка упаковки: " << ZSTD_getErrorName(length);
            return Fail(statustext::CANNOT_WRITE_BLOCK);
        }
        header.flags |= BLOCK_FLAG_PACKED;
        header.storedSize = static_cast<std::uint32_t>(length);
        header.unpackedSize = static_cast<std::uint32_t>(dataSize);
        header.packed = 1;
        stored = compressed.get();
    }

    try
    {
        // The new block goes to the end of the file before the earlier one of the type goes.
        const std::int64_t earlier = file.FindBlock(header.blockType, 0);
        if (earlier >= 0)
            file.ReplaceBlock(static_cast<std::uint64_t>(earlier), &header, stored);
        else
            file.AddBlock(&header, stored);
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        return Fail(statustext::CANNOT_WRITE_BLOCK);
    }
    storedSize = header.storedSize;
    status = statustext::SUCCESS;
    return true;
}

bool VDataBlock::Load(VBaseDataFile& file, std::int32_t type, bool copy)
{
    if (!file.IsOpen())
        return Fail(statustext::FILE_NOT_LOADED);
    const std::int64_t number = file.FindBlock(static_cast<std::uint32_t>(type), 0);
    if (number < 0)
        return Fail(statustext::MISSING_BLOCK);
    // A block whose header or data a damaged file has cut off cannot be mapped: that is a
    // block that is not available, not an error of the caller.
    const VBlockInfo* entry = nullptr;
    try
    {
        entry = file.LoadBlock(static_cast<std::uint64_t>(number));
    }
    catch (const VException&)
    {
    }
    if (entry == nullptr)
        return Fail(statustext::BLOCK_UNAVAILABLE);
    if (!ReadHeader(entry))
    {
        // A header refused once is refused every time, so no other block borrows this mapping.
        file.UnloadBlock(static_cast<std::uint64_t>(number));
        return false;
    }
    return ReadData(entry, copy, &file, static_cast<std::uint64_t>(number));
}

void VDataBlock::Release(VBaseDataFile& file, std::int32_t type)
{
    const std::int64_t number = file.FindBlock(static_cast<std::uint32_t>(type), 0);
    if (number >= 0)
        file.UnloadBlock(static_cast<std::uint64_t>(number));
}

bool VDataBlock::ReadHeader(const VBlockInfo* entry)
{
    Clear();
    if (entry == nullptr || entry->header == nullptr || entry->data == nullptr)
        return Fail(statustext::BAD_BLOCK);
    // The mapped header lies where the block lies in the file, at any offset: it is read from a copy.
    const VBlockHeader header = CopyBlockHeader(entry->header);
    if (header.storedSize == 0)
        return Fail(statustext::BAD_BLOCK);
    flags = header.flags;
    const std::uint32_t type = header.blockType;
    blockType = static_cast<std::int32_t>(type);
    if (type > LAST_KNOWN_BLOCK_TYPE)
        VLogStream(LOG_LEVEL_WARN) << L"Неизвестный тип параметра [" << type << L"]";
    beginTime = (flags & BLOCK_FLAG_BEGIN_TIME) ? FieldsToTime(HeaderField(header, offsetof(VBlockHeader, beginTime)))
                                                : CurrentTime();
    endTime = (flags & BLOCK_FLAG_END_TIME) ? FieldsToTime(HeaderField(header, offsetof(VBlockHeader, endTime)))
                                            : CurrentTime();
    parameterCode = (flags & BLOCK_FLAG_PARAMETER_CODE) ? header.parameterCode : 0;
    dataSize = header.storedSize;
    storedSize = header.storedSize;
    if (flags & (BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_RECORD_SIZE))
    {
        recordCount = header.recordCount;
        recordSize = header.recordSize;
        elementType = (flags & BLOCK_FLAG_ELEMENT_TYPE) ? static_cast<std::int32_t>(header.elementType)
                                                         : ELEMENT_USER_DEFINED;
    }
    else
    {
        recordCount = 1;
        recordSize = storedSize;
        elementType = ELEMENT_USER_DEFINED;
    }
    extraValueFlag = (flags & BLOCK_FLAG_EXTRA_VALUE) != 0;
    extraValue = header.extraValue;
    packed = (flags & BLOCK_FLAG_PACKED) != 0;
    const std::size_t versionLength = strnlen(header.version, BLOCK_VERSION_LENGTH);
    // Narrow text of the code page the stored formats use, whatever the locale of this process.
    version = Cp1251ToWString(std::string(header.version, versionLength));
    if (packed)
    {
        const unsigned long long content = ZSTD_getFrameContentSize(entry->data, storedSize);
        if (content == ZSTD_CONTENTSIZE_ERROR)
            return Fail(statustext::ZSTD_ERROR);
        if (content == ZSTD_CONTENTSIZE_UNKNOWN || content == 0)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Неизвестна длина блока данных";
            return Fail(statustext::BAD_BLOCK);
        }
        // The frame gives the size. Where the header records one too (a writer that leaves it 0
        // is read by the frame alone), a frame that claims another size is damaged; so is one
        // beyond what a block can hold. Either size is only a claim: memory is taken as the
        // data comes out of the frame (Unpack).
        const std::uint32_t unpackedSize = header.unpackedSize;
        if ((unpackedSize != 0 && content != unpackedSize) || content > std::numeric_limits<std::uint32_t>::max())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Размер разархивированного блока [" << content
                                        << L"] не совпадает с ожидаемым [" << unpackedSize << L"]";
            return Fail(statustext::BAD_BLOCK);
        }
        dataSize = content;
    }
    // A count that disagrees with the data would make every reader take other values than were
    // written, fewer or past the data.
    if ((flags & (BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_RECORD_SIZE)) && HoldsFixedWidthValues(elementType) &&
        recordSize != 0 && recordCount * recordSize != dataSize)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Число записей блока [" << type << L"] не соответствует размеру данных: "
                                    << recordCount << L" * " << recordSize << L" != " << dataSize;
        return Fail(statustext::BAD_BLOCK);
    }
    packingMarker = header.packed;
    status = statustext::SUCCESS;
    return true;
}

bool VDataBlock::Unpack(const std::uint8_t* source)
{
    ZSTD_DCtx* const context = ThreadDecompressor();
    if (context == nullptr)
        return Fail(statustext::ALLOCATION_FAILED);
    // What the last block left in the context (a frame that failed half-way) goes.
    ZSTD_DCtx_reset(context, ZSTD_reset_session_and_parameters);
    ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, ZSTD_WINDOW_LOG_MAX);
    // The size the header and the frame claim bounds the buffer, which grows only when the
    // decompressor has filled it. The data size follows what has come out, so that after a
    // failure the block's size is what its buffer holds.
    const std::uint64_t expected = dataSize;
    const std::uint64_t first = std::max<std::uint64_t>(UNPACK_FIRST_SIZE, storedSize * UNPACK_FIRST_RATIO);
    std::uint64_t capacity = 0;
    dataSize = 0;
    ZSTD_inBuffer in{source, static_cast<std::size_t>(storedSize), 0};
    for (;;)
    {
        if (dataSize == capacity && capacity < expected)
        {
            capacity = std::min(expected, capacity == 0 ? first : capacity * 2);
            std::uint8_t* const grown = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(capacity)];
            if (grown == nullptr)
                return Fail(statustext::ALLOCATION_FAILED);
            if (dataSize != 0)
                std::memcpy(grown, data, static_cast<std::size_t>(dataSize));
            if (ownsData)
                delete[] data;
            data = grown;
            ownsData = true;
        }
        ZSTD_outBuffer out{data, static_cast<std::size_t>(capacity), static_cast<std::size_t>(dataSize)};
        const std::size_t consumed = in.pos;
        const std::size_t result = ZSTD_decompressStream(context, &out, &in);
        if (ZSTD_isError(result))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка распаковки: " << ZSTD_getErrorName(result);
            return Fail(statustext::ZSTD_ERROR);
        }
        const bool progress = out.pos != dataSize || in.pos != consumed;
        dataSize = out.pos;
        if (result == 0 && in.pos == in.size)
            break;
        if (!progress)
        {
            // The stored bytes end inside a frame, or the frames hold more than they claim.
            const ZSTD_ErrorCode error = in.pos == in.size ? ZSTD_error_srcSize_wrong : ZSTD_error_dstSize_tooSmall;
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка распаковки: " << ZSTD_getErrorString(error);
            return Fail(statustext::ZSTD_ERROR);
        }
    }
    if (dataSize != expected)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Размер разархивированного блока [" << dataSize
                                    << L"] не совпадает с ожидаемым [" << expected << L"]";
        return Fail(statustext::ZSTD_ERROR);
    }
    return true;
}

bool VDataBlock::ReadBlock(const VBlockInfo* entry, bool copy)
{
    return ReadHeader(entry) && ReadData(entry, copy, nullptr, 0);
}

bool VDataBlock::ReadData(const VBlockInfo* entry, bool copy, VBaseDataFile* file, std::uint64_t number)
{
    const std::uint32_t crc = CopyBlockHeader(entry->header).crc;
    const auto size = static_cast<std::size_t>(dataSize);
    std::uint32_t found = 0;
    if (packed)
    {
        if (!Unpack(entry->data))
            return false;
        if (crc != 0)
            found = BlockCrc32(data, size);
    }
    else if (copy)
    {
        if (!Allocate(dataSize))
            return false;
        // From the file the bytes come without the pages of the view, which a copy does not need
        // afterwards.
        const auto read = [file, number](std::size_t offset, std::uint8_t* piece, std::size_t length) {
            return file->ReadBlockData(number, offset, piece, length);
        };
        if (file == nullptr)
        {
            found = CopyWithBlockCrc32(data, entry->data, size);
        }
        else if (!FillWithBlockCrc32(data, size, read, found))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось прочитать данные блока [" << blockType << L"]";
            return Fail(statustext::BLOCK_UNAVAILABLE);
        }
    }
    else
    {
        data = entry->data;
        ownsData = false;
        if (crc != 0)
            found = BlockCrc32(data, size);
    }
    if (crc != 0 && found != crc)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Контрольная сумма блока не совпадает с записанной в заголовке ["
                                    << blockType << L"]";
        return Fail(statustext::BAD_BLOCK);
    }
    loaded = true;
    status = statustext::SUCCESS;
    return true;
}

bool VDataBlock::Read(void* destination, std::uint64_t n, std::uint64_t& offset)
{
    if (data == nullptr || offset > dataSize || n > dataSize - offset)
        return Fail(statustext::UNEXPECTED_END);
    if (n != 0)
        std::memcpy(destination, data + offset, static_cast<std::size_t>(n));
    offset += n;
    return true;
}

bool VDataBlock::Write(const void* source, std::uint64_t n, std::uint64_t& offset)
{
    if (data == nullptr || offset > dataSize || n > dataSize - offset)
        return Fail(statustext::UNEXPECTED_END);
    if (n != 0)
        std::memcpy(data + offset, source, static_cast<std::size_t>(n));
    offset += n;
    return true;
}

bool VDataBlock::ReadTag(VDataTag expected, std::uint64_t& offset)
{
    std::uint32_t tag = 0;
    if (!ReadValue(tag, offset))
        return false;
    if (tag != expected)
        return Fail(statustext::BAD_RECORD);
    return true;
}

bool VDataBlock::ReadTaggedString(std::wstring& text, std::uint64_t& offset)
{
    std::uint32_t tag = 0;
    std::uint32_t length = 0;
    if (!ReadValue(tag, offset))
        return false;
    if (tag != TAG_STRING_UTF8 && tag != TAG_STRING_UTF16)
        return Fail(statustext::BAD_RECORD);
    if (!ReadValue(length, offset))
        return false;
    const std::uint64_t bytes = tag == TAG_STRING_UTF16 ? std::uint64_t(length) * 2 : length;
    if (offset > dataSize || bytes > dataSize - offset)
        return Fail(statustext::UNEXPECTED_END);
    const char* start = reinterpret_cast<const char*>(data + offset);
    if (tag == TAG_STRING_UTF16)
        text = Utf16LeToWString(start, static_cast<std::size_t>(bytes));
    else
        text = Utf8ToWString(std::string(start, static_cast<std::size_t>(bytes)));
    offset += bytes;
    return true;
}

bool VDataBlock::WriteTaggedString(const std::wstring& text, std::uint64_t& offset)
{
    const std::string utf8 = WStringToUtf8(text);
    const std::uint32_t tag = TAG_STRING_UTF8;
    const std::uint32_t length = static_cast<std::uint32_t>(utf8.size());
    return WriteValue(tag, offset) && WriteValue(length, offset) && Write(utf8.data(), utf8.size(), offset);
}

std::uint64_t VDataBlock::TaggedStringSize(const std::wstring& text)
{
    return WStringToUtf8(text).size() + 8;
}

bool VDataBlock::ReadTaggedTime(VTime& time, std::uint64_t& offset)
{
    std::uint8_t fields[TIME_BYTES];
    if (!ReadTag(TAG_TIME, offset) || !Read(fields, sizeof(fields), offset))
        return false;
    time = FieldsToTime(fields);
    return true;
}

bool VDataBlock::WriteTaggedTime(const VTime& time, std::uint64_t& offset)
{
    std::uint8_t fields[TIME_BYTES];
    TimeToFields(time, fields);
    const std::uint32_t tag = TAG_TIME;
    return WriteValue(tag, offset) && Write(fields, sizeof(fields), offset);
}

bool VDataBlock::ReadTaggedBytes(std::vector<std::uint8_t>& bytes, std::uint64_t& offset)
{
    std::uint32_t length = 0;
    if (!ReadTag(TAG_BYTES, offset) || !ReadValue(length, offset))
        return false;
    if (offset > dataSize || length > dataSize - offset)
        return Fail(statustext::UNEXPECTED_END);
    bytes.assign(data + offset, data + offset + length);
    offset += length;
    return true;
}

bool VDataBlock::WriteTaggedBytes(const std::vector<std::uint8_t>& bytes, std::uint64_t& offset)
{
    const std::uint32_t tag = TAG_BYTES;
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    return WriteValue(tag, offset) && WriteValue(length, offset) && Write(bytes.data(), bytes.size(), offset);
}

bool VDataBlock::ReadTaggedSpeeds(VSpeeds& speeds, std::uint64_t& offset)
{
    std::uint32_t count = 0;
    if (!ReadTag(TAG_SPEEDS, offset) || !ReadValue(count, offset))
        return false;
    if (count != VSpeeds::PackedWordCount)
        return Fail(statustext::BAD_RECORD);
    VSpeeds::VPackedWords words{};
    if (!Read(words.data(), sizeof(words), offset))
        return false;
    speeds.Unpack(words);
    return true;
}

bool VDataBlock::WriteTaggedSpeeds(const VSpeeds& speeds, std::uint64_t& offset)
{
    VSpeeds::VPackedWords words{};
    speeds.Pack(words);
    const std::uint32_t tag = TAG_SPEEDS;
    const std::uint32_t count = VSpeeds::PackedWordCount;
    return WriteValue(tag, offset) && WriteValue(count, offset) && Write(words.data(), sizeof(words), offset);
}

std::wstring VDataBlock::MissingBlockText()
{
    return statustext::MISSING_BLOCK;
}
