/*
 * Checks VRmnkTableReader, which walks the rows of a single XML file in one of two layouts.
 * Without a row name it expects a recordset, with z:row elements inside rs:data. With a row name
 * it expects an objects root whose children carry that name. The tests write a file, construct or
 * reopen a reader on it, and step through with Next and Rewind. A failure in the constructor is
 * thrown, while a failed Open returns false.
 */
#include "keeper/imports/rmnktablereader.h"

#include "baselib/core/exception.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The schema stands before the rows and itself mentions ID, and a comment stands between the rows,
// so the reader has to pass over both. The escapes spell "Стр" in UTF-8, which keeps the text
// independent of the source encoding. Row 2 has no NAME, for the missing-value check.
const std::string RECORDSET = "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\"\n"
                              "     xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\"\n"
                              "     xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">\n"
                              "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\"><s:AttributeType name=\"ID\"/>"
                              "</s:ElementType></s:Schema>\n"
                              "<rs:data>\n"
                              "  <z:row ID=\"1\" NAME=\"\xD0\xA1\xD1\x82\xD1\x80\"/>\n"
                              "  <!-- kept by the export -->\n"
                              "  <z:row ID=\"2\"/>\n"
                              "</rs:data>\n"
                              "</xml>\n";

std::vector<std::wstring> Ids(VRmnkTableReader& reader)
{
    std::vector<std::wstring> ids;
    // The loop below reads before it advances, so without this return a reader without rows would
    // yield one "NULL" entry.
    if (!reader.IsValid())
        return ids;
    do
        ids.push_back(reader.GetValue(L"ID"));
    while (reader.Next());
    return ids;
}

} // namespace

TEST(RmnkTableReaderTest, ARecordsetReadsItsRowsPastTheSchema)
{
    VPackageFolder folder;
    VRmnkTableReader reader(folder.Write("kv_str.xml", RECORDSET));
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetValue(L"NAME"), L"Стр");
    EXPECT_EQ(reader.GetDor(), L"");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetValue(L"ID"), L"2");
    // An absent attribute reads as the text "NULL", not as an empty string.
    EXPECT_EQ(reader.GetValue(L"NAME"), L"NULL");
    EXPECT_FALSE(reader.Next());
    // Past the end Next keeps returning false and the values read as "NULL", but Rewind can still
    // bring the first row back.
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetValue(L"ID"), L"NULL");
    ASSERT_TRUE(reader.Rewind());
    EXPECT_EQ(Ids(reader), (std::vector<std::wstring>{L"1", L"2"}));
}

TEST(RmnkTableReaderTest, LayoutsTheReaderAcceptsOrRefuses)
{
    struct VCase
    {
        const char* what;
        std::string text;
        std::wstring rowName;
        bool valid;
        std::vector<std::wstring> ids;
    };
    // The element right at the start of the rows decides: if it has another name the file is not
    // valid, even when a matching row follows. Row names match in any case, so "str" reads both
    // STR and str. The short texts do not declare their prefixes, and the valid ones are read all
    // the same.
    const std::vector<VCase> cases = {
        {"recordset", RECORDSET, L"", true, {L"1", L"2"}},
        {"recordset without rs:data", "<xml><s:Schema/><z:row ID=\"1\"/></xml>", L"", false, {}},
        {"recordset whose first row is other", "<xml><RS:DATA><row ID=\"1\"/><z:row ID=\"2\"/></RS:DATA></xml>", L"", false, {}},
        {"recordset of no row", "<xml><rs:data> </rs:data></xml>", L"", false, {}},
        {"the first rs:data only", "<xml><rs:data><z:row ID=\"1\"/></rs:data><rs:data><z:row ID=\"2\"/></rs:data></xml>", L"", true, {L"1"}},
        {"objects", "<objects dor=\"17\"><STR ID=\"3\"/><str ID=\"4\"/></objects>", L"str", true, {L"3", L"4"}},
        {"objects of another root", "<rows dor=\"17\"><STR ID=\"3\"/></rows>", L"STR", false, {}},
        {"objects whose first row is other", "<objects><WAY ID=\"3\"/></objects>", L"STR", false, {}},
    };
    VPackageFolder folder;
    for (const VCase& c : cases)
    {
        VRmnkTableReader reader(folder.Write("kv_str.xml", c.text), c.rowName);
        EXPECT_EQ(reader.IsValid(), c.valid) << c.what;
        EXPECT_EQ(Ids(reader), c.ids) << c.what;
        EXPECT_EQ(reader.Rewind(), c.valid) << c.what;
    }
}

TEST(RmnkTableReaderTest, TheObjectsLayoutReadsTheRoadCode)
{
    VPackageFolder folder;
    VRmnkTableReader reader(folder.Write("kv_putgl.xml", "<objects dor=\"17\"><PUT ID=\"1\"/></objects>"), L"PUT");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetDor(), L"17");
    // Open is given only the path, so the row name PUT from the constructor still applies, while
    // the road code is replaced by that of the new file.
    ASSERT_TRUE(reader.Open(folder.Write("kv_putgl2.xml", "<objects dor=\"28\"><PUT ID=\"2\"/></objects>")));
    EXPECT_EQ(reader.GetDor(), L"28");
    EXPECT_EQ(reader.GetValue(L"ID"), L"2");
}

TEST(RmnkTableReaderTest, AFileThatDoesNotParseThrows)
{
    VPackageFolder folder;
    const std::vector<std::string> texts = {"<xml><rs:data>", "", ExternalEntityDocument("xml", "z:row"),
                                            BillionLaughsDocument("xml", "z:row")};
    for (const std::string& text : texts)
    {
        const std::wstring path = folder.Write("kv_vus.xml", text);
        try
        {
            // The constructor has to throw for each text, the empty one included. Reaching the
            // next line is recorded as a failure, and the loop goes on to the other texts.
            VRmnkTableReader reader(path);
            ADD_FAILURE() << text;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка разбора XML");
            EXPECT_EQ(e.GetDetails(), L"Ошибка разбора файла " + path);
        }
    }
    EXPECT_THROW(VRmnkTableReader(folder.Path("none.xml")), VSimpleException);
}

TEST(RmnkTableReaderTest, AFailedOpenLeavesNoRows)
{
    VPackageFolder folder;
    VRmnkTableReader reader(folder.Write("kv_str.xml", RECORDSET));
    // The reader held two good rows before this call. A failed Open discards them, so Rewind
    // cannot return to the earlier file.
    EXPECT_FALSE(reader.Open(folder.Write("broken.xml", "<xml>")));
    EXPECT_FALSE(reader.IsValid());
    EXPECT_FALSE(reader.Rewind());
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetValue(L"ID"), L"NULL");
}

TEST(RmnkTableReaderTest, AFileAboveTheBoundThrows)
{
    VPackageFolder folder;
    const std::wstring path = folder.Write("kv_str.xml", RECORDSET);
    // One byte less than the text is the tightest bound that still refuses the file.
    const VPackageSizeBound bound(RECORDSET.size() - 1);
    // The braces matter: with parentheses the statement would declare a new variable named path
    // instead of building a reader from it.
    EXPECT_THROW(VRmnkTableReader{path}, VSimpleException);
}

TEST(RmnkTableReaderTest, OpenPositionsOnTheFirstRowWhateverTheCaseOfTheNames)
{
    struct VCase
    {
        const char* what;
        std::string text;
        std::wstring rowName;
        // Where Open stands: the ID of its row, "NULL" for none.
        std::wstring id;
        std::wstring dor;
    };
    // The last two cases have no row to stand on but still give the road code 17, as it is read
    // from the root. In the one with info first, the reader does not search on to the way element
    // with ID 9.
    const std::vector<VCase> cases = {
        {"schema before the rows", RECORDSET, L"", L"1", L""},
        {"empty rs:data", "<xml><s:Schema/><rs:data/></xml>", L"", L"NULL", L""},
        {"Objects root with WAY rows", "<Objects dor=\"17\"><WAY ID=\"7\"/></Objects>", L"way", L"7", L"17"},
        {"objects without dor", "<objects><way ID=\"8\"/></objects>", L"way", L"8", L""},
        {"objects whose first child is no row", "<objects dor=\"17\"><info/><way ID=\"9\"/></objects>", L"way", L"NULL",
         L"17"},
        {"objects without children", "<objects dor=\"17\"/>", L"way", L"NULL", L"17"},
    };
    VPackageFolder folder;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::wstring path = folder.Write("kv_way.xml", c.text);
        VRmnkTableReader reader(path, c.rowName);
        // Open returns true once the file is loaded, even with no rows in it. Whether there is a
        // row to read is told by IsValid.
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.IsValid(), c.id != L"NULL");
        EXPECT_EQ(reader.GetValue(L"ID"), c.id);
        EXPECT_EQ(reader.GetDor(), c.dor);
    }
}
