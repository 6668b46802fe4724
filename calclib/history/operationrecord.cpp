/*
 * Converts one history record between its fields and its stored bytes. Read and Write go through
 * the fields in the same order, so a change to one needs the same change in the other. Read moves
 * the shared offset field by field, which lets the caller read records one after another.
 */
#include "calclib/history/operationrecord.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "t6flib/datafile/datablock.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace {

static_assert(sizeof(VTime) == 16 && std::is_trivially_copyable_v<VTime>, "VTime is stored as its 16 bytes");

template <class T>
void Append(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Reads a 32-bit length and checks that the block still holds that many bytes after it.
bool ReadLength(VDataBlock& block, std::uint32_t& length, std::uint64_t& offset)
{
    // Once the length is read, the offset is within the block, so the subtraction cannot wrap,
    // whereas adding a huge length to the offset could. A length equal to the bytes left is
    // accepted.
    return block.ReadValue(length, offset) && length <= block.GetDataSize() - offset;
}

} // namespace

void VOperationRecord::SetData(const void* source, std::uint32_t size)
{
    try
    {
        data.assign(static_cast<const std::uint8_t*>(source), static_cast<const std::uint8_t*>(source) + size);
    }
    catch (const std::bad_alloc&)
    {
        throw NULL_POINTER_ERROR;
    }
}

bool VOperationRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    std::uint32_t length = 0;
    if (!block.ReadValue(time, offset) || !block.ReadValue(code, offset) || !ReadLength(block, length, offset))
        return false;
    const char* bytes = reinterpret_cast<const char*>(block.GetData() + offset);
    // The text stops at a NUL but the offset moves by the full length: with length 10 and a NUL at
    // byte 4, 4 bytes are decoded and 10 are passed.
    text = DecodeToWString(std::string(bytes, strnlen(bytes, length)));
    offset += length;
    std::uint32_t size = 0;
    if (!ReadLength(block, size, offset))
        return false;
    SetData(block.GetData() + offset, size);
    offset += size;
    return true;
}

void VOperationRecord::Write(std::string& bytes) const
{
    const std::string utf8 = WStringToUtf8(text);
    Append(bytes, time);
    Append(bytes, code);
    // The length counts UTF-8 bytes, not characters: the six letters of "версии" are stored as 12
    // bytes, making a record of 40 without payload.
    Append(bytes, static_cast<std::uint32_t>(utf8.size()));
    bytes += utf8;
    Append(bytes, GetDataSize());
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
}
