#pragma once

#include "baselib/time/timelib.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/datafile/picture.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class VBaseDataFile;
class VDataBlock;
class VFileName;
struct VMultiDataValueView;

enum VMultiDataType : std::int32_t
{
    MULTIDATA_UNDEFINED = 0,
    MULTIDATA_DOUBLE = 1,
    MULTIDATA_INT = 2,
    MULTIDATA_STRING = 3,
    MULTIDATA_SPEEDS = 4,
    MULTIDATA_TIME = 5,
    MULTIDATA_WAY_COORD = 6,
    MULTIDATA_PICTURE = 7
};

// One typed value of a key/value store; only the slot of its type is meaningful.
struct VMultiDataValue
{
    std::int32_t type = MULTIDATA_UNDEFINED;
    double doubleValue = 0;
    std::int64_t intValue = 0;
    std::wstring text;
    VWayCoord wayCoord;
    VSpeeds speeds;
    VTime time;
    VPicture picture;
};

// The key of a list item's field: "prefix.index.field", without the parts that are empty.
std::wstring MakeMultiDataKey(const std::wstring& prefix, std::uint64_t index, const std::wstring& field);
// The same into a buffer, which keeps its memory from key to key.
void MakeMultiDataKey(std::wstring& key, const std::wstring& prefix, std::uint64_t index, std::wstring_view field);
// Reads back the index of such a key from the position from, just after "prefix.": the index as
// std::to_wstring writes it (no leading zero, within 64 bits) and a point; fieldAt is where the
// field begins. False for a key that has no such index there.
bool ParseMultiDataKey(const std::wstring& key, std::size_t from, std::uint64_t& index, std::size_t& fieldAt);

// The tagged key/value store of trip data files and stand-alone "MultiData000" files. Each entry
// is a text key with a typed value; list items are groups of entries whose keys share a prefix,
// and the list length is kept under "recCount". Reports through bool results.
class VMultiData
{
public:
    // Form of Dump.
    enum VDumpForm : int
    {
        DUMP_TEXT = 1,
        DUMP_HTML = 2
    };

    void Clear() { entries.clear(); }
    std::uint64_t GetCount() const { return entries.size(); }
    bool Has(const std::wstring& key) const { return entries.count(key) != 0; }
    const VMultiDataValue& Find(const std::wstring& key) const;
    // Every key once, in no particular order.
    std::vector<std::wstring> GetKeys() const;

    double GetDouble(const std::wstring& key, double defaultValue) const;
    std::int64_t GetInt(const std::wstring& key, std::int64_t defaultValue) const;
    bool GetBool(const std::wstring& key, bool defaultValue) const;
    std::wstring GetString(const std::wstring& key, const std::wstring& defaultValue) const;
    const VSpeeds& GetSpeeds(const std::wstring& key) const;
    const VTime& GetTime(const std::wstring& key) const;
    const VWayCoord& GetWayCoord(const std::wstring& key) const;
    const VPicture& GetPicture(const std::wstring& key) const;
    std::int64_t GetRecCount() const;

    void SetDouble(const std::wstring& key, double value);
    void SetInt(const std::wstring& key, std::int64_t value);
    void SetBool(const std::wstring& key, bool value);
    void SetString(const std::wstring& key, const std::wstring& value);
    void SetSpeeds(const std::wstring& key, const VSpeeds& value);
    void SetTime(const std::wstring& key, const VTime& value);
    void SetWayCoord(const std::wstring& key, const VWayCoord& value);
    // A value of any type, kept as it is given.
    void Set(const std::wstring& key, const VMultiDataValue& value) { entries.insert_or_assign(key, value); }
    void SetRecCount(std::int64_t count) { SetInt(L"recCount", count); }

    // Copies every entry of the other store under "index.key" (an existing key keeps its value).
    void AddIndexed(std::uint64_t index, const VMultiData& other);
    // The entries whose keys begin with "index.", with that beginning removed.
    VMultiData GetIndexed(std::uint64_t index) const;
    // Every list item at once, in one pass over the store: the entries whose keys are
    // MakeMultiDataKey(prefix, index, field), grouped by index and keyed by field. With an empty
    // prefix each group is what GetIndexed gives for its index; a list rebuilt item by item with
    // GetIndexed reads the whole store once per item.
    std::map<std::uint64_t, VMultiData> SplitIndexed(const std::wstring& prefix = std::wstring()) const;

    // Reads the entries of a block one by one in stored order, without keeping them: the visitor
    // gets each key and value and may take them over. A value's members other than those of its
    // type hold their defaults. False when the block cannot be read to its end.
    using VEntryVisitor = std::function<void(std::wstring& key, VMultiDataValue& value)>;
    static bool VisitEntries(VDataBlock& block, const VEntryVisitor& visit);

    // Entries of undefined type have no stored form and are left out.
    bool Serialize(VDataBlock& block, std::int32_t blockType, std::int32_t parameterCode) const;
    // Entries held outside a store, written as Serialize writes a new store into which they were
    // put in the order of n, each key once: the same bytes, without building the store. The
    // source fills the key and value of entry n (0 to count - 1) into the buffers it is given; it
    // is asked twice for each entry and must answer the same.
    using VEntrySource = std::function<void(std::uint64_t n, std::wstring& key, VMultiDataValue& value)>;
    static bool SerializeEntries(VDataBlock& block, std::int32_t blockType, std::int32_t parameterCode,
                                 std::uint64_t count, const VEntrySource& source);
    // The same in place of the first block of the type, as Save; no entries remove that block.
    static bool SaveEntries(VBaseDataFile& file, std::int32_t blockType, std::uint64_t count,
                            const VEntrySource& source);
    // Replaces the entries by those of the block; false when the block cannot be read to its end
    // (the entries read so far stay).
    bool Deserialize(VDataBlock& block);
    // Writes the store in place of the first block of the type. An empty store removes that block.
    bool Save(VBaseDataFile& file, std::int32_t blockType) const;
    bool Load(VBaseDataFile& file, std::int32_t blockType);
    // The stand-alone file, written whole or not at all.
    bool SaveFile(const VFileName& fileName) const;
    bool LoadFile(const VFileName& fileName);
    // Reads the entries of a stand-alone file as VisitEntries reads a block, without keeping them;
    // false where LoadFile fails.
    static bool VisitFile(const VFileName& fileName, const VEntryVisitor& visit);

    // The table of entries as UTF-8 text (DUMP_TEXT or DUMP_HTML); with page a whole HTML page.
    std::string Dump(const std::wstring& title, std::int32_t parameterCode, int form, bool page) const;
    bool SaveHtml(const VFileName& fileName, const std::wstring& title, std::int32_t parameterCode, int form) const;
    static std::wstring HtmlEscape(const std::wstring& text);

    // Key trees of settings files (INI) and control messages (JSON, XML), flattened into text
    // entries under path keys: levels (an INI section and its keys) joined by "/", repeated names
    // numbered "#0", "#1" ... in document order with their number under the parent's path + "/" +
    // name + "<recCount>", an element's attributes after ".". Values made only of blanks are not
    // stored. The store is emptied first and "<formatImported>" set to "ini", "json" or "xml"; a
    // text that does not parse, or is above its limit in bytes as UTF-8 (SETTINGS_FILE_LIMIT for
    // INI, KEY_TREE_LIMIT for the others), leaves "<errorMessage>" beside it and gives false. A
    // leading byte order mark is dropped. The two control entries are never taken from the text.
    static constexpr std::size_t KEY_TREE_LIMIT = 4096;
    static constexpr std::size_t SETTINGS_FILE_LIMIT = 1 << 20;
    // Keys before the first section are stored by their names alone.
    bool ImportIni(const std::wstring& text);
    bool ImportJson(const std::wstring& text);
    // The wide text's own characters are read; its declaration, if any, names no encoding then.
    bool ImportXml(const std::wstring& text);
    // XML as bytes in the encoding its declaration names (UTF-8 without one). No DTD is accepted
    // and no entity or other file is ever loaded.
    bool ImportXmlBytes(const std::string& bytes);
    // The flattening step over one node of a parsed tree, recursive; with attributes true the
    // children are the attributes of the element the prefix names.
    void AddKeyTree(const std::string& prefix, bool attributes, const boost::property_tree::ptree& node);
    // Typed reads of a text entry: false and the default in value (when given) for a key that is
    // missing or holds no text; otherwise true and, when value is given, the text read as a
    // number ("12a" 12, "x" 0), as a numeric bool ("1" true, anything else false) or as it is.
    bool Read(const std::wstring& key, int* value, int defaultValue) const;
    bool Read(const std::wstring& key, bool* value, bool defaultValue) const;
    bool Read(const std::wstring& key, std::wstring* value, const std::wstring& defaultValue) const;

private:
    // Empties the store, names the format and checks the size; false (with the message) when too big.
    bool BeginKeyTree(const std::string& bytes, const wchar_t* format, std::size_t limit);
    // The text parsed by one of Boost.PropertyTree's readers (false with its error text), then
    // flattened as the readers above say.
    using VTreeParser = bool (*)(const std::string& bytes, boost::property_tree::ptree& tree, std::wstring& error);
    bool ImportPropertyTree(const std::wstring& text, const wchar_t* format, std::size_t limit, VTreeParser parse);
    bool ImportXmlText(std::string bytes, const char* forcedEncoding);
    std::uint64_t DefinedCount() const;
    bool HasDefined() const;
    VMultiDataValue& Slot(const std::wstring& key, std::int32_t type);

    VMultiDataValue undefined;
    std::unordered_map<std::wstring, VMultiDataValue> entries;
};

// Entries written as VMultiData::SaveFile and SaveHtml write a new store into which they were put
// in the order they are added, without building the store (a trip folder's cache holds hundreds of
// thousands): each key is built once into one buffer and serves both files, and texts and times
// are referred to where they are kept, so those must stay unchanged until the files are written.
// Each key is added once; an entry whose value is not set is of undefined type.
class VMultiDataEntries
{
public:
    void Reserve(std::size_t count, std::size_t keyCharacters);
    // A new entry under the key, or under MakeMultiDataKey(L"", index, field) built in place.
    void AddKey(std::wstring_view key);
    void AddKey(std::uint64_t index, std::wstring_view field);
    // The value of the entry added last.
    void Set(std::int64_t value);
    void Set(const std::wstring& text);
    void Set(const VTime& time);
    void Set(const VWayCoord& coord);
    // A text or time is referred to: one that ends with the call cannot be.
    void Set(std::wstring&&) = delete;
    void Set(VTime&&) = delete;

    std::size_t GetCount() const { return entries.size(); }
    // Both written whole or not at all.
    bool SaveFile(const VFileName& fileName) const;
    bool SaveHtml(const VFileName& fileName, const std::wstring& title, std::int32_t parameterCode) const;

private:
    using VValue = std::variant<std::monostate, std::int64_t, const std::wstring*, const VTime*, VWayCoord>;
    struct VEntry
    {
        std::size_t keyAt = 0;
        std::size_t keyLength = 0;
        VValue value;
    };
    std::wstring_view Key(const VEntry& entry) const
    {
        return std::wstring_view(keys).substr(entry.keyAt, entry.keyLength);
    }
    static VMultiDataValueView View(const VValue& value);

    std::wstring keys;
    std::vector<VEntry> entries;
};
