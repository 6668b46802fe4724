#pragma once

#include "baselib/time/timelib.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class VBaseDataFile;
struct VBlockInfo;
class VSpeeds;

// Tags of the self-describing values of a record's byte form.
enum VDataTag : std::uint32_t
{
    TAG_STRING_UTF16 = 0xABECAE01, // read only
    TAG_SPEEDS = 0xABECAE02,
    TAG_LIST = 0xABECAE03,
    TAG_TIME = 0xABECAE04,
    TAG_BYTES = 0xABECAE05,
    TAG_PICTURE = 0xABECAE06,
    TAG_INT64 = 0xABECAE10,
    TAG_DOUBLE = 0xABECAE11,
    TAG_WAY_COORD = 0xABECAE12,
    TAG_STRING_UTF8 = 0xABECAE13
};

// One data block of a trip data file in memory, and the byte stream through which records
// write and read their binary form. Every read and write is bounded by the data size: running
// past it gives false and the status "Неожиданный конец блока". Failures give false and leave
// the reason in the status text (empty after success).
class VDataBlock
{
public:
    VDataBlock();
    ~VDataBlock();
    VDataBlock(const VDataBlock&) = delete;
    VDataBlock& operator=(const VDataBlock&) = delete;

    // Allocates an uninitialised buffer of dataSize bytes.
    bool Create(std::int32_t blockType, std::int32_t elementType, std::uint64_t dataSize, std::uint64_t recordCount,
                std::uint64_t recordSize, std::int32_t parameterCode, bool extraValueFlag, bool packed);
    // Writes the block into the file in place of the first block of its type (at the end).
    bool Save(VBaseDataFile& file);
    // Reads the first block of the type; without copy an unpacked block borrows the mapped data.
    bool Load(VBaseDataFile& file, std::int32_t blockType, bool copy);
    bool ReadHeader(const VBlockInfo* entry);
    bool ReadBlock(const VBlockInfo* entry, bool copy);
    void Clear();
    // Releases the mapping of the first block of the type.
    static void Release(VBaseDataFile& file, std::int32_t blockType);

    bool Read(void* destination, std::uint64_t n, std::uint64_t& offset);
    bool Write(const void* source, std::uint64_t n, std::uint64_t& offset);
    template <class T>
    bool ReadValue(T& value, std::uint64_t& offset)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Read(&value, sizeof(T), offset);
    }
    template <class T>
    bool WriteValue(const T& value, std::uint64_t& offset)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Write(&value, sizeof(T), offset);
    }
    // Reads a tag and checks it; the offset moves past the tag in any case.
    bool ReadTag(VDataTag expected, std::uint64_t& offset);

    // Text: written as UTF-8 (0xABECAE13); read from UTF-8 or UTF-16 (0xABECAE01).
    bool ReadTaggedString(std::wstring& text, std::uint64_t& offset);
    bool WriteTaggedString(const std::wstring& text, std::uint64_t& offset);
    static std::uint64_t TaggedStringSize(const std::wstring& text);
    bool ReadTaggedTime(VTime& time, std::uint64_t& offset);
    bool WriteTaggedTime(const VTime& time, std::uint64_t& offset);
    static std::uint64_t TaggedTimeSize() { return 20; }
    bool ReadTaggedBytes(std::vector<std::uint8_t>& bytes, std::uint64_t& offset);
    bool WriteTaggedBytes(const std::vector<std::uint8_t>& bytes, std::uint64_t& offset);
    static std::uint64_t TaggedBytesSize(const std::vector<std::uint8_t>& bytes) { return bytes.size() + 8; }
    bool ReadTaggedSpeeds(VSpeeds& speeds, std::uint64_t& offset);
    bool WriteTaggedSpeeds(const VSpeeds& speeds, std::uint64_t& offset);
    static std::uint64_t TaggedSpeedsSize() { return 44; }

    static std::wstring MissingBlockText();

    bool IsLoaded() const { return loaded; }
    bool HasExtraValue() const { return extraValueFlag; }
    bool IsPacked() const { return packed; }
    std::uint8_t* GetData() { return data; }
    const std::uint8_t* GetData() const { return data; }
    bool OwnsData() const { return ownsData; }
    std::int32_t GetBlockType() const { return blockType; }
    std::int32_t GetParameterCode() const { return parameterCode; }
    const VTime& GetBeginTime() const { return beginTime; }
    const VTime& GetEndTime() const { return endTime; }
    void SetBeginTime(const VTime& time) { beginTime = time; }
    void SetEndTime(const VTime& time) { endTime = time; }
    std::uint64_t GetRecordCount() const { return recordCount; }
    void SetRecordCount(std::uint64_t count) { recordCount = count; }
    std::uint64_t GetRecordSize() const { return recordSize; }
    std::uint64_t GetDataSize() const { return dataSize; }
    std::uint64_t GetStoredSize() const { return storedSize; }
    std::uint64_t GetExtraValue() const { return extraValue; }
    void SetExtraValue(std::uint64_t value) { extraValue = value; }
    std::int32_t GetElementType() const { return elementType; }
    std::uint32_t GetFlags() const { return flags; }
    std::uint8_t GetPackingMarker() const { return packingMarker; }
    const std::wstring& GetVersion() const { return version; }
    const std::wstring& GetStatus() const { return status; }

private:
    bool Allocate(std::uint64_t size);
    // Decompresses the stored bytes into a buffer that grows with the output.
    bool Unpack(const std::uint8_t* source);
    // The data of the block whose header has been read: unpacked, copied or borrowed, and checked
    // against the checksum. A copy is read from block "number" of the file where one is given,
    // from the view otherwise.
    bool ReadData(const VBlockInfo* entry, bool copy, VBaseDataFile* file, std::uint64_t number);
    bool Fail(const wchar_t* text);

    bool loaded = false;
    bool extraValueFlag = false;
    bool packed = false;
    std::uint8_t* data = nullptr;
    bool ownsData = false;
    std::int32_t blockType = -1;
    std::int32_t parameterCode = 0;
    VTime beginTime;
    VTime endTime;
    std::uint64_t recordCount = 0;
    std::uint64_t recordSize = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t extraValue = 0;
    std::int32_t elementType = -1;
    std::uint32_t flags = 0;
    std::uint8_t packingMarker = 0;
    std::wstring version;
    std::wstring status;
};
