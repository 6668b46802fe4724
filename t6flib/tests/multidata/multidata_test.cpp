/*
 * Checks VMultiData, a store of typed values by text key, in each form it takes: in memory, as a
 * block of a data file, as a stand-alone file and as an HTML or text listing. Most tests fill a
 * store, write it and read it back, while others build the bytes by hand to fix the layout or to
 * feed in data the store would not write itself. The writers that work from single entries,
 * SerializeEntries, SaveEntries and VMultiDataEntries, are held to the exact bytes that a filled
 * store gives. Listings are compared as text, including the order of their keys.
 */
#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/parametertitles.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The byte helpers spell out the stored layout apart from the library's writer, so an error made
// alike in writing and reading still shows up. They copy integers as they lie in memory, so the
// layout they give is that of a little-endian machine.
class MultiDataTest : public VTestFolder
{
protected:
    // A store with a value of every settable type.
    static VMultiData Sample()
    {
        // Six entries, the number that the tests below count on; those that add a picture or a
        // record count expect seven. The milliseconds of the time are not set and are expected to
        // read back as 000.
        VMultiData store;
        store.SetDouble(L"d", 2.5);
        store.SetInt(L"i", -7);
        store.SetString(L"s", L"Текст <b>");
        store.SetSpeeds(L"v", VSpeeds(140, 90, 80));
        VTime time;
        time.year = 2024, time.month = 3, time.day = 2, time.hour = 1, time.minute = 2, time.second = 3;
        store.SetTime(L"t", time);
        store.SetWayCoord(L"w", VWayCoord(12, 345.6f));
        return store;
    }

    // Bytes of entries written by hand: the key as tagged text, then a tag and its value bytes.
    static std::string Key(const std::string& key)
    {
        // The head is a tag and a length of four bytes each, and no zero ends the text. The length
        // counts UTF-8 bytes, not letters. Key("k") is 9 bytes: 13 AE EC AB, 01 00 00 00, 6B. A
        // text value has the same form as a key, so this helper also serves for values.
        const std::uint32_t head[] = {0xABECAE13, static_cast<std::uint32_t>(key.size())};
        return std::string(reinterpret_cast<const char*>(head), 8) + key;
    }
    static std::string Entry(const std::string& key, std::uint32_t tag, const std::string& value)
    {
        // An entry with a one-letter key and an integer takes 21 bytes: 9 for the key, 4 for the
        // tag and 8 for the value.
        return Key(key) + std::string(reinterpret_cast<const char*>(&tag), 4) + value;
    }

    static void Fill(VDataBlock& block, const std::string& bytes, std::uint64_t count)
    {
        // The count is passed in apart from the bytes, so a test can state more or fewer entries
        // than the data holds. The function returns void because ASSERT_TRUE can be used just in
        // such functions.
        ASSERT_TRUE(block.Create(50, ELEMENT_USER_DEFINED, bytes.size(), count, 0, 0, true, false));
        std::memcpy(block.GetData(), bytes.data(), bytes.size());
    }

    static std::string Int64(std::int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }
};

} // namespace

// A getter gives its default when the key is missing and also when the entry has another type;
// nothing is converted between integer, real and text. Getters without a default return an empty
// value of their type instead. Keys are case-sensitive.
TEST_F(MultiDataTest, TypedLookups)
{
    VMultiData store = Sample();
    EXPECT_EQ(store.GetCount(), 6u);
    EXPECT_TRUE(store.Has(L"d"));
    EXPECT_FALSE(store.Has(L"D"));
    EXPECT_EQ(store.GetInt(L"d", 11), 11) << "a double is no integer";
    EXPECT_DOUBLE_EQ(store.GetDouble(L"d", 0), 2.5);
    EXPECT_EQ(store.GetString(L"i", L"def"), L"def");
    EXPECT_EQ(store.GetRecCount(), 0);
    EXPECT_EQ(store.Find(L"missing").type, MULTIDATA_UNDEFINED);
    EXPECT_FALSE(store.GetSpeeds(L"missing").IsDefined());
    EXPECT_TRUE(store.GetTime(L"d").IsEmpty());
    // A flag has no type of its own: it is kept as the integer 1 or 0, so GetInt can read it.
    store.SetBool(L"flag", true);
    EXPECT_EQ(store.GetInt(L"flag", 0), 1);
    EXPECT_TRUE(store.GetBool(L"flag", false));
    // Setting a key again may change its type. "d" is text from here on, so GetDouble falls back
    // to its default.
    store.SetString(L"d", L"now text");
    EXPECT_DOUBLE_EQ(store.GetDouble(L"d", -1), -1);
    store.SetRecCount(4);
    EXPECT_EQ(store.GetRecCount(), 4);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0u);
}

// An indexed key is prefix, index and field joined by points, and an empty part takes its point
// with it. GetIndexed, AddIndexed and SplitIndexed build on this form to keep a list of items in
// one flat store.
TEST_F(MultiDataTest, KeysAndIndexedItems)
{
    EXPECT_EQ(MakeMultiDataKey(L"ovr", 3, L"km"), L"ovr.3.km");
    EXPECT_EQ(MakeMultiDataKey(L"", 3, L"km"), L"3.km");
    EXPECT_EQ(MakeMultiDataKey(L"", 0, L""), L"0");
    EXPECT_EQ(MakeMultiDataKey(L"a", 12, L""), L"a.12");
    std::wstring key = L"a long key left from before";
    // This form writes into a string the caller can use again, so the old, longer text must be
    // gone completely. The index is the largest 64-bit number, which has 20 digits.
    MakeMultiDataKey(key, L"", 18446744073709551615u, L"m");
    EXPECT_EQ(key, L"18446744073709551615.m");
    MakeMultiDataKey(key, L"p", 10, L"");
    EXPECT_EQ(key, L"p.10");

    VMultiData store;
    store.SetInt(L"1.km", 5);
    store.SetInt(L"10.km", 6);
    store.SetInt(L"1", 7);
    // Just "1.km" belongs to item 1, and it arrives under the key "km". "10.km" merely begins with
    // the same digit, and "1" has no point after the index.
    const VMultiData item = store.GetIndexed(1);
    ASSERT_EQ(item.GetCount(), 1u);
    EXPECT_EQ(item.GetInt(L"km", 0), 5);

    VMultiData list;
    list.SetInt(L"2.km", 99);
    VMultiData other;
    other.SetInt(L"km", 1);
    other.SetInt(L"m", 2);
    other.SetInt(L"", 3);
    // "m" becomes "2.m", and the empty key becomes plain "2", since an empty field leaves out the
    // point.
    list.AddIndexed(2, other);
    EXPECT_EQ(list.GetInt(L"2.km", 0), 99) << "an existing key keeps its value";
    EXPECT_EQ(list.GetInt(L"2.m", 0), 2);
    EXPECT_EQ(list.GetInt(L"2", 0), 3);
}

TEST_F(MultiDataTest, SplitIndexedGroupsEveryItemInOnePass)
{
    // Keys of a list of items, and keys that belong to no item: no point after the index, a
    // leading zero, an index beyond 64 bits, another prefix.
    const std::wstring keys[] = {L"0.km",     L"1.km", L"1.m", L"10.km", L"1.",     L"18446744073709551615.a",
                                 L"1",        L"01.km", L"x.1.km", L"18446744073709551616.a", L".km", L"recCount"};
    // Each value is the position of its key in the list above, so a value found later tells which
    // key it came from.
    VMultiData store;
    for (std::size_t i = 0; i < std::size(keys); ++i)
        store.SetInt(keys[i], static_cast<std::int64_t>(i));
    const auto items = store.SplitIndexed();
    std::vector<std::uint64_t> indexes;
    for (const auto& [index, item] : items)
    {
        indexes.push_back(index);
        // Comparing two listings checks keys, types and values in one step. The listing sorts its
        // keys, so the order in which the two stores were filled plays no part.
        EXPECT_EQ(item.Dump(L"", 0, VMultiData::DUMP_HTML, false),
                  store.GetIndexed(index).Dump(L"", 0, VMultiData::DUMP_HTML, false))
            << "the group of " << index << " is what GetIndexed gives";
    }
    // The indexes come in ascending numeric order, with 10 after 1. The last is the largest number
    // that fits 64 bits; the key with a number one higher is left out and does not wrap round to
    // 0.
    EXPECT_EQ(indexes, (std::vector<std::uint64_t>{0, 1, 10, 18446744073709551615ull}));
    // "1.km", "1.m" and "1.", the last of which stands at position 4 of the list, hence the value
    // 4 below.
    EXPECT_EQ(items.at(1).GetCount(), 3u);
    EXPECT_EQ(items.at(1).GetInt(L"", -1), 4) << "\"1.\" is the item's field with the empty name";

    // A prefixed list: the inverse of MakeMultiDataKey.
    VMultiData prefixed;
    for (std::uint64_t index : {3u, 12u})
    {
        prefixed.SetInt(MakeMultiDataKey(L"ovr", index, L"km"), static_cast<std::int64_t>(index));
        prefixed.SetString(MakeMultiDataKey(L"ovr", index, L"name"), L"№" + std::to_wstring(index));
    }
    // Four keys that must stay out of the groups: no point after the prefix, a field where the
    // index belongs, no prefix at all, and a name instead of an index.
    prefixed.SetInt(L"ovr3.km", 0);
    prefixed.SetInt(L"ovr.x.km", 0);
    prefixed.SetInt(L"3.km", 0);
    prefixed.SetInt(L"ovr.recCount", 2);
    const auto overs = prefixed.SplitIndexed(L"ovr");
    ASSERT_EQ(overs.size(), 2u);
    EXPECT_EQ(overs.at(3).GetCount(), 2u);
    EXPECT_EQ(overs.at(12).GetInt(L"km", 0), 12);
    EXPECT_EQ(overs.at(12).GetString(L"name", L""), L"№12");
    EXPECT_TRUE(VMultiData().SplitIndexed().empty());
}

// Saves a store as a block of type 120, checks the header and reads the entries back. Entries
// differ in length, so the record size is 0 and the record count is the number of entries. The
// extra value is the store's own record count, or 1 when none is set.
TEST_F(MultiDataTest, BlockFormRoundTrip)
{
    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    const VMultiData store = Sample();
    ASSERT_TRUE(store.Save(file, 120));
    ASSERT_EQ(file.GetBlockCount(), 1u);
    const VBlockHeader header = file.GetBlockInfo(0)->headerCopy;
    EXPECT_EQ(header.recordCount, 6u);
    EXPECT_EQ(header.recordSize, 0u);
    EXPECT_EQ(header.extraValue, 1u);
    EXPECT_EQ(header.parameterCode, 0);
    EXPECT_TRUE(header.flags & BLOCK_FLAG_EXTRA_VALUE);
    EXPECT_TRUE(header.flags & BLOCK_FLAG_PACKED) << "packed unless the debug switch says otherwise";
    EXPECT_FALSE(header.flags & BLOCK_FLAG_ELEMENT_TYPE);

    VMultiData read;
    ASSERT_TRUE(read.Load(file, 120));
    ASSERT_EQ(read.GetCount(), 6u);
    EXPECT_DOUBLE_EQ(read.GetDouble(L"d", 0), 2.5);
    EXPECT_EQ(read.GetInt(L"i", 0), -7);
    EXPECT_EQ(read.GetString(L"s", L""), L"Текст <b>");
    EXPECT_TRUE(read.GetSpeeds(L"v") == VSpeeds(140, 90, 80));
    EXPECT_EQ(read.GetTime(L"t").ToString(3), "2024-03-02 01:02:03.000");
    EXPECT_TRUE(read.GetWayCoord(L"w") == VWayCoord(12, 345.6f));

    VMultiData list = store;
    list.SetRecCount(5);
    // Saving under the same type replaces the block, so the file still has one. SetRecCount adds
    // an entry of its own: the header now counts 7 records and carries 5 as its extra value.
    ASSERT_TRUE(list.Save(file, 120));
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.extraValue, 5u);
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.recordCount, 7u);

    EXPECT_FALSE(read.Load(file, 121));
}

TEST_F(MultiDataTest, UnpackedStoreAtAnOddOffset)
{
    // Stores are read in place from the mapped file when unpacked: here the store's header and
    // its values lie at odd offsets (after a block of 3 bytes, behind keys of odd length).
    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    VDataBlock odd;
    // Neither flag at the end asks for packing, so the data takes exactly 3 bytes in the file and
    // pushes the next block to an odd offset. The check after AddBlock confirms this, as the test
    // would prove nothing at an even one.
    ASSERT_TRUE(odd.Create(1, ELEMENT_UNSIGNED_CHAR, 3, 3, 1, 0, false, false));
    std::memcpy(odd.GetData(), "abc", 3);
    ASSERT_TRUE(odd.Save(file));

    VPicture picture;
    picture.name = L"снимок";
    picture.frameIndex = 77;
    picture.time.year = 2020, picture.time.month = 2, picture.time.day = 29, picture.time.millisecond = 5;
    picture.image = {5, 6, 7};
    VDataBlock pictureBlock;
    ASSERT_TRUE(pictureBlock.Create(1, ELEMENT_USER_DEFINED, TaggedPictureSize(picture), 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    // WriteTaggedPicture moves the offset on by what it writes. Starting from 0, the offset is
    // afterwards the number of picture bytes, and it is used as that length below.
    ASSERT_TRUE(WriteTaggedPicture(pictureBlock, picture, offset));
    VDataBlock serialized;
    ASSERT_TRUE(Sample().Serialize(serialized, 120, 0));
    const std::string bytes = std::string(reinterpret_cast<const char*>(serialized.GetData()), serialized.GetDataSize()) +
                              Key("pic") + std::string(reinterpret_cast<const char*>(pictureBlock.GetData()), offset);
    // The header is filled by hand because the bytes are put together from two sources.
    // BLOCK_FLAG_PACKED is left out, so the data is taken as it lies in the file, and the record
    // count is 7 for the six sample entries and the picture.
    VBlockHeader header{};
    header.headerSize = BLOCK_HEADER_SIZE;
    header.storedSize = static_cast<std::uint32_t>(bytes.size());
    header.blockType = 120;
    header.flags = BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_EXTRA_VALUE;
    header.recordCount = 7;
    std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
    file.AddBlock(&header, bytes.data());
    ASSERT_EQ(file.GetBlockInfo(1)->offset % 2, 1u);

    VMultiData read;
    ASSERT_TRUE(read.Load(file, 120));
    ASSERT_EQ(read.GetCount(), 7u);
    EXPECT_DOUBLE_EQ(read.GetDouble(L"d", 0), 2.5);
    EXPECT_EQ(read.GetInt(L"i", 0), -7);
    EXPECT_EQ(read.GetString(L"s", L""), L"Текст <b>");
    EXPECT_TRUE(read.GetSpeeds(L"v") == VSpeeds(140, 90, 80));
    EXPECT_EQ(read.GetTime(L"t").ToString(3), "2024-03-02 01:02:03.000");
    EXPECT_TRUE(read.GetWayCoord(L"w") == VWayCoord(12, 345.6f));
    EXPECT_EQ(read.GetPicture(L"pic").frameIndex, 77);
    EXPECT_EQ(read.GetPicture(L"pic").time.ToString(3), "2020-02-29 00:00:00.005");
    EXPECT_EQ(read.GetPicture(L"pic").image, picture.image);
}

// Fixes the stored bytes of each type that has a setter, so that a change of layout cannot pass
// unnoticed just because writing and reading changed together. Each case sets one value under the
// key "k" and compares the whole block.
TEST_F(MultiDataTest, EntryBytesOfEveryType)
{
    const auto bytesOf = [](const auto& value) {
        return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    VTime time;
    time.year = 2024, time.month = 3, time.dayOfWeek = 6, time.day = 2, time.hour = 1, time.minute = 2;
    time.second = 3, time.millisecond = 4;
    // Eight 16-bit numbers, with the day of the week between month and day.
    const std::uint16_t timeFields[] = {2024, 3, 6, 2, 1, 2, 3, 4};
    // The numbers not named here are zero. In the block a 32-bit 18 comes first, the count of
    // these 16-bit numbers, so the value takes 4 + 36 bytes after its tag.
    std::uint16_t packedSpeeds[18] = {0x3, 0, 140, 90};
    const std::uint32_t eighteen = 18;
    struct Case
    {
        std::function<void(VMultiData&)> set;
        std::string value; // the bytes after the key
    };
    // Entry with an empty key starts with 8 bytes, the key's tag and its zero length; substr(8)
    // cuts them off and leaves the value's tag and bytes. A text needs no cut, since Key already
    // gives tag, length and letters. A flag is written exactly like the integer 1.
    const Case cases[] = {
        {[](VMultiData& m) { m.SetDouble(L"k", 2.5); }, Entry("", 0xABECAE11, bytesOf(2.5)).substr(8)},
        {[](VMultiData& m) { m.SetInt(L"k", -7); }, Entry("", 0xABECAE10, Int64(-7)).substr(8)},
        {[](VMultiData& m) { m.SetBool(L"k", true); }, Entry("", 0xABECAE10, Int64(1)).substr(8)},
        {[](VMultiData& m) { m.SetString(L"k", L"Жа"); }, Key("\xD0\x96\xD0\xB0")},
        {[](VMultiData& m) { m.SetSpeeds(L"k", VSpeeds(140, 90)); },
         Entry("", 0xABECAE02, bytesOf(eighteen) + bytesOf(packedSpeeds)).substr(8)},
        {[&](VMultiData& m) { m.SetTime(L"k", time); }, Entry("", 0xABECAE04, bytesOf(timeFields)).substr(8)},
        {[](VMultiData& m) { m.SetWayCoord(L"k", VWayCoord(12, 345.5f)); },
         Entry("", 0xABECAE12, bytesOf(std::int32_t(12)) + bytesOf(345.5f)).substr(8)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        VMultiData store;
        cases[i].set(store);
        VDataBlock block;
        // 77 and 9 are there to be found again in the block type and the parameter code. No record
        // count is set, so the extra value is 1.
        ASSERT_TRUE(store.Serialize(block, 77, 9));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()),
                  Key("k") + cases[i].value)
            << "case " << i;
        EXPECT_EQ(block.GetBlockType(), 77);
        EXPECT_EQ(block.GetParameterCode(), 9);
        EXPECT_EQ(block.GetRecordCount(), 1u);
        EXPECT_EQ(block.GetRecordSize(), 0u);
        EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
        EXPECT_TRUE(block.HasExtraValue());
        EXPECT_EQ(block.GetExtraValue(), 1u);
    }
}

TEST_F(MultiDataTest, EntriesWithoutAStoreWriteTheStoresBytes)
{
    // Entries handed out one by one must give the bytes of a new store filled in the same order,
    // whose order follows its table as it grew: sizes around and well past several growths.
    const auto fill = [](std::uint64_t n, std::wstring& key, VMultiDataValue& value) {
        // Makes entry n from n alone, so the store and the writer can be given the same list
        // independently. Entry 36, for example, has the key "ключ.7.1", as 36 divides by 3, 36 / 5
        // is 7 and the rest is 1, and the text "текст 36", as it divides by 4. Entry 7 is "1.2"
        // with the real 3.5. Quotient and rest together keep the keys distinct.
        if (n == 0)
        {
            key = L"recCount";
            value.type = MULTIDATA_INT;
            value.intValue = 3;
            return;
        }
        MakeMultiDataKey(key, n % 3 == 0 ? L"ключ" : L"", n / 5, std::to_wstring(n % 5));
        if (n % 4 == 0)
        {
            value.type = MULTIDATA_STRING;
            value.text = L"текст " + std::to_wstring(n);
        }
        else
        {
            value.type = MULTIDATA_DOUBLE;
            value.doubleValue = 0.5 * static_cast<double>(n);
        }
    };
    for (std::uint64_t count : {1u, 2u, 12u, 13u, 30u, 1000u, 25000u})
    {
        VMultiData store;
        std::wstring key;
        VMultiDataValue value;
        for (std::uint64_t n = 0; n < count; ++n)
        {
            fill(n, key, value);
            store.Set(key, value);
        }
        VDataBlock expected;
        ASSERT_TRUE(store.Serialize(expected, 120, 7));
        VDataBlock written;
        ASSERT_TRUE(VMultiData::SerializeEntries(written, 120, 7, count, fill)) << count;
        // The sizes must agree before memcmp runs, because it reads that many bytes from both
        // blocks.
        ASSERT_EQ(written.GetDataSize(), expected.GetDataSize()) << count;
        EXPECT_EQ(written.GetRecordCount(), expected.GetRecordCount()) << count;
        EXPECT_EQ(written.GetExtraValue(), expected.GetExtraValue()) << count;
        EXPECT_EQ(written.GetParameterCode(), 7) << count;
        EXPECT_EQ(std::memcmp(written.GetData(), expected.GetData(), written.GetDataSize()), 0) << count;
    }

    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    ASSERT_TRUE(VMultiData::SaveEntries(file, 120, 100, fill));
    VMultiData read;
    ASSERT_TRUE(read.Load(file, 120));
    EXPECT_EQ(read.GetCount(), 100u);
    // Entry 0 is "recCount" with the value 3, so a list written without a store still carries its
    // record count.
    EXPECT_EQ(read.GetRecCount(), 3);
    EXPECT_EQ(read.GetString(L"ключ.7.1", L""), L"текст 36") << "keys of any text";
    ASSERT_TRUE(VMultiData::SaveEntries(file, 120, 0, fill));
    EXPECT_EQ(file.GetBlockCount(), 0u) << "no entries remove the block";
}

// A list of entries refers to its texts and times: one that ends with the call is refused.
template <class T>
constexpr bool CAN_SET = requires(VMultiDataEntries& entries, T&& value) { entries.Set(std::forward<T>(value)); };
// CAN_SET is true when a call of Set with such an argument compiles. A reference type stands for a
// named object, which is accepted; a plain type stands for a temporary. Way coordinates and
// integers may be temporaries, texts and times may not, so a caller must keep those alive until
// the list has been written.
static_assert(CAN_SET<const std::wstring&> && CAN_SET<VTime&> && CAN_SET<VWayCoord> && CAN_SET<std::int64_t>);
static_assert(!CAN_SET<std::wstring> && !CAN_SET<VTime>);

TEST_F(MultiDataTest, EntriesWithoutAStoreWriteTheStoresFileAndListing)
{
    // The stand-alone file and the HTML page of a list of entries must be the bytes SaveFile and
    // SaveHtml write for a new store filled with the same entries in the same order.
    struct VCase
    {
        const char* name;
        std::vector<std::wstring> keys;
        std::size_t count;
    };
    // The time and the texts are declared outside the loop and stay unchanged, as the entries
    // refer to them up to the moment the files are written.
    VTime time;
    time.year = 2024, time.month = 3, time.day = 2, time.hour = 1, time.minute = 2, time.second = 3;
    const std::wstring texts[] = {L"Текст <b>", L"a.t6f", L"", L"x>y"};
    const VCase cases[] = {
        {"typed", {L"recCount", L"0.b<1>", L"0.Файл", L"1.a", L"cacheVersion"}, 0},
        // Keys past U+D800, which the listing sorts by their UTF-16 code units.
        {"wide", {L"\uFFFD", L"\U0001F600", L"\uD7FF", L"a"}, 0},
        {"many", {L"recCount"}, 2500},
        {"none", {}, 0},
    };
    std::string typedPage;
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        VMultiData store;
        VMultiDataEntries entries;
        std::size_t n = 0;
        // Every fifth entry is left without a value; the others take the types in turn.
        const auto add = [&](const std::wstring& key, bool listItem, std::uint64_t index, const std::wstring& field) {
            // A list item is given as index and field, other entries as a whole key. The store
            // gets the composed key in both cases, so this also checks that the list composes its
            // keys as MakeMultiDataKey does.
            listItem ? entries.AddKey(index, field) : entries.AddKey(key);
            const std::size_t kind = n++;
            switch (kind % 5)
            {
            case 0:
                entries.Set(std::int64_t{-3} * static_cast<std::int64_t>(kind));
                store.SetInt(key, -3 * static_cast<std::int64_t>(kind));
                break;
            case 1:
                entries.Set(texts[kind % std::size(texts)]);
                store.SetString(key, texts[kind % std::size(texts)]);
                break;
            case 2:
                entries.Set(time);
                store.SetTime(key, time);
                break;
            case 3:
                entries.Set(VWayCoord(static_cast<std::int32_t>(kind), 0.25f));
                store.SetWayCoord(key, VWayCoord(static_cast<std::int32_t>(kind), 0.25f));
                break;
            default:
                // The list has the key from AddKey and no value for it, so the store gets the same
                // key with an undefined value. Both count the entry, and both must treat it alike
                // in the file and on the page.
                store.Set(key, VMultiDataValue());
                break;
            }
        };
        for (const std::wstring& key : test.keys)
            add(key, false, 0, L"");
        // Seven fields to an item: number 16 is field "F2" of item 2, with the key "2.F2".
        for (std::size_t i = 0; i < test.count; ++i)
            add(MakeMultiDataKey(L"", i / 7, L"F" + std::to_wstring(i % 7)), true, i / 7, L"F" + std::to_wstring(i % 7));
        EXPECT_EQ(entries.GetCount(), test.keys.size() + test.count);
        const VFileName expectedFile(Path("store.dat")), writtenFile(Path("entries.dat"));
        ASSERT_TRUE(store.SaveFile(expectedFile));
        ASSERT_TRUE(entries.SaveFile(writtenFile));
        EXPECT_EQ(ReadBytes(writtenFile.GetPath()), ReadBytes(expectedFile.GetPath()));
        const VFileName expectedPage(Path("store.html")), writtenPage(Path("entries.html"));
        ASSERT_TRUE(store.SaveHtml(expectedPage, L"Заголовок", 0, VMultiData::DUMP_HTML));
        ASSERT_TRUE(entries.SaveHtml(writtenPage, L"Заголовок", 0));
        EXPECT_EQ(ReadBytes(writtenPage.GetPath()), ReadBytes(expectedPage.GetPath()));
        // Keeps the page of the first case, "typed", for the check after the loop. Its second
        // entry is "0.b<1>" and takes the second kind, a text; texts[1] is "a.t6f", which gives
        // the row searched for there.
        if (typedPage.empty())
            typedPage = ReadBytes(writtenPage.GetPath());
    }
    // What the page holds, written down: a row with its key escaped.
    EXPECT_NE(typedPage.find("<tr><th class=left>0.b&lt;1&gt;</th>\r\n<td class=\"left\">std::wstring</td><td>a.t6f</td></tr>"),
              std::string::npos);
    VMultiDataEntries one;
    one.AddKey(L"a");
    one.Set(std::int64_t{5});
    // The folder does not exist: a file that cannot be made is reported by false, not by an
    // exception.
    EXPECT_FALSE(one.SaveFile(VFileName(Path("no/such/folder/a.dat"))));
    EXPECT_FALSE(one.SaveHtml(VFileName(Path("no/such/folder/a.html")), L"", 0));
}

TEST_F(MultiDataTest, NumbersAreListedInTheClassicForm)
{
    // Whatever the global locale: a decimal point, six decimals for reals, no grouping.
    const std::pair<double, const char*> reals[] = {
        {0.5, "0.500000"}, {-1234567.125, "-1234567.125000"}, {1e20, "100000000000000000000.000000"},
        {-0.0, "-0.000000"}, {1.0 / 3, "0.333333"}};
    const std::pair<std::int64_t, const char*> integers[] = {
        {0, "0"}, {-7, "-7"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    const std::string separator = WStringToUtf8(GetListSeparator());
    for (const auto& [value, text] : reals)
    {
        VMultiData store;
        store.SetDouble(L"d", value);
        // The pattern runs from one line end to the next, so the whole row must match and not just
        // the start of a number. The values cover a negative zero, which keeps its sign, and 1e20,
        // which is written out in full without an exponent.
        EXPECT_NE(store.Dump(L"", 0, VMultiData::DUMP_TEXT, false).find("\nd" + separator + "double" + separator + text + "\n"),
                  std::string::npos)
            << text;
    }
    for (const auto& [value, text] : integers)
    {
        VMultiData store;
        store.SetInt(L"i", value);
        EXPECT_NE(store.Dump(L"", 0, VMultiData::DUMP_HTML, false).find("<td>" + std::string(text) + "</td></tr>"),
                  std::string::npos)
            << text;
    }
}

TEST_F(MultiDataTest, EmptyStoreSaveRemovesTheBlockAndSucceeds)
{
    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    ASSERT_TRUE(Sample().Save(file, 120));
    ASSERT_TRUE(Sample().Save(file, 121));
    // An empty store has nothing to put into a block, so saving it removes the block of that type.
    // The block of type 121 must stay.
    EXPECT_TRUE(VMultiData().Save(file, 120));
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.blockType, 121u);
    EXPECT_TRUE(VMultiData().Save(file, 120)) << "nothing to remove is no failure either";
}

TEST_F(MultiDataTest, ReadingBlocksWrittenElsewhere)
{
    // A UTF-16 text, an unknown tag (the reading goes on after it), a picture, a repeated key.
    const std::uint32_t utf16[] = {2};
    // The 2 counts 16-bit units, not bytes. They are 0416 and 0430, low byte first, which spell
    // "Жа".
    std::string bytes = Entry("u16", 0xABECAE01, std::string(reinterpret_cast<const char*>(utf16), 4) + "\x16\x04\x30\x04");
    // No value bytes follow the unknown tag, so the next entry starts right after it.
    bytes += Entry("odd", 0xABECAE99, "");
    bytes += Entry("n", 0xABECAE10, Int64(5));
    bytes += Entry("n", 0xABECAE10, Int64(6));
    VPicture picture;
    picture.name = L"снимок";
    picture.image = {1, 2, 3, 4};
    VDataBlock pictureBlock;
    ASSERT_TRUE(pictureBlock.Create(1, ELEMENT_USER_DEFINED, TaggedPictureSize(picture), 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(WriteTaggedPicture(pictureBlock, picture, offset));
    bytes += Key("pic") + std::string(reinterpret_cast<const char*>(pictureBlock.GetData()), offset);

    VDataBlock block;
    Fill(block, bytes, 5);
    VMultiData store;
    ASSERT_TRUE(store.Deserialize(block));
    // Five entries are counted in the block, but "n" comes twice, which leaves four keys. The
    // entry with the unknown tag is kept under its key as undefined.
    ASSERT_EQ(store.GetCount(), 4u);
    EXPECT_EQ(store.GetString(L"u16", L""), L"Жа");
    EXPECT_EQ(store.Find(L"odd").type, MULTIDATA_UNDEFINED);
    EXPECT_EQ(store.GetInt(L"n", 0), 5) << "the first value of a repeated key stays";
    EXPECT_EQ(store.GetPicture(L"pic").name, L"снимок");

    // Saved again, the undefined entry is left out and everything else reads back.
    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    ASSERT_TRUE(store.Save(file, 130));
    // Of the four keys, "u16", "n" and "pic" are written. The header must count the entries that
    // were written, not those the store holds.
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.recordCount, 3u);
    VMultiData read;
    ASSERT_TRUE(read.Load(file, 130));
    EXPECT_EQ(read.GetCount(), 3u);
    EXPECT_FALSE(read.Has(L"odd"));
    EXPECT_EQ(read.GetInt(L"n", 0), 5);
    EXPECT_EQ(read.GetPicture(L"pic").image, picture.image);
    EXPECT_EQ(read.GetString(L"u16", L""), L"Жа");

    const std::string html = store.Dump(L"", 0, VMultiData::DUMP_HTML, false);
    EXPECT_NE(html.find("<td class=\"left\">VPicture</td><td class=left>снимок; 4 байт</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"left\">&mdash;</td><td>Значение не определено</td>"), std::string::npos);
}

// The same picture is listed in both forms. In HTML the brackets of its name must become &lt; and
// &gt;, and the search for "<img" shows that no raw copy is left anywhere. The text form has no
// markup, so the name stays as it is.
TEST_F(MultiDataTest, PictureNameIsEscapedInTheHtmlListingOnly)
{
    // A picture's name comes from a trip file: it enters the HTML listing escaped like any text.
    VPicture picture;
    picture.name = L"<img src=x>";
    picture.image = {1, 2};
    VDataBlock pictureBlock;
    ASSERT_TRUE(pictureBlock.Create(1, ELEMENT_USER_DEFINED, TaggedPictureSize(picture), 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(WriteTaggedPicture(pictureBlock, picture, offset));
    VDataBlock block;
    Fill(block, Key("pic") + std::string(reinterpret_cast<const char*>(pictureBlock.GetData()), offset), 1);
    VMultiData store;
    ASSERT_TRUE(store.Deserialize(block));

    const std::string html = store.Dump(L"", 0, VMultiData::DUMP_HTML, false);
    EXPECT_NE(html.find("<td class=left>&lt;img src=x&gt;; 2 байт</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<img"), std::string::npos) << html;
    const std::string separator = WStringToUtf8(GetListSeparator());
    EXPECT_NE(store.Dump(L"", 0, VMultiData::DUMP_TEXT, false)
                  .find("\npic" + separator + "VPicture" + separator + "<img src=x>; 2 байт\n"),
              std::string::npos);
}

TEST_F(MultiDataTest, DamagedBlocksGiveFalse)
{
    // One whole entry, placed in front so that each case fails in what follows it. The blocks are
    // all filled with a count of 2.
    const std::string good = Entry("a", 0xABECAE10, Int64(1));
    const std::string cases[] = {
        good + Entry("b", 0xABECAE10, "1234"),           // value cut short
        good + Entry("b", 0xABECAE13, "\xff\xff\xff\x7f"), // text longer than the data
        good + "\x13\xAE\xEC\xAB\x40\x00\x00\x00" "b",   // key longer than the data
        good,                                            // fewer entries than counted
    };
    for (const std::string& bytes : cases)
    {
        VDataBlock block;
        Fill(block, bytes, 2);
        VMultiData store;
        EXPECT_FALSE(store.Deserialize(block));
        // Reading stops at the damage without clearing the store, so after false a caller may
        // still find the entries that came before it.
        EXPECT_EQ(store.GetInt(L"a", 0), 1) << "entries read so far stay";
    }
}

// Two entries under a count one fewer, exact or one more: only the exact count reads; a count
// one fewer would drop the last entry without a word.
TEST_F(MultiDataTest, CountMustMatchTheEntriesHeld)
{
    const std::string two = Entry("a", 0xABECAE10, Int64(1)) + Entry("b", 0xABECAE10, Int64(2));
    for (const std::uint64_t count : {1u, 2u, 3u})
    {
        VDataBlock block;
        Fill(block, two, count);
        VMultiData store;
        // Deserialize and VisitEntries must judge the count alike. With 1, bytes are left over
        // after the last counted entry; with 3, the data ends before the third. For these counts
        // just the result is checked, not which entries were handed out before it.
        EXPECT_EQ(store.Deserialize(block), count == 2) << count;
        std::vector<std::wstring> visited;
        EXPECT_EQ(VMultiData::VisitEntries(block, [&](std::wstring& key, VMultiDataValue&) { visited.push_back(key); }),
                  count == 2)
            << count;
        if (count == 2)
        {
            EXPECT_EQ(store.GetInt(L"a", 0), 1);
            EXPECT_EQ(store.GetInt(L"b", 0), 2);
            EXPECT_EQ(visited, (std::vector<std::wstring>{L"a", L"b"}));
        }
    }
    // No entries counted: the data is the placeholder of a block that cannot be empty.
    VDataBlock placeholder;
    // One byte of data with a count of 0 is the exception to the rule above: the byte is ignored
    // and the reading succeeds with an empty store.
    Fill(placeholder, std::string(1, '\0'), 0);
    VMultiData empty;
    EXPECT_TRUE(empty.Deserialize(placeholder));
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST_F(MultiDataTest, StandAloneFile)
{
    // A Cyrillic name, while the locale of the process is the classic one.
    const VFileName name(Path("кэш списка.tmp"));
    ASSERT_TRUE(VMultiData().SaveFile(name));
    const std::string empty = ReadBytes(name.GetPath());
    // An empty file is 16 bytes: the 12 letters of the mark and a 32-bit count of zero. The length
    // is given because the literal holds zero bytes and would otherwise end at the first of them.
    EXPECT_EQ(empty, std::string("MultiData000\0\0\0\0", 16));
    VMultiData store = Sample();
    // Loading replaces the contents: the six sample entries are gone although the file adds none.
    EXPECT_TRUE(store.LoadFile(name));
    EXPECT_EQ(store.GetCount(), 0u);

    ASSERT_TRUE(Sample().SaveFile(name));
    const std::string bytes = ReadBytes(name.GetPath());
    EXPECT_EQ(bytes.substr(0, 12), "MultiData000");
    // The lowest byte of the count comes first, straight after the mark.
    EXPECT_EQ(bytes[12], 6);
    VMultiData read;
    ASSERT_TRUE(read.LoadFile(name));
    EXPECT_EQ(read.GetCount(), 6u);
    EXPECT_EQ(read.GetString(L"s", L""), L"Текст <b>");

    // Three damaged files follow: a mark with another last digit, an end cut off by three bytes,
    // and a head that counts six entries with none behind it. After the last one the store must be
    // empty and not hold the entries of an earlier load.
    WriteBytes(name.GetPath(), "MultiData001" + bytes.substr(12));
    EXPECT_FALSE(read.LoadFile(name));
    WriteBytes(name.GetPath(), bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(read.LoadFile(name));
    WriteBytes(name.GetPath(), bytes.substr(0, 16));
    EXPECT_FALSE(read.LoadFile(name)) << "six entries counted, none there";
    EXPECT_EQ(read.GetCount(), 0u);
    EXPECT_FALSE(read.LoadFile(VFileName(Path("missing.tmp"))));
}

// VisitFile hands the entries over one at a time without building a store. The loaded store serves
// as the reference: each visited key must be in it with the same type, and the number of calls
// shows that none was skipped.
TEST_F(MultiDataTest, StandAloneFileVisitedEntryByEntry)
{
    const VFileName name(Path("visited.tmp"));
    ASSERT_TRUE(Sample().SaveFile(name));
    VMultiData loaded;
    ASSERT_TRUE(loaded.LoadFile(name));
    std::size_t visited = 0;
    EXPECT_TRUE(VMultiData::VisitFile(name, [&](std::wstring& key, VMultiDataValue& value) {
        ++visited;
        EXPECT_TRUE(loaded.Has(key)) << WStringToUtf8(key);
        EXPECT_EQ(value.type, loaded.Find(key).type) << WStringToUtf8(key);
        if (key == L"s")
        {
            EXPECT_EQ(value.text, L"Текст <b>");
        }
    }));
    EXPECT_EQ(visited, 6u);

    const std::string bytes = ReadBytes(name.GetPath());
    // Fails the test if it is called at all. The files below have a wrong mark, no entries behind
    // their head or no entries counted, so the visitor must not run even once.
    const auto none = [](std::wstring&, VMultiDataValue&) { ADD_FAILURE() << "no entry expected"; };
    WriteBytes(name.GetPath(), "MultiData001" + bytes.substr(12));
    EXPECT_FALSE(VMultiData::VisitFile(name, none));
    WriteBytes(name.GetPath(), bytes.substr(0, 16));
    EXPECT_FALSE(VMultiData::VisitFile(name, none)) << "six entries counted, none there";
    EXPECT_FALSE(VMultiData::VisitFile(VFileName(Path("missing.tmp")), none));
    // An empty file is a valid one: true without a single call, unlike the damaged files above.
    ASSERT_TRUE(VMultiData().SaveFile(name));
    EXPECT_TRUE(VMultiData::VisitFile(name, none));
}

TEST_F(MultiDataTest, Listings)
{
    VMultiData store;
    store.SetInt(L"b", 2);
    store.SetDouble(L"a<1>", 0.5);
    store.SetString(L"c", L"x<y>");
    // The metres are rounded for display without carrying into the kilometres, so this is listed
    // as 7 км 1000 м.
    store.SetWayCoord(L"B", VWayCoord(7, 999.5f));
    VTime time;
    time.year = 2024, time.month = 3, time.day = 2, time.hour = 1, time.minute = 2, time.second = 3;
    // Set to show that the listing leaves the milliseconds out.
    time.millisecond = 456;
    store.SetTime(L"t", time);
    VSpeeds speeds(140, 90, 80);
    speeds.SetSpeed(SPEED_TARVEL, 200);
    store.SetSpeeds(L"v", speeds);
    // With false as the last argument the result is the bare table, and the title is not used. The
    // rows run by code unit, so the capital "B" comes before "a<1>".
    const std::string html = store.Dump(L"Заголовок", 0, VMultiData::DUMP_HTML, false);
    EXPECT_EQ(html,
              "<table><thead><tr><th>Тэг</th><th>Тип<br>данных</th><th>Значение</th></tr></thead>\n\n"
              "<tr><th class=left>B</th>\n<td class=\"left\">VWayCoord</td><td>7 км 1000 м</td></tr>\n"
              "<tr><th class=left>a&lt;1&gt;</th>\n<td class=\"left\">double</td><td>0.500000</td></tr>\n"
              "<tr><th class=left>b</th>\n<td class=\"left\">int64_t</td><td>2</td></tr>\n"
              "<tr><th class=left>c</th>\n<td class=\"left\">std::wstring</td><td>x&lt;y&gt;</td></tr>\n"
              "<tr><th class=left>t</th>\n<td class=\"left\">VTime</td><td>2024-03-02 01:02:03</td></tr>\n"
              "<tr><th class=left>v</th>\n<td class=\"left\">VSpeeds</td><td>140/90/80/Тарвел(200)</td></tr>\n"
              "</table>");

    // The heading of the page comes from a lookup that the program supplies for the parameter
    // code. It is set for the whole process, so it is taken back right after the dump to keep it
    // out of other tests.
    SetParameterTitleLookup([](int code) { return code == 5 ? std::wstring(L"Ширина колеи") : L"Неизвестный параметр"; });
    const std::string page = store.Dump(L"Заголовок", 5, VMultiData::DUMP_HTML, true);
    SetParameterTitleLookup(nullptr);
    EXPECT_EQ(page.find("<!DOCTYPE html>"), 0u);
    EXPECT_NE(page.find("<title>Заголовок</title>"), std::string::npos);
    EXPECT_NE(page.find("<h3>Ширина колеи</h3>\n<table>"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");

    const std::string separator = WStringToUtf8(GetListSeparator());
    const std::string text = store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
    EXPECT_EQ(text.find("Тэг" + separator + "Тип данных" + separator + "Значение" + separator + "\n"), 0u);
    EXPECT_NE(text.find("\nc" + separator + "std::wstring" + separator + "x<y>\n"), std::string::npos);
    EXPECT_NE(text.find("\na<1>" + separator + "double" + separator + "0.500000\n"), std::string::npos);
    // 3 is neither of the two forms used here, and the result is empty even though a whole page is
    // asked for.
    EXPECT_EQ(store.Dump(L"", 0, 3, true), "");

    const VFileName name(Path("список.html"));
    ASSERT_TRUE(store.SaveHtml(name, L"T", 0, VMultiData::DUMP_HTML));
    const std::string saved = ReadBytes(name.GetPath());
    // The saved file differs from what Dump returns: it starts with the UTF-8 byte order mark and
    // its lines end in \r\n.
    EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(saved.find("</table></body>\r\n</html>\r\n"), std::string::npos);
    EXPECT_FALSE(store.SaveHtml(VFileName(Path("no/such/folder/dump.html")), L"T", 0, VMultiData::DUMP_HTML));
    EXPECT_EQ(VMultiData::HtmlEscape(L"a<b>&c"), L"a&lt;b&gt;&c");
}

namespace {

// The keys of the HTML listing in the order it lists them.
std::vector<std::string> ListedKeys(const VMultiData& store)
{
    // Cuts the text between each row's opening tags and the next "</th>" out of the listing. The
    // column heads have no class and are passed over. The keys come out as the page holds them, in
    // UTF-8 and escaped, so the expected lists use keys without angle brackets.
    const std::string html = store.Dump(L"", 0, VMultiData::DUMP_HTML, false);
    std::vector<std::string> order;
    const std::string head = "<tr><th class=left>";
    for (std::size_t at = html.find(head); at != std::string::npos; at = html.find(head, at + 1))
        order.push_back(html.substr(at + head.size(), html.find("</th>", at) - at - head.size()));
    return order;
}

} // namespace

// The listing runs in the order of the keys' UTF-16 code units: a character beyond the basic
// plane (its lead surrogate D83D) comes before U+E000 to U+FFFF, though its own number is larger.
TEST_F(MultiDataTest, TheListingRunsInTheOrderOfUtf16CodeUnits)
{
    VMultiData store;
    const std::vector<std::wstring> keys = {L"\uFF21", L"b", L"a\uE000", L"\U0001F600", L"ab", L"я", L"a",
                                            L"a\U0001F600", L"aб"};
    for (const std::wstring& key : keys)
        store.SetInt(key, 1);
    // The keys went in out of order, with the one that must come last put in first, so the result
    // cannot simply repeat the order of insertion.
    const std::vector<std::string> order = ListedKeys(store);
    // a (0061), ab (0061 0062), aб (0061 0431), a😀 (0061 D83D DE00), a\uE000 (0061 E000), b, я (044F),
    // 😀 (D83D DE00), Ａ (FF21).
    EXPECT_EQ(order, (std::vector<std::string>{"a", "ab", "aб", "a\xF0\x9F\x98\x80", "a\xEE\x80\x80", "b", "я",
                                               "\xF0\x9F\x98\x80", "\xEF\xBC\xA1"}));
}

// Keys of characters below the surrogates alone, as a trip folder's cache has, list in the same
// order of code units.
TEST_F(MultiDataTest, KeysBelowTheSurrogatesListInTheOrderOfCodeUnits)
{
    VMultiData store;
    for (const std::wstring& key : {L"2.Dir", L"b", L"10.Dir", L"я", L"1.Way", L"aб", L"A", L"1.Dir", L"recCount"})
        store.SetInt(key, 1);
    const std::vector<std::string> order = ListedKeys(store);
    // Numbers in keys are compared as text: "10.Dir" stands before "2.Dir" because 1 is less than
    // 2, and "1.Way" before "10.Dir" because the point is less than 0. Capital "A" comes before
    // small "aб".
    EXPECT_EQ(order,
              (std::vector<std::string>{"1.Dir", "1.Way", "10.Dir", "2.Dir", "A", "aб", "b", "recCount", "я"}));
}

TEST_F(MultiDataTest, KeysOfAnyTextAreWrittenAsUtf8)
{
    // ASCII, Cyrillic, a character beyond the BMP as a surrogate pair and a lone surrogate.
    const std::wstring keys[] = {L"3.start_dpp", L"Ключ", std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00)},
                                 std::wstring{L'b', wchar_t(0xDC00)}};
    for (const std::wstring& key : keys)
    {
        VMultiData store;
        store.SetInt(key, -7);
        VDataBlock block;
        ASSERT_TRUE(store.Serialize(block, 77, 0));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()),
                  Entry(WStringToUtf8(key), 0xABECAE10, Int64(-7)));
        VMultiData read;
        ASSERT_TRUE(read.Deserialize(block));
        // The key is looked up as it is after a trip through UTF-8, since that is how the block
        // stores it. For surrogates the result may differ from the wide text that was set.
        EXPECT_EQ(read.GetInt(Utf8ToWString(WStringToUtf8(key)), 0), -7);
    }
}

// Four types go under one key in turn. Each Set must start from a fresh value, or the 5, the text
// and the speeds would linger behind the real number, where code that reads the fields directly
// could see them.
TEST_F(MultiDataTest, KeySetAgainHoldsOnlyItsNewValue)
{
    VMultiData store;
    store.SetString(L"k", L"текст");
    store.SetSpeeds(L"k", VSpeeds(140, 90));
    store.SetInt(L"k", 5);
    store.SetDouble(L"k", 2.5);
    const VMultiDataValue& value = store.Find(L"k");
    EXPECT_EQ(value.type, MULTIDATA_DOUBLE);
    EXPECT_EQ(value.doubleValue, 2.5);
    EXPECT_EQ(value.intValue, 0);
    EXPECT_TRUE(value.text.empty());
    EXPECT_EQ(value.speeds, VSpeeds());
    store.SetString(L"k", L"");
    EXPECT_EQ(store.Find(L"k").doubleValue, 0);
    // An empty text is a value like any other, so the default is not used.
    EXPECT_EQ(store.GetString(L"k", L"нет"), L"");
    EXPECT_EQ(store.GetCount(), 1u);
}

TEST_F(MultiDataTest, EveryKeyIsListedOnce)
{
    VMultiData store = Sample();
    store.SetInt(L"i", 8);
    std::vector<std::wstring> keys = store.GetKeys();
    // GetKeys promises no order that the test could rely on, so the keys are sorted before the
    // comparison. "i" was set twice and must still appear once.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"d", L"i", L"s", L"t", L"v", L"w"}));
    EXPECT_TRUE(VMultiData().GetKeys().empty());
}
