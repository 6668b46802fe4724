#pragma once

#include "baselib/time/timelib.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// The fields of a trip folder description as a record of the folder's cache: key name and member,
// one list from which the record is written, read back by key, or filled entry by entry while the
// cache is visited. Every description begins with the five fields of its file's stamp.
template <class T>
class VCacheFields
{
public:
    // Counts and flags are stored as 64-bit integers, the file as its name without a folder.
    using VMember = std::variant<VFileName*, std::int64_t*, std::int32_t*, bool*, std::wstring*, VTime*, VWayCoord*>;
    struct VField
    {
        const wchar_t* name;
        VMember (*member)(T&);
    };
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);
    // A visitor marks the fields it has taken in one 64-bit word.
    static constexpr std::size_t MAX_FIELDS = 64;

    explicit VCacheFields(std::initializer_list<VField> own);

    std::size_t Count() const { return fields.size(); }
    // The field of a key name, NOT_FOUND for a name the record does not have.
    std::size_t Find(std::wstring_view name) const;
    // Takes the value into the field, its text moved out; a value of another type than the field's
    // leaves the field as it is and gives false.
    bool Take(T& record, std::size_t field, VMultiDataValue& value) const
    {
        return Put(record, field, std::move(value));
    }
    // Every field at the store's default for its type (0, empty, false): what a record without keys reads.
    void Clear(T& record) const;
    void Save(const T& record, VMultiData& store, std::uint64_t position) const;
    // The same entries added to a list that is written without a store; they refer to the
    // record's texts and times, which stay as they are until the list is written.
    void Add(const T& record, VMultiDataEntries& entries, std::uint64_t position) const;
    void Load(T& record, const VMultiData& store, std::uint64_t position) const;

private:
    // A member as the cache stores it: a file as its name, counts and flags as 64-bit integers,
    // the others as they are (by reference).
    template <class Member>
    static decltype(auto) Stored(const Member& member);
    template <class Value>
    bool Put(T& record, std::size_t field, Value&& value) const;

    std::vector<VField> fields;
    // Field indices in the order of their names.
    std::vector<std::size_t> byName;
};

template <class T>
VCacheFields<T>::VCacheFields(std::initializer_list<VField> own)
    : fields{{L"FileName", [](T& r) -> VMember { return &r.file; }},
             {L"FileModified", [](T& r) -> VMember { return &r.modified; }},
             {L"FileSize", [](T& r) -> VMember { return &r.size; }},
             {L"RailDate", [](T& r) -> VMember { return &r.tripDate; }},
             {L"IsInBase", [](T& r) -> VMember { return &r.inBase; }}}
{
    fields.insert(fields.end(), own.begin(), own.end());
    if (fields.size() > MAX_FIELDS)
        throw std::logic_error("too many cache fields");
    for (std::size_t i = 0; i < fields.size(); ++i)
        byName.push_back(i);
    std::sort(byName.begin(), byName.end(),
              [this](std::size_t a, std::size_t b) { return std::wstring_view(fields[a].name) < fields[b].name; });
}

template <class T>
std::size_t VCacheFields<T>::Find(std::wstring_view name) const
{
    const auto at = std::lower_bound(byName.begin(), byName.end(), name,
                                     [this](std::size_t field, std::wstring_view n) { return fields[field].name < n; });
    return at != byName.end() && fields[*at].name == name ? *at : NOT_FOUND;
}

template <class T>
template <class Value>
bool VCacheFields<T>::Put(T& record, std::size_t field, Value&& value) const
{
    return std::visit(
        [&value](auto* member) {
            using VType = std::remove_pointer_t<decltype(member)>;
            if constexpr (std::is_same_v<VType, VFileName> || std::is_same_v<VType, std::wstring>)
            {
                if (value.type != MULTIDATA_STRING)
                    return false;
                if constexpr (std::is_same_v<VType, VFileName>)
                    *member = VFileName(value.text);
                else
                    *member = std::forward<Value>(value).text;
            }
            else if constexpr (std::is_same_v<VType, VTime>)
            {
                if (value.type != MULTIDATA_TIME)
                    return false;
                *member = value.time;
            }
            else if constexpr (std::is_same_v<VType, VWayCoord>)
            {
                if (value.type != MULTIDATA_WAY_COORD)
                    return false;
                *member = value.wayCoord;
            }
            else
            {
                if (value.type != MULTIDATA_INT)
                    return false;
                if constexpr (std::is_same_v<VType, bool>)
                    *member = value.intValue != 0;
                else
                    *member = static_cast<VType>(value.intValue);
            }
            return true;
        },
        fields[field].member(record));
}

template <class T>
void VCacheFields<T>::Clear(T& record) const
{
    for (const VField& field : fields)
        std::visit([](auto* member) { *member = {}; }, field.member(record));
}

template <class T>
template <class Member>
decltype(auto) VCacheFields<T>::Stored(const Member& member)
{
    if constexpr (std::is_same_v<Member, VFileName>)
        return member.GetName();
    else if constexpr (std::is_same_v<Member, bool>)
        return std::int64_t{member ? 1 : 0};
    else if constexpr (std::is_integral_v<Member>)
        return std::int64_t{member};
    else
        return (member);
}

template <class T>
void VCacheFields<T>::Save(const T& record, VMultiData& store, std::uint64_t position) const
{
    std::wstring key;
    const std::wstring prefix;
    // The members are only read.
    T& source = const_cast<T&>(record);
    for (const VField& field : fields)
    {
        MakeMultiDataKey(key, prefix, position, field.name);
        std::visit(
            [&](auto* member) {
                const auto& value = Stored(*member);
                using VValue = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<VValue, std::wstring>)
                    store.SetString(key, value);
                else if constexpr (std::is_same_v<VValue, VTime>)
                    store.SetTime(key, value);
                else if constexpr (std::is_same_v<VValue, VWayCoord>)
                    store.SetWayCoord(key, value);
                else
                    store.SetInt(key, value);
            },
            field.member(source));
    }
}

template <class T>
void VCacheFields<T>::Add(const T& record, VMultiDataEntries& entries, std::uint64_t position) const
{
    // The members are only read.
    T& source = const_cast<T&>(record);
    for (const VField& field : fields)
    {
        entries.AddKey(position, field.name);
        std::visit([&entries](auto* member) { entries.Set(Stored(*member)); }, field.member(source));
    }
}

template <class T>
void VCacheFields<T>::Load(T& record, const VMultiData& store, std::uint64_t position) const
{
    Clear(record);
    std::wstring key;
    const std::wstring prefix;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        MakeMultiDataKey(key, prefix, position, fields[i].name);
        Put(record, i, store.Find(key));
    }
}
