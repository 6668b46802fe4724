#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/parametertitles.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <cstring>

namespace {

class MultiDataTest : public VTestFolder
{
protected:
    // A store with a value of every settable type.
    static VMultiData Sample()
    {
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
        const std::uint32_t head[] = {0xABECAE13, static_cast<std::uint32_t>(key.size())};
        return std::string(reinterpret_cast<const char*>(head), 8) + key;
    }
    static std::string Entry(const std::string& key, std::uint32_t tag, const std::string& value)
    {
        return Key(key) + std::string(reinterpret_cast<const char*>(&tag), 4) + value;
    }

    static void Fill(VDataBlock& block, const std::string& bytes, std::uint64_t count)
    {
        ASSERT_TRUE(block.Create(50, ELEMENT_USER_DEFINED, bytes.size(), count, 0, 0, true, false));
        std::memcpy(block.GetData(), bytes.data(), bytes.size());
    }

    static std::string Int64(std::int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }
};

} // namespace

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
    store.SetBool(L"flag", true);
    EXPECT_EQ(store.GetInt(L"flag", 0), 1);
    EXPECT_TRUE(store.GetBool(L"flag", false));
    store.SetString(L"d", L"now text");
    EXPECT_DOUBLE_EQ(store.GetDouble(L"d", -1), -1);
    store.SetRecCount(4);
    EXPECT_EQ(store.GetRecCount(), 4);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST_F(MultiDataTest, KeysAndIndexedItems)
{
    EXPECT_EQ(MakeMultiDataKey(L"ovr", 3, L"km"), L"ovr.3.km");
    EXPECT_EQ(MakeMultiDataKey(L"", 3, L"km"), L"3.km");
    EXPECT_EQ(MakeMultiDataKey(L"", 0, L""), L"0");
    EXPECT_EQ(MakeMultiDataKey(L"a", 12, L""), L"a.12");

    VMultiData store;
    store.SetInt(L"1.km", 5);
    store.SetInt(L"10.km", 6);
    store.SetInt(L"1", 7);
    const VMultiData item = store.GetIndexed(1);
    ASSERT_EQ(item.GetCount(), 1u);
    EXPECT_EQ(item.GetInt(L"km", 0), 5);

    VMultiData list;
    list.SetInt(L"2.km", 99);
    VMultiData other;
    other.SetInt(L"km", 1);
    other.SetInt(L"m", 2);
    other.SetInt(L"", 3);
    list.AddIndexed(2, other);
    EXPECT_EQ(list.GetInt(L"2.km", 0), 99) << "an existing key keeps its value";
    EXPECT_EQ(list.GetInt(L"2.m", 0), 2);
    EXPECT_EQ(list.GetInt(L"2", 0), 3);
}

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
    ASSERT_TRUE(list.Save(file, 120));
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.extraValue, 5u);
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.recordCount, 7u);

    EXPECT_FALSE(read.Load(file, 121));
}

TEST_F(MultiDataTest, EmptyStoreSaveRemovesTheBlockAndSucceeds)
{
    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    ASSERT_TRUE(Sample().Save(file, 120));
    ASSERT_TRUE(Sample().Save(file, 121));
    EXPECT_TRUE(VMultiData().Save(file, 120));
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(file.GetBlockInfo(0)->headerCopy.blockType, 121u);
    EXPECT_TRUE(VMultiData().Save(file, 120)) << "nothing to remove is no failure either";
}

TEST_F(MultiDataTest, ReadingBlocksWrittenElsewhere)
{
    // A UTF-16 text, an unknown tag (the reading goes on after it), a picture, a repeated key.
    const std::uint32_t utf16[] = {2};
    std::string bytes = Entry("u16", 0xABECAE01, std::string(reinterpret_cast<const char*>(utf16), 4) + "\x16\x04\x30\x04");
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
    ASSERT_EQ(store.GetCount(), 4u);
    EXPECT_EQ(store.GetString(L"u16", L""), L"Жа");
    EXPECT_EQ(store.Find(L"odd").type, MULTIDATA_UNDEFINED);
    EXPECT_EQ(store.GetInt(L"n", 0), 5) << "the first value of a repeated key stays";
    EXPECT_EQ(store.GetPicture(L"pic").name, L"снимок");

    // Saved again, the undefined entry is left out and everything else reads back.
    VBaseDataFile file;
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    ASSERT_TRUE(store.Save(file, 130));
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

TEST_F(MultiDataTest, DamagedBlocksGiveFalse)
{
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
        EXPECT_EQ(store.GetInt(L"a", 0), 1) << "entries read so far stay";
    }
}

TEST_F(MultiDataTest, StandAloneFile)
{
    const VFileName name(Path("cache.tmp"));
    ASSERT_TRUE(VMultiData().SaveFile(name));
    const std::string empty = ReadBytes(name.GetPath());
    EXPECT_EQ(empty, std::string("MultiData000\0\0\0\0", 16));
    VMultiData store = Sample();
    EXPECT_TRUE(store.LoadFile(name));
    EXPECT_EQ(store.GetCount(), 0u);

    ASSERT_TRUE(Sample().SaveFile(name));
    const std::string bytes = ReadBytes(name.GetPath());
    EXPECT_EQ(bytes.substr(0, 12), "MultiData000");
    EXPECT_EQ(bytes[12], 6);
    VMultiData read;
    ASSERT_TRUE(read.LoadFile(name));
    EXPECT_EQ(read.GetCount(), 6u);
    EXPECT_EQ(read.GetString(L"s", L""), L"Текст <b>");

    WriteBytes(name.GetPath(), "MultiData001" + bytes.substr(12));
    EXPECT_FALSE(read.LoadFile(name));
    WriteBytes(name.GetPath(), bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(read.LoadFile(name));
    EXPECT_FALSE(read.LoadFile(VFileName(Path("missing.tmp"))));
}

TEST_F(MultiDataTest, Listings)
{
    VMultiData store;
    store.SetInt(L"b", 2);
    store.SetDouble(L"a<1>", 0.5);
    store.SetString(L"c", L"x<y>");
    store.SetWayCoord(L"B", VWayCoord(7, 999.5f));
    const std::string html = store.Dump(L"Заголовок", 0, VMultiData::DUMP_HTML, false);
    EXPECT_EQ(html,
              "<table><thead><tr><th>Тэг</th><th>Тип<br>данных</th><th>Значение</th></tr></thead>\n\n"
              "<tr><th class=left>B</th>\n<td class=\"left\">VWayCoord</td><td>7 км 1000 м</td></tr>\n"
              "<tr><th class=left>a&lt;1&gt;</th>\n<td class=\"left\">double</td><td>0.500000</td></tr>\n"
              "<tr><th class=left>b</th>\n<td class=\"left\">int64_t</td><td>2</td></tr>\n"
              "<tr><th class=left>c</th>\n<td class=\"left\">std::wstring</td><td>x&lt;y&gt;</td></tr>\n"
              "</table>");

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
    EXPECT_EQ(store.Dump(L"", 0, 3, true), "");

    const VFileName name(Path("dump.html"));
    ASSERT_TRUE(store.SaveHtml(name, L"T", 0, VMultiData::DUMP_HTML));
    const std::string saved = ReadBytes(name.GetPath());
    EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(saved.find("</table></body>\r\n</html>\r\n"), std::string::npos);
    EXPECT_FALSE(store.SaveHtml(VFileName(Path("no/such/folder/dump.html")), L"T", 0, VMultiData::DUMP_HTML));
    EXPECT_EQ(VMultiData::HtmlEscape(L"a<b>&c"), L"a&lt;b&gt;&c");
}
