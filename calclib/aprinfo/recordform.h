#pragma once

// Field helpers of the two stored forms of a-priori records, so that each record class names its
// fields once per form: the byte form at a running offset into a data block, and the key/value
// form under MakeMultiDataKey(prefix, index, field name).

#include "baselib/time/timelib.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace recordform {

// Byte form. A number lies as it is in memory (little-endian, packed); a text, a time and a speed
// set are the block's tagged items; a nested list is the list tag, its u32 element count and each
// element in its own byte form. Every read goes through the block, which stops at the end of its
// data, so a short block gives false.

template <class T>
    requires std::is_arithmetic_v<T>
std::uint64_t FieldSize(const T&)
{
    return sizeof(T);
}
inline std::uint64_t FieldSize(const std::wstring& text) { return VDataBlock::TaggedStringSize(text); }
inline std::uint64_t FieldSize(const VTime&) { return VDataBlock::TaggedTimeSize(); }
inline std::uint64_t FieldSize(const VSpeeds&) { return VDataBlock::TaggedSpeedsSize(); }
template <class T>
std::uint64_t FieldSize(const std::vector<T>& list)
{
    std::uint64_t size = 2 * sizeof(std::uint32_t);
    for (const T& element : list)
        size += element.GetSize();
    return size;
}

template <class T>
    requires std::is_arithmetic_v<T>
bool WriteField(VDataBlock& block, std::uint64_t& offset, const T& value)
{
    return block.WriteValue(value, offset);
}
inline bool WriteField(VDataBlock& block, std::uint64_t& offset, const std::wstring& text)
{
    return block.WriteTaggedString(text, offset);
}
inline bool WriteField(VDataBlock& block, std::uint64_t& offset, const VTime& time)
{
    return block.WriteTaggedTime(time, offset);
}
inline bool WriteField(VDataBlock& block, std::uint64_t& offset, const VSpeeds& speeds)
{
    return block.WriteTaggedSpeeds(speeds, offset);
}
template <class T>
bool WriteField(VDataBlock& block, std::uint64_t& offset, const std::vector<T>& list)
{
    const std::uint32_t tag = TAG_LIST;
    const std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (!block.WriteValue(tag, offset) || !block.WriteValue(count, offset))
        return false;
    for (const T& element : list)
        if (!element.Write(block, offset))
            return false;
    return true;
}

template <class T>
    requires std::is_arithmetic_v<T>
bool ReadField(VDataBlock& block, std::uint64_t& offset, T& value)
{
    return block.ReadValue(value, offset);
}
inline bool ReadField(VDataBlock& block, std::uint64_t& offset, std::wstring& text)
{
    return block.ReadTaggedString(text, offset);
}
inline bool ReadField(VDataBlock& block, std::uint64_t& offset, VTime& time)
{
    return block.ReadTaggedTime(time, offset);
}
inline bool ReadField(VDataBlock& block, std::uint64_t& offset, VSpeeds& speeds)
{
    return block.ReadTaggedSpeeds(speeds, offset);
}
// The list ends with exactly the elements stored. Each element reads and checks its own
// signature; a stored count larger than the data can hold ends at the end of the data.
template <class T>
bool ReadField(VDataBlock& block, std::uint64_t& offset, std::vector<T>& list)
{
    std::uint32_t count = 0;
    if (!block.ReadTag(TAG_LIST, offset) || !block.ReadValue(count, offset))
        return false;
    list.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        T element;
        if (!element.Read(block, offset))
            return false;
        list.push_back(std::move(element));
    }
    return true;
}

template <class... T>
std::uint64_t FieldsSize(const T&... fields)
{
    return (FieldSize(fields) + ... + 0);
}
// Writes the fields in order; false at the first that does not fit.
template <class... T>
bool WriteFields(VDataBlock& block, std::uint64_t& offset, const T&... fields)
{
    return (WriteField(block, offset, fields) && ...);
}
// Reads the fields in order; false at the first that is refused or runs past the data.
template <class... T>
bool ReadFields(VDataBlock& block, std::uint64_t& offset, T&... fields)
{
    return (ReadField(block, offset, fields) && ...);
}

} // namespace recordform

// Writes the fields of one record into a key/value store: each under MakeMultiDataKey(prefix,
// index, name), replacing an entry of that key. f32 is widened to a double, i32 and u32 to an
// integer (sign- and zero-extended), a flag is an integer 0 or 1.
class VRecordSaver
{
public:
    VRecordSaver(VMultiData& store, const std::wstring& prefix, std::uint64_t index);

    VRecordSaver& Put(const wchar_t* name, double value);
    VRecordSaver& Put(const wchar_t* name, float value);
    VRecordSaver& Put(const wchar_t* name, std::int32_t value);
    VRecordSaver& Put(const wchar_t* name, std::uint32_t value);
    VRecordSaver& Put(const wchar_t* name, std::int64_t value);
    VRecordSaver& Put(const wchar_t* name, std::uint8_t flag);
    VRecordSaver& Put(const wchar_t* name, const std::wstring& text);
    VRecordSaver& Put(const wchar_t* name, const VTime& time);
    VRecordSaver& Put(const wchar_t* name, const VSpeeds& speeds);
    // The list's length under "<name>.recCount" and element j under the nested prefix
    // MakeMultiDataKey(prefix, index, name) and the index j.
    template <class T>
    VRecordSaver& PutList(const wchar_t* name, const std::vector<T>& list)
    {
        store.SetInt(MakeMultiDataKey(prefix, index, std::wstring(name) + L".recCount"),
                     static_cast<std::int64_t>(list.size()));
        const std::wstring nested = Key(name);
        for (std::size_t j = 0; j < list.size(); ++j)
            list[j].Save(store, nested, j);
        return *this;
    }

private:
    std::wstring Key(const wchar_t* name) const { return MakeMultiDataKey(prefix, index, name); }

    VMultiData& store;
    std::wstring prefix;
    std::uint64_t index;
};

// Reads the fields of one record back from a key/value store. A key that is missing or holds
// another type gives 0, an empty text (or the default given), an empty time or speed set; an
// integer keeps its low bits in a 32-bit field.
class VRecordLoader
{
public:
    VRecordLoader(const VMultiData& store, const std::wstring& prefix, std::uint64_t index);

    const VRecordLoader& Get(const wchar_t* name, double& value) const;
    const VRecordLoader& Get(const wchar_t* name, float& value) const;
    const VRecordLoader& Get(const wchar_t* name, std::int32_t& value) const;
    const VRecordLoader& Get(const wchar_t* name, std::uint32_t& value) const;
    const VRecordLoader& Get(const wchar_t* name, std::int64_t& value) const;
    const VRecordLoader& Get(const wchar_t* name, std::uint8_t& flag) const;
    const VRecordLoader& Get(const wchar_t* name, std::wstring& text,
                             const std::wstring& defaultText = std::wstring()) const;
    const VRecordLoader& Get(const wchar_t* name, VTime& time) const;
    const VRecordLoader& Get(const wchar_t* name, VSpeeds& speeds) const;
    // Replaces the list by as many default elements as "<name>.recCount" says, each loaded from
    // the nested prefix. The count is bounded by the number of entries of the store, so that a
    // damaged count cannot make the list outgrow what the store describes.
    template <class T>
    const VRecordLoader& GetList(const wchar_t* name, std::vector<T>& list) const
    {
        list.clear();
        const std::int64_t count = store.GetInt(MakeMultiDataKey(prefix, index, std::wstring(name) + L".recCount"), 0);
        if (count <= 0)
            return *this;
        const std::uint64_t bounded = std::min(static_cast<std::uint64_t>(count), store.GetCount());
        const std::wstring nested = Key(name);
        for (std::uint64_t j = 0; j < bounded; ++j)
            list.emplace_back().Load(store, nested, j);
        return *this;
    }

private:
    std::wstring Key(const wchar_t* name) const { return MakeMultiDataKey(prefix, index, name); }

    const VMultiData& store;
    std::wstring prefix;
    std::uint64_t index;
};
