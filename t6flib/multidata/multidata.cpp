#include "t6flib/multidata/multidata.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/parametertitles.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/filename.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

const char FILE_SIGNATURE[] = "MultiData000";
constexpr std::size_t FILE_SIGNATURE_LENGTH = 12;
const std::wstring REC_COUNT_KEY = L"recCount";

// Keys and texts are nearly always ASCII, whose UTF-8 form is the characters themselves.
bool IsAscii(std::wstring_view text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
}

// The UTF-8 form of a text into the buffer.
void TextToUtf8(std::wstring_view text, std::string& utf8)
{
    if (IsAscii(text))
        utf8.assign(text.begin(), text.end());
    else
        utf8 = WStringToUtf8(std::wstring(text));
}

// Bytes of a text as WriteText writes it (VDataBlock::TaggedStringSize).
std::uint64_t TextSize(std::wstring_view text)
{
    if (IsAscii(text))
        return text.size() + 8;
    return VDataBlock::TaggedStringSize(std::wstring(text));
}

// The text as tagged UTF-8 (VDataBlock::WriteTaggedString), through the buffer of the caller.
bool WriteText(VDataBlock& block, std::wstring_view text, std::string& utf8, std::uint64_t& offset)
{
    TextToUtf8(text, utf8);
    return block.WriteValue(std::uint32_t(TAG_STRING_UTF8), offset) &&
           block.WriteValue(static_cast<std::uint32_t>(utf8.size()), offset) &&
           block.Write(utf8.data(), utf8.size(), offset);
}

} // namespace

// A value read where it is kept, in a store's value or in the record an entry list refers to:
// the number of its type, or its member.
struct VMultiDataValueView
{
    std::int32_t type = MULTIDATA_UNDEFINED;
    double doubleValue = 0;
    std::int64_t intValue = 0;
    const std::wstring* text = nullptr;
    const VWayCoord* wayCoord = nullptr;
    const VSpeeds* speeds = nullptr;
    const VTime* time = nullptr;
    const VPicture* picture = nullptr;
};

namespace
{

using VValueView = VMultiDataValueView;

VValueView View(const VMultiDataValue& value)
{
    return {value.type,        value.doubleValue, value.intValue, &value.text,
            &value.wayCoord,   &value.speeds,     &value.time,    &value.picture};
}

// Bytes of a value after its key.
std::uint64_t ValueSize(const VValueView& value)
{
    switch (value.type)
    {
    case MULTIDATA_DOUBLE:
    case MULTIDATA_INT:
    case MULTIDATA_WAY_COORD:
        return 12;
    case MULTIDATA_STRING:
        return TextSize(*value.text);
    case MULTIDATA_SPEEDS:
        return VDataBlock::TaggedSpeedsSize();
    case MULTIDATA_TIME:
        return VDataBlock::TaggedTimeSize();
    case MULTIDATA_PICTURE:
        return TaggedPictureSize(*value.picture);
    default:
        return 0;
    }
}

bool WriteValue(VDataBlock& block, const VValueView& value, std::string& utf8, std::uint64_t& offset)
{
    switch (value.type)
    {
    case MULTIDATA_DOUBLE:
        return block.WriteValue(std::uint32_t(TAG_DOUBLE), offset) && block.WriteValue(value.doubleValue, offset);
    case MULTIDATA_INT:
        return block.WriteValue(std::uint32_t(TAG_INT64), offset) && block.WriteValue(value.intValue, offset);
    case MULTIDATA_WAY_COORD:
        return block.WriteValue(std::uint32_t(TAG_WAY_COORD), offset) &&
               block.WriteValue(value.wayCoord->km, offset) && block.WriteValue(value.wayCoord->m, offset);
    case MULTIDATA_STRING:
        return WriteText(block, *value.text, utf8, offset);
    case MULTIDATA_SPEEDS:
        return block.WriteTaggedSpeeds(*value.speeds, offset);
    case MULTIDATA_TIME:
        return block.WriteTaggedTime(*value.time, offset);
    case MULTIDATA_PICTURE:
        return WriteTaggedPicture(block, *value.picture, offset);
    default:
        return false;
    }
}

// Reads the value whose tag has just been read; an unknown tag gives an undefined value.
bool ReadValue(VDataBlock& block, std::uint32_t tag, VMultiDataValue& value, std::uint64_t& offset)
{
    const std::uint64_t tagOffset = offset - sizeof(tag);
    switch (tag)
    {
    case TAG_STRING_UTF16:
    case TAG_STRING_UTF8:
        value.type = MULTIDATA_STRING;
        offset = tagOffset;
        return block.ReadTaggedString(value.text, offset);
    case TAG_SPEEDS:
        value.type = MULTIDATA_SPEEDS;
        offset = tagOffset;
        return block.ReadTaggedSpeeds(value.speeds, offset);
    case TAG_TIME:
        value.type = MULTIDATA_TIME;
        offset = tagOffset;
        return block.ReadTaggedTime(value.time, offset);
    case TAG_PICTURE:
        value.type = MULTIDATA_PICTURE;
        offset = tagOffset;
        return ReadTaggedPicture(block, value.picture, offset);
    case TAG_INT64:
        value.type = MULTIDATA_INT;
        return block.ReadValue(value.intValue, offset);
    case TAG_DOUBLE:
        value.type = MULTIDATA_DOUBLE;
        return block.ReadValue(value.doubleValue, offset);
    case TAG_WAY_COORD:
        value.type = MULTIDATA_WAY_COORD;
        return block.ReadValue(value.wayCoord.km, offset) && block.ReadValue(value.wayCoord.m, offset);
    default:
        value.type = MULTIDATA_UNDEFINED;
        return true;
    }
}

// Back to the default of the member that the value's type uses.
void ClearMember(VMultiDataValue& value)
{
    switch (value.type)
    {
    case MULTIDATA_DOUBLE:
        value.doubleValue = 0;
        break;
    case MULTIDATA_INT:
        value.intValue = 0;
        break;
    case MULTIDATA_STRING:
        value.text.clear();
        break;
    case MULTIDATA_SPEEDS:
        value.speeds = VSpeeds();
        break;
    case MULTIDATA_TIME:
        value.time = VTime();
        break;
    case MULTIDATA_WAY_COORD:
        value.wayCoord = VWayCoord();
        break;
    case MULTIDATA_PICTURE:
        value.picture = VPicture();
        break;
    default:
        break;
    }
}

// Reads a key written as tagged text (VDataBlock::ReadTaggedString); a UTF-8 key of ASCII alone,
// as nearly all are, is taken without conversion.
bool ReadKey(VDataBlock& block, std::wstring& key, std::uint64_t& offset)
{
    const std::uint64_t start = offset;
    std::uint32_t tag = 0;
    std::uint32_t length = 0;
    if (block.ReadValue(tag, offset) && tag == TAG_STRING_UTF8 && block.ReadValue(length, offset) &&
        offset <= block.GetDataSize() && length <= block.GetDataSize() - offset)
    {
        const std::uint8_t* bytes = block.GetData() + offset;
        if (std::all_of(bytes, bytes + length, [](std::uint8_t c) { return c < 0x80; }))
        {
            key.assign(bytes, bytes + length);
            offset += length;
            return true;
        }
    }
    offset = start;
    return block.ReadTaggedString(key, offset);
}

// Writes the entries that the walk hands out into a new block of the size and count found
// before; the walk stops at the first failed write.
using VEntryWrite = std::function<bool(std::wstring_view key, const VValueView& value)>;
bool WriteEntries(VDataBlock& block, std::int32_t blockType, std::int32_t parameterCode, std::uint64_t size,
                  std::uint64_t count, std::int64_t recCount, const std::function<bool(const VEntryWrite&)>& walk)
{
    const bool packed = DebugOptionValue<debugtags::ZIPPED_MULTIDATA>();
    if (!block.Create(blockType, ELEMENT_USER_DEFINED, size, count, 0, parameterCode, true, packed))
        return false;
    std::uint64_t offset = 0;
    std::string utf8;
    const bool written = walk([&](std::wstring_view key, const VValueView& value) {
        return value.type == MULTIDATA_UNDEFINED ||
               (WriteText(block, key, utf8, offset) && WriteValue(block, value, utf8, offset));
    });
    if (!written)
        return false;
    block.SetExtraValue(recCount == 0 ? 1 : static_cast<std::uint64_t>(recCount));
    return true;
}

// The order in which a new store holds keys put into it one after another (each once), from
// their hashes in that order: the table of std::unordered_map in libstdc++ followed step by step
// (a new key goes first in its bucket, or first in the list when its bucket is empty; the table
// grows as its rehash policy says and keeps the list order bucket by bucket as it meets them),
// on arrays of indexes instead of nodes. Serialize writes a store in this order.
std::vector<std::uint32_t> StoreOrder(const std::vector<std::size_t>& hashes)
{
    constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();
    // A bucket's entry: the index before its first key, HEAD when that key opens the list.
    constexpr std::uint32_t HEAD = NONE - 1;
    std::__detail::_Prime_rehash_policy policy;
    std::vector<std::uint32_t> buckets(1, NONE);
    std::vector<std::uint32_t> next(hashes.size(), NONE);
    std::uint32_t first = NONE;
    const auto after = [&](std::uint32_t before) -> std::uint32_t& { return before == HEAD ? first : next[before]; };
    for (std::uint32_t n = 0; n < hashes.size(); ++n)
    {
        if (const auto grow = policy._M_need_rehash(buckets.size(), n, 1); grow.first)
        {
            std::vector<std::uint32_t> grown(grow.second, NONE);
            std::size_t firstBucket = 0;
            std::uint32_t p = first;
            first = NONE;
            while (p != NONE)
            {
                const std::uint32_t following = next[p];
                const std::size_t bucket = hashes[p] % grown.size();
                if (grown[bucket] == NONE)
                {
                    next[p] = first;
                    first = p;
                    grown[bucket] = HEAD;
                    if (next[p] != NONE)
                        grown[firstBucket] = p;
                    firstBucket = bucket;
                }
                else
                {
                    std::uint32_t& link = after(grown[bucket]);
                    next[p] = link;
                    link = p;
                }
                p = following;
            }
            buckets.swap(grown);
        }
        const std::size_t bucket = hashes[n] % buckets.size();
        if (buckets[bucket] != NONE)
        {
            std::uint32_t& link = after(buckets[bucket]);
            next[n] = link;
            link = n;
        }
        else
        {
            next[n] = first;
            first = n;
            if (next[n] != NONE)
                buckets[hashes[next[n]] % buckets.size()] = n;
            buckets[bucket] = HEAD;
        }
    }
    std::vector<std::uint32_t> order;
    order.reserve(hashes.size());
    for (std::uint32_t p = first; p != NONE; p = next[p])
        order.push_back(p);
    return order;
}

const wchar_t* TypeName(std::int32_t type)
{
    switch (type)
    {
    case MULTIDATA_DOUBLE:
        return L"double";
    case MULTIDATA_INT:
        return L"int64_t";
    case MULTIDATA_STRING:
        return L"std::wstring";
    case MULTIDATA_SPEEDS:
        return L"VSpeeds";
    case MULTIDATA_TIME:
        return L"VTime";
    case MULTIDATA_WAY_COORD:
        return L"VWayCoord";
    case MULTIDATA_PICTURE:
        return L"VPicture";
    default:
        return L"";
    }
}

// Appends the text as UTF-8: ASCII, as nearly every piece of a listing is, as it is.
void Put(std::string& out, std::wstring_view text)
{
    if (IsAscii(text))
        out.append(text.begin(), text.end());
    else
        out += WStringToUtf8(std::wstring(text));
}

void PutNumber(std::string& out, std::int64_t value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

// The text with "<" and ">" written as entities, as VMultiData::HtmlEscape gives it.
void PutEscaped(std::string& out, std::wstring_view text)
{
    if (!IsAscii(text))
    {
        Put(out, VMultiData::HtmlEscape(std::wstring(text)));
        return;
    }
    for (wchar_t c : text)
    {
        if (c == L'<')
            out += "&lt;";
        else if (c == L'>')
            out += "&gt;";
        else
            out += static_cast<char>(c);
    }
}

// The value as the listings show it; texts and picture names escaped for HTML when asked.
void PutValueText(std::string& out, const VValueView& value, bool html)
{
    const auto text = [&out, html](std::wstring_view text) { html ? PutEscaped(out, text) : Put(out, text); };
    switch (value.type)
    {
    case MULTIDATA_DOUBLE:
        out += ClassicFixedText(value.doubleValue, 6);
        break;
    case MULTIDATA_INT:
        PutNumber(out, value.intValue);
        break;
    case MULTIDATA_STRING:
        text(*value.text);
        break;
    case MULTIDATA_SPEEDS:
        Put(out, value.speeds->ToLongString());
        break;
    case MULTIDATA_TIME:
        Put(out, value.time->ToWString(2));
        break;
    case MULTIDATA_WAY_COORD:
        Put(out, WayCoordToString(*value.wayCoord));
        break;
    case MULTIDATA_PICTURE:
        text(value.picture->name);
        out += "; ";
        PutNumber(out, static_cast<std::int64_t>(value.picture->image.size()));
        Put(out, L" байт");
        break;
    default:
        break;
    }
}

// The order of the listing's rows: keys sorted by UTF-16 code units, as the listings of the other
// platform are. Below U+D800 a character is one code unit of its own number, so keys made of such
// characters sort as they are, without a UTF-16 copy of each (a trip folder's cache holds
// hundreds of thousands). Keys are unique, so a stable sort gives the one order there is; the
// merge sort takes a tenth of the time of std::sort over the keys of a folder's cache as they
// come, record after record, where std::sort's partitions go bad and it falls back to its heap
// sort.
std::vector<std::size_t> ListingOrder(const std::vector<std::wstring_view>& keys)
{
    std::vector<std::size_t> order(keys.size());
    for (std::size_t n = 0; n < order.size(); ++n)
        order[n] = n;
    const auto belowSurrogate = [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0xD800; };
    const bool belowSurrogates = std::all_of(keys.begin(), keys.end(), [&](std::wstring_view key) {
        return std::all_of(key.begin(), key.end(), belowSurrogate);
    });
    if (belowSurrogates)
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    else
    {
        std::vector<std::u16string> units;
        units.reserve(keys.size());
        for (std::wstring_view key : keys)
            units.push_back(WStringToUtf16(std::wstring(key)));
        std::stable_sort(order.begin(), order.end(),
                         [&units](std::size_t a, std::size_t b) { return units[a] < units[b]; });
    }
    return order;
}

// The HTML listing of entries, their keys given apart for sorting: the table, in a whole page
// when asked.
std::string HtmlListing(const std::wstring& title, std::int32_t parameterCode, bool page,
                        const std::vector<std::wstring_view>& keys,
                        const std::function<VValueView(std::size_t n)>& valueOf)
{
    std::string out;
    if (page)
        Put(out, HtmlPageBegin(title, L"", 1));
    if (parameterCode != 0)
    {
        out += "<h3>";
        Put(out, LookUpParameterTitle(parameterCode));
        out += "</h3>\n";
    }
    Put(out, L"<table><thead><tr><th>Тэг</th><th>Тип<br>данных</th><th>Значение</th></tr></thead>\n\n");
    const std::string cell = WStringToUtf8(HtmlCellBegin(L"left"));
    for (std::size_t n : ListingOrder(keys))
    {
        const VValueView value = valueOf(n);
        out += "<tr><th class=left>";
        PutEscaped(out, keys[n]);
        out += "</th>\n";
        out += cell;
        if (value.type == MULTIDATA_UNDEFINED)
            Put(out, L"&mdash;</td><td>Значение не определено");
        else if (value.type == MULTIDATA_PICTURE)
            out += "VPicture</td><td class=left>";
        else
        {
            Put(out, TypeName(value.type));
            out += "</td><td>";
        }
        PutValueText(out, value, true);
        out += "</td></tr>\n";
    }
    out += "</table>";
    if (page)
        Put(out, HtmlPageEnd());
    return out;
}

// A listing as a file: UTF-8 with its byte order mark and Windows line ends, whole or not at all.
bool SaveListing(const VFileName& fileName, const std::string& text)
{
    return WriteFileAtomically(WStringToUtf8(fileName.GetPath()), "\xEF\xBB\xBF" + ToCrLf(text));
}

// The stand-alone file of the entries of a block (none when the count is 0): the signature, the
// entry count and the entry bytes, written whole or not at all.
bool WriteStandAloneFile(const VFileName& fileName, std::uint32_t count, const VDataBlock& block)
{
    std::string bytes(FILE_SIGNATURE, FILE_SIGNATURE_LENGTH);
    bytes.append(reinterpret_cast<const char*>(&count), sizeof(count));
    if (count != 0)
        bytes.append(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(block.GetDataSize()));
    return WriteFileAtomically(WStringToUtf8(fileName.GetPath()), bytes);
}

// The key of a list item's field after what the key holds already.
void AppendMultiDataKey(std::wstring& key, const std::wstring& prefix, std::uint64_t index, std::wstring_view field)
{
    if (!prefix.empty())
    {
        key += prefix;
        key += L'.';
    }
    // The digits as std::to_wstring writes them, without a string of their own.
    std::array<wchar_t, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
    std::size_t count = 0;
    do
    {
        digits[count++] = static_cast<wchar_t>(L'0' + index % 10);
        index /= 10;
    } while (index != 0);
    while (count != 0)
        key += digits[--count];
    if (!field.empty())
    {
        key += L'.';
        key += field;
    }
}

// Writes the entries as Serialize writes a new store into which they were put in the order of n
// (0 to count - 1), each key once, without building the store; entryAt gives entry n, which may
// refer to buffers that serve until the next is asked for. Each entry is asked for twice.
using VKeyedView = std::pair<std::wstring_view, VValueView>;
bool WriteInStoreOrder(VDataBlock& block, std::int32_t blockType, std::int32_t parameterCode, std::uint64_t count,
                       const std::function<VKeyedView(std::uint64_t n)>& entryAt)
{
    if (count >= std::numeric_limits<std::uint32_t>::max() - 1)
        return false;
    std::vector<std::size_t> hashes;
    hashes.reserve(static_cast<std::size_t>(count));
    // The hash the store's table gives the key as a std::wstring.
    const std::hash<std::wstring_view> hash;
    std::uint64_t size = 0;
    std::uint64_t defined = 0;
    std::int64_t recCount = 0;
    for (std::uint64_t n = 0; n < count; ++n)
    {
        const auto [key, value] = entryAt(n);
        hashes.push_back(hash(key));
        if (value.type != MULTIDATA_UNDEFINED)
        {
            size += TextSize(key) + ValueSize(value);
            ++defined;
        }
        if (key == REC_COUNT_KEY && value.type == MULTIDATA_INT)
            recCount = value.intValue;
    }
    const std::vector<std::uint32_t> order = StoreOrder(hashes);
    return WriteEntries(block, blockType, parameterCode, size, defined, recCount, [&](const VEntryWrite& write) {
        return std::all_of(order.begin(), order.end(), [&](std::uint32_t n) {
            const auto [key, value] = entryAt(n);
            return write(key, value);
        });
    });
}

} // namespace

std::wstring MakeMultiDataKey(const std::wstring& prefix, std::uint64_t index, const std::wstring& field)
{
    std::wstring key;
    MakeMultiDataKey(key, prefix, index, field);
    return key;
}

void MakeMultiDataKey(std::wstring& key, const std::wstring& prefix, std::uint64_t index, std::wstring_view field)
{
    key.clear();
    AppendMultiDataKey(key, prefix, index, field);
}

bool ParseMultiDataKey(const std::wstring& key, std::size_t from, std::uint64_t& index, std::size_t& fieldAt)
{
    std::size_t end = from;
    index = 0;
    bool fits = true;
    while (end < key.size() && key[end] >= L'0' && key[end] <= L'9')
    {
        const std::uint64_t digit = static_cast<std::uint64_t>(key[end] - L'0');
        if (index > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            fits = false;
        index = index * 10 + digit;
        ++end;
    }
    const std::size_t digits = end - from;
    if (!fits || digits == 0 || end >= key.size() || key[end] != L'.' || (digits > 1 && key[from] == L'0'))
        return false;
    fieldAt = end + 1;
    return true;
}

const VMultiDataValue& VMultiData::Find(const std::wstring& key) const
{
    const auto found = entries.find(key);
    return found == entries.end() ? undefined : found->second;
}

std::vector<std::wstring> VMultiData::GetKeys() const
{
    std::vector<std::wstring> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries)
        keys.push_back(entry.first);
    return keys;
}

double VMultiData::GetDouble(const std::wstring& key, double defaultValue) const
{
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_DOUBLE ? value.doubleValue : defaultValue;
}

std::int64_t VMultiData::GetInt(const std::wstring& key, std::int64_t defaultValue) const
{
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_INT ? value.intValue : defaultValue;
}

bool VMultiData::GetBool(const std::wstring& key, bool defaultValue) const
{
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_INT ? value.intValue != 0 : defaultValue;
}

std::wstring VMultiData::GetString(const std::wstring& key, const std::wstring& defaultValue) const
{
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_STRING ? value.text : defaultValue;
}

const VSpeeds& VMultiData::GetSpeeds(const std::wstring& key) const
{
    static const VSpeeds empty;
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_SPEEDS ? value.speeds : empty;
}

const VTime& VMultiData::GetTime(const std::wstring& key) const
{
    static const VTime empty;
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_TIME ? value.time : empty;
}

const VWayCoord& VMultiData::GetWayCoord(const std::wstring& key) const
{
    static const VWayCoord empty;
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_WAY_COORD ? value.wayCoord : empty;
}

const VPicture& VMultiData::GetPicture(const std::wstring& key) const
{
    static const VPicture empty;
    const VMultiDataValue& value = Find(key);
    return value.type == MULTIDATA_PICTURE ? value.picture : empty;
}

std::int64_t VMultiData::GetRecCount() const
{
    return Find(REC_COUNT_KEY).intValue;
}

VMultiDataValue& VMultiData::Slot(const std::wstring& key, std::int32_t type)
{
    // Only the member of a value's type is ever set, so a key set again clears that member
    // alone instead of building a whole fresh value.
    VMultiDataValue& value = entries.try_emplace(key).first->second;
    ClearMember(value);
    value.type = type;
    return value;
}

void VMultiData::SetDouble(const std::wstring& key, double value)
{
    Slot(key, MULTIDATA_DOUBLE).doubleValue = value;
}

void VMultiData::SetInt(const std::wstring& key, std::int64_t value)
{
    Slot(key, MULTIDATA_INT).intValue = value;
}

void VMultiData::SetBool(const std::wstring& key, bool value)
{
    SetInt(key, value ? 1 : 0);
}

void VMultiData::SetString(const std::wstring& key, const std::wstring& value)
{
    Slot(key, MULTIDATA_STRING).text = value;
}

void VMultiData::SetSpeeds(const std::wstring& key, const VSpeeds& value)
{
    Slot(key, MULTIDATA_SPEEDS).speeds = value;
}

void VMultiData::SetTime(const std::wstring& key, const VTime& value)
{
    Slot(key, MULTIDATA_TIME).time = value;
}

void VMultiData::SetWayCoord(const std::wstring& key, const VWayCoord& value)
{
    Slot(key, MULTIDATA_WAY_COORD).wayCoord = value;
}

void VMultiData::AddIndexed(std::uint64_t index, const VMultiData& other)
{
    const std::wstring prefix = std::to_wstring(index);
    for (const auto& [key, value] : other.entries)
        entries.emplace(key.empty() ? prefix : prefix + L"." + key, value);
}

VMultiData VMultiData::GetIndexed(std::uint64_t index) const
{
    const std::wstring prefix = std::to_wstring(index) + L".";
    VMultiData result;
    for (const auto& [key, value] : entries)
    {
        if (key.compare(0, prefix.size(), prefix) == 0)
            result.entries.emplace(key.substr(prefix.size()), value);
    }
    return result;
}

std::map<std::uint64_t, VMultiData> VMultiData::SplitIndexed(const std::wstring& prefix) const
{
    const std::wstring head = prefix.empty() ? std::wstring() : prefix + L".";
    std::map<std::uint64_t, VMultiData> items;
    for (const auto& [key, value] : entries)
    {
        std::uint64_t index = 0;
        std::size_t fieldAt = 0;
        if (key.compare(0, head.size(), head) == 0 && ParseMultiDataKey(key, head.size(), index, fieldAt))
            items[index].entries.emplace(key.substr(fieldAt), value);
    }
    return items;
}

std::uint64_t VMultiData::DefinedCount() const
{
    return static_cast<std::uint64_t>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.second.type != MULTIDATA_UNDEFINED;
    }));
}

bool VMultiData::HasDefined() const
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const auto& entry) { return entry.second.type != MULTIDATA_UNDEFINED; });
}

bool VMultiData::Serialize(VDataBlock& block, std::int32_t blockType, std::int32_t parameterCode) const
{
    // An undefined value has no tag of its own; writing its key alone would make the reader take
    // the next key for its value, so such entries are not written at all.
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    for (const auto& [key, value] : entries)
    {
        if (value.type != MULTIDATA_UNDEFINED)
        {
            size += TextSize(key) + ValueSize(View(value));
            ++count;
        }
    }
    return WriteEntries(block, blockType, parameterCode, size, count, GetRecCount(), [this](const VEntryWrite& write) {
        return std::all_of(entries.begin(), entries.end(),
                           [&write](const auto& entry) { return write(entry.first, View(entry.second)); });
    });
}

bool VMultiData::SerializeEntries(VDataBlock& block, std::int32_t blockType, std::int32_t parameterCode,
                                  std::uint64_t count, const VEntrySource& source)
{
    std::wstring key;
    VMultiDataValue value;
    return WriteInStoreOrder(block, blockType, parameterCode, count, [&](std::uint64_t n) {
        source(n, key, value);
        return VKeyedView{key, View(value)};
    });
}

bool VMultiData::SaveEntries(VBaseDataFile& file, std::int32_t blockType, std::uint64_t count,
                             const VEntrySource& source)
{
    if (count == 0)
        return VMultiData().Save(file, blockType);
    VDataBlock block;
    return file.IsOpen() && SerializeEntries(block, blockType, 0, count, source) && block.Save(file);
}

bool VMultiData::VisitEntries(VDataBlock& block, const VEntryVisitor& visit)
{
    std::uint64_t offset = 0;
    std::wstring key;
    VMultiDataValue value;
    for (std::uint64_t i = 0; i < block.GetRecordCount(); ++i)
    {
        // The value is reused: only the member of the last type read can differ from its default.
        ClearMember(value);
        std::uint32_t tag = 0;
        if (!ReadKey(block, key, offset) || !block.ReadValue(tag, offset) || !ReadValue(block, tag, value, offset))
            return false;
        visit(key, value);
    }
    // Bytes past the counted entries are entries the count leaves out: the block is damaged. A
    // store of no entries keeps the placeholder byte of a block that cannot be empty.
    return block.GetRecordCount() == 0 || offset == block.GetDataSize();
}

bool VMultiData::Deserialize(VDataBlock& block)
{
    entries.clear();
    // A key stored twice keeps its first value.
    return VisitEntries(block, [this](std::wstring& key, VMultiDataValue& value) {
        entries.try_emplace(std::move(key), std::move(value));
    });
}

bool VMultiData::Save(VBaseDataFile& file, std::int32_t blockType) const
{
    if (!file.IsOpen())
        return false;
    if (!HasDefined())
    {
        // An empty list has no block: the earlier one goes, and the store is saved.
        try
        {
            const std::int64_t earlier = file.FindBlock(static_cast<std::uint32_t>(blockType), 0);
            if (earlier >= 0)
                file.DeleteBlock(static_cast<std::uint64_t>(earlier));
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            return false;
        }
        return true;
    }
    VDataBlock block;
    return Serialize(block, blockType, 0) && block.Save(file);
}

bool VMultiData::Load(VBaseDataFile& file, std::int32_t blockType)
{
    VDataBlock block;
    if (!block.Load(file, blockType, false))
        return false;
    const bool ok = Deserialize(block);
    block.Clear();
    VDataBlock::Release(file, blockType);
    return ok;
}

bool VMultiData::SaveFile(const VFileName& fileName) const
{
    const std::uint32_t count = static_cast<std::uint32_t>(DefinedCount());
    VDataBlock block;
    if (count != 0 && !Serialize(block, 0, 0))
        return false;
    return WriteStandAloneFile(fileName, count, block);
}

namespace
{

// The entry bytes of a stand-alone file and the entry count it announces; the block stays empty
// when the file ends right after its count. False for a missing or foreign file.
bool ReadFileEntries(const VFileName& fileName, VDataBlock& block, std::uint32_t& count)
{
    std::ifstream in(WStringToUtf8(fileName.GetPath()), std::ios::binary);
    if (!in)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < FILE_SIGNATURE_LENGTH + sizeof(std::uint32_t) ||
        bytes.compare(0, FILE_SIGNATURE_LENGTH, FILE_SIGNATURE) != 0)
        return false;
    std::memcpy(&count, bytes.data() + FILE_SIGNATURE_LENGTH, sizeof(count));
    const std::size_t dataOffset = FILE_SIGNATURE_LENGTH + sizeof(count);
    const std::size_t dataSize = bytes.size() - dataOffset;
    if (dataSize == 0)
        return true;
    if (!block.Create(0, ELEMENT_USER_DEFINED, dataSize, count, 0, 0, false, false))
        return false;
    std::memcpy(block.GetData(), bytes.data() + dataOffset, dataSize);
    return true;
}

} // namespace

bool VMultiData::LoadFile(const VFileName& fileName)
{
    VDataBlock block;
    std::uint32_t count = 0;
    if (!ReadFileEntries(fileName, block, count))
        return false;
    if (block.GetDataSize() == 0)
    {
        // No entry bytes: an empty store, or a file cut off right after its count.
        entries.clear();
        return count == 0;
    }
    return Deserialize(block);
}

bool VMultiData::VisitFile(const VFileName& fileName, const VEntryVisitor& visit)
{
    VDataBlock block;
    std::uint32_t count = 0;
    if (!ReadFileEntries(fileName, block, count))
        return false;
    return block.GetDataSize() == 0 ? count == 0 : VisitEntries(block, visit);
}

std::wstring VMultiData::HtmlEscape(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text)
    {
        if (c == L'<')
            escaped += L"&lt;";
        else if (c == L'>')
            escaped += L"&gt;";
        else
            escaped += c;
    }
    return escaped;
}

std::string VMultiData::Dump(const std::wstring& title, std::int32_t parameterCode, int form, bool page) const
{
    if (form == DUMP_HTML)
    {
        using VEntry = std::pair<const std::wstring, VMultiDataValue>;
        std::vector<const VEntry*> listed;
        std::vector<std::wstring_view> keys;
        listed.reserve(entries.size());
        keys.reserve(entries.size());
        for (const auto& entry : entries)
        {
            listed.push_back(&entry);
            keys.push_back(entry.first);
        }
        return HtmlListing(title, parameterCode, page, keys,
                           [&listed](std::size_t n) { return View(listed[n]->second); });
    }
    std::string out;
    if (form == DUMP_TEXT)
    {
        const std::wstring separator = GetListSeparator();
        for (const std::wstring_view heading : {L"Тэг", L"Тип данных", L"Значение"})
        {
            Put(out, heading);
            Put(out, separator);
        }
        out += "\n";
        for (const auto& [key, value] : entries)
        {
            Put(out, key);
            Put(out, separator);
            if (value.type == MULTIDATA_UNDEFINED)
            {
                Put(out, separator);
                Put(out, separator);
                Put(out, L"Значение не определено");
            }
            else
            {
                Put(out, TypeName(value.type));
                Put(out, separator);
                PutValueText(out, View(value), false);
            }
            out += "\n";
        }
    }
    return out;
}

bool VMultiData::SaveHtml(const VFileName& fileName, const std::wstring& title, std::int32_t parameterCode,
                          int form) const
{
    return SaveListing(fileName, Dump(title, parameterCode, form, true));
}

void VMultiDataEntries::Reserve(std::size_t count, std::size_t keyCharacters)
{
    entries.reserve(count);
    keys.reserve(keyCharacters);
}

void VMultiDataEntries::AddKey(std::wstring_view key)
{
    entries.push_back({keys.size(), key.size(), {}});
    keys += key;
}

void VMultiDataEntries::AddKey(std::uint64_t index, std::wstring_view field)
{
    static const std::wstring NO_PREFIX;
    const std::size_t at = keys.size();
    AppendMultiDataKey(keys, NO_PREFIX, index, field);
    entries.push_back({at, keys.size() - at, {}});
}

void VMultiDataEntries::Set(std::int64_t value)
{
    entries.back().value = value;
}

void VMultiDataEntries::Set(const std::wstring& text)
{
    entries.back().value = &text;
}

void VMultiDataEntries::Set(const VTime& time)
{
    entries.back().value = &time;
}

void VMultiDataEntries::Set(const VWayCoord& coord)
{
    entries.back().value = coord;
}

VMultiDataValueView VMultiDataEntries::View(const VValue& value)
{
    VValueView view;
    if (const auto* number = std::get_if<std::int64_t>(&value))
    {
        view.type = MULTIDATA_INT;
        view.intValue = *number;
    }
    else if (const auto* text = std::get_if<const std::wstring*>(&value))
    {
        view.type = MULTIDATA_STRING;
        view.text = *text;
    }
    else if (const auto* time = std::get_if<const VTime*>(&value))
    {
        view.type = MULTIDATA_TIME;
        view.time = *time;
    }
    else if (const auto* coord = std::get_if<VWayCoord>(&value))
    {
        view.type = MULTIDATA_WAY_COORD;
        view.wayCoord = coord;
    }
    return view;
}

bool VMultiDataEntries::SaveFile(const VFileName& fileName) const
{
    const bool empty = std::all_of(entries.begin(), entries.end(), [](const VEntry& entry) {
        return std::holds_alternative<std::monostate>(entry.value);
    });
    VDataBlock block;
    if (!empty && !WriteInStoreOrder(block, 0, 0, entries.size(), [this](std::uint64_t n) {
            return VKeyedView{Key(entries[n]), View(entries[n].value)};
        }))
        return false;
    return WriteStandAloneFile(fileName, empty ? 0 : static_cast<std::uint32_t>(block.GetRecordCount()), block);
}

bool VMultiDataEntries::SaveHtml(const VFileName& fileName, const std::wstring& title, std::int32_t parameterCode) const
{
    std::vector<std::wstring_view> listed;
    listed.reserve(entries.size());
    for (const VEntry& entry : entries)
        listed.push_back(Key(entry));
    return SaveListing(fileName, HtmlListing(title, parameterCode, true, listed,
                                             [this](std::size_t n) { return View(entries[n].value); }));
}
