#include "t6flib/datafile/datablock.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/checksum.h"
#include "t6flib/datafile/statustexts.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <zstd.h>

namespace {

constexpr std::int32_t ABSOLUTE_COORDINATE_BLOCK = 11;
constexpr std::uint32_t LAST_KNOWN_BLOCK_TYPE = 300;
constexpr int ZSTD_LEVEL = 3;

void TimeToFields(const VTime& time, std::uint16_t* fields)
{
    const std::uint16_t values[8] = {time.year, time.month, time.dayOfWeek, time.day,
                                     time.hour, time.minute, time.second, time.millisecond};
    std::memcpy(fields, values, sizeof(values));
}

VTime FieldsToTime(const std::uint16_t* fields)
{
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

    VBlockHeader header{};
    header.headerSize = BLOCK_HEADER_SIZE;
    header.storedSize = static_cast<std::uint32_t>(dataSize);
    header.blockType = static_cast<std::uint32_t>(blockType);
    TimeToFields(beginTime, header.beginTime);
    TimeToFields(endTime, header.endTime);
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
    const VBlockInfo* entry = file.LoadBlock(static_cast<std::uint64_t>(number));
    if (entry == nullptr)
        return Fail(statustext::BLOCK_UNAVAILABLE);
    return ReadBlock(entry, copy);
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
    if (entry == nullptr || entry->header == nullptr || entry->data == nullptr || entry->header->storedSize == 0)
        return Fail(statustext::BAD_BLOCK);
    const VBlockHeader& header = *entry->header;
    flags = header.flags;
    blockType = static_cast<std::int32_t>(header.blockType);
    if (header.blockType > LAST_KNOWN_BLOCK_TYPE)
        VLogStream(LOG_LEVEL_WARN) << L"Неизвестный тип параметра [" << header.blockType << L"]";
    beginTime = (flags & BLOCK_FLAG_BEGIN_TIME) ? FieldsToTime(header.beginTime) : CurrentTime();
    endTime = (flags & BLOCK_FLAG_END_TIME) ? FieldsToTime(header.endTime) : CurrentTime();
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
    version = StringToWString(std::string(header.version, versionLength));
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
        // The header records the unpacked size too; a frame that claims another size is damaged
        // and is not trusted with an allocation of that size.
        if (content != header.unpackedSize)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Размер разархивированного блока [" << content
                                        << L"] не совпадает с ожидаемым [" << header.unpackedSize << L"]";
            return Fail(statustext::BAD_BLOCK);
        }
        dataSize = content;
    }
    packingMarker = header.packed;
    status = statustext::SUCCESS;
    return true;
}

bool VDataBlock::ReadBlock(const VBlockInfo* entry, bool copy)
{
    if (!ReadHeader(entry))
        return false;
    if (packed)
    {
        if (!Allocate(dataSize))
            return false;
        const std::size_t length =
            ZSTD_decompress(data, static_cast<std::size_t>(dataSize), entry->data, static_cast<std::size_t>(storedSize));
        if (ZSTD_isError(length))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка распаковки: " << ZSTD_getErrorName(length);
            return Fail(statustext::ZSTD_ERROR);
        }
        if (length != dataSize)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Размер разархивированного блока [" << length
                                        << L"] не совпадает с ожидаемым [" << dataSize << L"]";
            return Fail(statustext::ZSTD_ERROR);
        }
    }
    else if (copy)
    {
        if (!Allocate(dataSize))
            return false;
        std::memcpy(data, entry->data, static_cast<std::size_t>(dataSize));
    }
    else
    {
        data = entry->data;
        ownsData = false;
    }
    const std::uint32_t crc = entry->header->crc;
    if (crc != 0 && BlockCrc32(data, static_cast<std::size_t>(dataSize)) != crc)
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
    std::uint16_t fields[8];
    if (!ReadTag(TAG_TIME, offset) || !Read(fields, sizeof(fields), offset))
        return false;
    time = FieldsToTime(fields);
    return true;
}

bool VDataBlock::WriteTaggedTime(const VTime& time, std::uint64_t& offset)
{
    std::uint16_t fields[8];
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
