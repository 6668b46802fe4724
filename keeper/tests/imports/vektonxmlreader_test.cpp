/*
 * Fixes the behaviour of a reader that walks the rows of one XML file. Construction takes the
 * path, the root name and the row name and leaves an accepted file on its first row; the field
 * getters then read the current row, Next steps forward and ReadHeader goes back to the start.
 * Hence the loops here are do-while. Unless told that the file was checked before, the constructor
 * checks the whole document, so a break near its end refuses it at once. Fields come from a row's
 * attributes or, on request, from its child elements.
 */
#include "keeper/imports/vektonxmlreader.h"

#include "baselib/text/strlib.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The three rows differ on purpose: a number with one comma, one with two commas plus a nested
// element, and a row with a single attribute. The comment between rows must not count as a row.
const std::string KM_FILE = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<KM_result VersionDate=\"2024-05-17 10:42:05\">\n"
                            "  <km ROWSTAMP=\"11\" KMN=\"12,5\" KMK=\"13\"/>\n"
                            "  <!-- the second way -->\n"
                            "  <km ROWSTAMP=\"12\" KMN=\"1,2,3\" NAME=\"\xD0\x9A\xD0\xBC \xD0\xB0\"><note/></km>\n"
                            "  <km ROWSTAMP=\"13\"/>\n"
                            "</KM_result>\n";

// Collects from the current row to the end, so a reader fresh from construction or ReadHeader
// gives every row. It leaves the reader past the last row; call ReadHeader before reading fields
// again.
std::vector<std::wstring> Rowstamps(VVektonXmlReader& reader)
{
    std::vector<std::wstring> rows;
    do
        rows.push_back(reader.GetField(L"ROWSTAMP", L"-"));
    while (reader.Next());
    return rows;
}

} // namespace

TEST(VektonXmlReaderTest, ReadsTheVersionAndEveryRowInOrder)
{
    VPackageFolder folder;
    VVektonXmlReader reader(folder.Write("KM.xml", KM_FILE), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetVersionDate(), L"2024-05-17 10:42:05");
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L""), L"11");
    EXPECT_EQ(reader.GetField(L"KMK", L""), L"13");
    EXPECT_EQ(reader.GetField(L"NAME", L"нет"), L"нет");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L""), L"12");
    EXPECT_EQ(reader.GetField(L"NAME", L""), L"Км а");
    // The row before had KMK, so this shows that a value is not carried over to a row lacking the
    // field.
    EXPECT_EQ(reader.GetField(L"KMK", L"нет"), L"нет");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L""), L"13");
    EXPECT_FALSE(reader.Next());
    // Calling Next again after the end is allowed and keeps returning false; fields then give
    // their defaults.
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L"конец"), L"конец");
    // The root's attribute is not a field of a row.
    EXPECT_EQ(reader.GetField(L"VersionDate", L"конец"), L"конец");
    // Reaching the end is no error, so the reader stays valid. A break in the file during the walk
    // makes it invalid instead.
    EXPECT_TRUE(reader.IsValid());
}

TEST(VektonXmlReaderTest, ReadHeaderAgainReturnsToTheFirstRow)
{
    VPackageFolder folder;
    VVektonXmlReader reader(folder.Write("KM.xml", KM_FILE), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    const std::vector<std::wstring> first = Rowstamps(reader);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"11", L"12", L"13"}));
    ASSERT_TRUE(reader.ReadHeader());
    EXPECT_EQ(Rowstamps(reader), first);
    EXPECT_EQ(reader.GetVersionDate(), L"2024-05-17 10:42:05");
}

// The rows change the number, order and length of their fields, so a value left from an earlier
// row would show. An attribute present but empty, C in the third row, reads as empty text and not
// as the default.
TEST(VektonXmlReaderTest, EachRowReadsItsOwnFieldsWhateverTheRowBeforeHeld)
{
    VPackageFolder folder;
    const std::string text = "<KM_result>\n"
                             "  <km A=\"1\" B=\"x\" LONG_FIELD_NAME=\"long value of the field\"/>\n"
                             "  <km B=\"y\" A=\"\xD0\xA6 &amp; &#1062;\"/>\n"
                             "  <km C=\"\"/>\n"
                             "  <km A=\"4\" B=\"z\" C=\"c\" D=\"d\"/>\n"
                             "</KM_result>\n";
    VVektonXmlReader reader(folder.Write("KM.xml", text), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    // The second row's A mixes a UTF-8 letter, a named entity and a numeric reference, and all
    // three arrive decoded as "Ц & Ц".
    const std::vector<std::vector<std::wstring>> expected = {{L"1", L"x", L"-", L"-", L"long value of the field"},
                                                             {L"Ц & Ц", L"y", L"-", L"-", L"-"},
                                                             {L"-", L"-", L"", L"-", L"-"},
                                                             {L"4", L"z", L"c", L"d", L"-"}};
    std::vector<std::vector<std::wstring>> read;
    do
    {
        read.emplace_back();
        for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"LONG_FIELD_NAME"})
        {
            read.back().push_back(reader.GetField(name, L"-"));
            // The view of the slot the row's field took over from the row before.
            EXPECT_EQ(reader.GetFieldView(name, L"-"), read.back().back()) << name;
        }
    } while (reader.Next());
    EXPECT_EQ(reader.GetFieldView(L"A", L"после"), L"после");
    EXPECT_EQ(read, expected);
}

TEST(VektonXmlReaderTest, AFieldIsFoundByItsWholeNameInWhateverOrderTheRowsAreAsked)
{
    VPackageFolder folder;
    // A is the beginning of AA, so a lookup by prefix would confuse them. The third row has no A,
    // which moves the other fields one place forward and catches a lookup that trusts positions
    // from the row before.
    const std::string text = "<KM_result>\n"
                             "  <km A=\"1\" AA=\"2\" B=\"3\"/>\n"
                             "  <km B=\"6\" A=\"4\" AA=\"5\"/>\n"
                             "  <km AA=\"8\" B=\"9\"/>\n"
                             "</KM_result>\n";
    VVektonXmlReader reader(folder.Write("KM.xml", text), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    // Asked in the file's order, again, backwards, and for a name no row has.
    const std::vector<const wchar_t*> asked = {L"A", L"AA", L"B", L"B", L"A", L"A", L"X", L"AA", L"B", L"AA", L"A"};
    const std::vector<std::vector<std::wstring>> expected = {
        {L"1", L"2", L"3", L"3", L"1", L"1", L"-", L"2", L"3", L"2", L"1"},
        {L"4", L"5", L"6", L"6", L"4", L"4", L"-", L"5", L"6", L"5", L"4"},
        {L"-", L"8", L"9", L"9", L"-", L"-", L"-", L"8", L"9", L"8", L"-"},
    };
    std::vector<std::vector<std::wstring>> read;
    do
    {
        read.emplace_back();
        for (const wchar_t* name : asked)
            read.back().emplace_back(reader.GetFieldView(name, L"-"));
    } while (reader.Next());
    EXPECT_EQ(read, expected);
}

// The count comes from the check at construction, so it is there before any row is walked and
// walking does not change it.
TEST(VektonXmlReaderTest, TheCheckCountsTheRootsChildElementsAsTheRows)
{
    VPackageFolder folder;
    VVektonXmlReader reader(folder.Write("KM.xml", KM_FILE), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetRowCount(), Rowstamps(reader).size());
    EXPECT_EQ(reader.GetRowCount(), 3U);
    // The third km is never closed. The count is 0 and not the two or three rows seen before the
    // break, so a refused file reports no partial count.
    VVektonXmlReader broken(folder.Write("KM2.xml", "<KM_result><km/><km/><km></KM_result>"), L"KM_result", L"km");
    EXPECT_FALSE(broken.IsValid());
    EXPECT_EQ(broken.GetRowCount(), 0U);
}

// Only the first comma is turned into a point: "12,5" gives "12.5", but "1,2,3" gives "1.2,3". A
// default goes through the same change, so "0,5" comes back as "0.5".
TEST(VektonXmlReaderTest, NumberTextTakesThePointForTheFirstCommaOnly)
{
    VPackageFolder folder;
    VVektonXmlReader reader(folder.Write("KM.xml", KM_FILE), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetNumberText(L"KMN", L""), L"12.5");
    EXPECT_EQ(reader.GetNumberText(L"KMK", L""), L"13");
    EXPECT_EQ(reader.GetNumberText(L"NONE", L"0,5"), L"0.5");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetNumberText(L"KMN", L""), L"1.2,3");
}

TEST(VektonXmlReaderTest, AWindows1251FileReadsAsItsUtf8Twin)
{
    const std::wstring name = L"Станция «Озёрная»";
    // Takes bytes already encoded; the caller must pass text that matches the encoding it names,
    // since the declaration tells the reader how to decode it.
    const auto file = [&](const std::string& encoding, const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<PODR_result VersionDate=\"2024\">" +
               "<podr ASSETNUM=\"7\" NAME=\"" + text + "\"/></PODR_result>\n";
    };
    VPackageFolder folder;
    VVektonXmlReader cp1251(folder.Write("PODR.xml", file("windows-1251", WStringToCp1251(name))), L"PODR_result", L"podr");
    VVektonXmlReader utf8(folder.Write("PODR2.xml", file("UTF-8", WStringToUtf8(name))), L"PODR_result", L"podr");
    ASSERT_TRUE(cp1251.IsValid());
    ASSERT_TRUE(utf8.IsValid());
    EXPECT_EQ(cp1251.GetField(L"NAME", L""), name);
    EXPECT_EQ(utf8.GetField(L"NAME", L""), name);
}

struct VVektonFileCase
{
    const char* what;
    std::string text;
    bool valid;
    // Given for refused documents too. A well-formed file with the right root but no row as its
    // first element still yields its date, as the cases with "v" and false show.
    const wchar_t* versionDate;
};

TEST(VektonXmlReaderTest, DocumentsTheReaderAcceptsOrRefuses)
{
    const std::string rows = "<km KMN=\"1\"/><km KMN=\"2\"/>";
    // Root and row names match without regard to case, and text, comments and processing
    // instructions before the first row are skipped. The first element under the root must be a
    // row, though. A document type is refused even when it declares nothing, which also keeps out
    // documents that bring entities of their own.
    const std::vector<VVektonFileCase> cases = {
        {"names differing in case only", "<km_RESULT VersionDate=\"v\"><KM KMN=\"1\"/></km_RESULT>", true, L"v"},
        {"no VersionDate", "<KM_result>" + rows + "</KM_result>", true, L""},
        {"text and comments before the first row", "<KM_result> <!-- c --> text <?pi x?>" + rows + "</KM_result>", true, L""},
        {"a header element before the rows", "<KM_result VersionDate=\"v\"><header/>" + rows + "</KM_result>", false, L"v"},
        {"no row at all", "<KM_result VersionDate=\"v\">\n</KM_result>", false, L"v"},
        {"an empty root", "<KM_result VersionDate=\"v\"/>", false, L"v"},
        {"a wrong root", "<WAY_result>" + rows + "</WAY_result>", false, L""},
        {"broken after its rows", "<KM_result>" + rows + "<km KMN=\"3\"></KM_result>", false, L""},
        {"broken at its start", "<KM_result", false, L""},
        {"empty", "", false, L""},
        {"a second root", "<KM_result>" + rows + "</KM_result><KM_result/>", false, L""},
        {"a repeated attribute", "<KM_result><km KMN=\"1\" KMN=\"2\"/></KM_result>", false, L""},
        {"a document type", "<!DOCTYPE KM_result><KM_result>" + rows + "</KM_result>", false, L""},
        {"an external entity", ExternalEntityDocument("KM_result", "km"), false, L""},
        {"a billion laughs", BillionLaughsDocument("KM_result", "km"), false, L""},
    };
    VPackageFolder folder;
    for (const VVektonFileCase& c : cases)
    {
        VVektonXmlReader reader(folder.Write("KM.xml", c.text), L"KM_result", L"km");
        EXPECT_EQ(reader.IsValid(), c.valid) << c.what;
        EXPECT_EQ(reader.GetVersionDate(), c.versionDate) << c.what;
        // A refused reader answers like one past its end, even if complete rows precede the break:
        // no next row and the default for each field.
        if (!c.valid)
        {
            EXPECT_FALSE(reader.Next()) << c.what;
            EXPECT_EQ(reader.GetField(L"KMN", L"нет"), L"нет") << c.what;
        }
    }
}

TEST(VektonXmlReaderTest, AFileCheckedBeforeStillFailsWhereTheRowsBreak)
{
    // Rows enough that the break lies beyond what the reader parses at its start.
    std::string text = "<KM_result VersionDate=\"v\">";
    for (int row = 1; row <= 20000; ++row)
        text += "<km KMN=\"" + std::to_string(row) + "\"/>";
    VPackageFolder folder;
    const std::wstring path = folder.Write("KM.xml", text + "<km KMN=\"0\"></KM_result>");
    ASSERT_FALSE(VVektonXmlReader(path, L"KM_result", L"km").IsValid());
    // Skipping the check saves a pass over the file but moves the discovery of a break into the
    // walk. The reader starts out valid on the first row, and the row count is 0 because nothing
    // was counted.
    VVektonXmlReader trusting(path, L"KM_result", L"km", VVektonFields::ATTRIBUTES, VVektonFileCheck::CHECKED_BEFORE);
    ASSERT_TRUE(trusting.IsValid());
    EXPECT_EQ(trusting.GetRowCount(), 0u);
    EXPECT_EQ(trusting.GetField(L"KMN", L""), L"1");
    // Starts at 1 because the reader already stands on the first row.
    int rows = 1;
    while (trusting.Next())
        ++rows;
    // How many rows come before the break depends on how the file is parsed in pieces, so just
    // more than one is asked for.
    EXPECT_GT(rows, 1);
    // Next returns false both at the end and at a break. After a walk over a file checked before,
    // IsValid is what tells a complete read from a cut one.
    EXPECT_FALSE(trusting.IsValid());
}

TEST(VektonXmlReaderTest, VisitRowsGivesTheNamedFieldsOfEveryRowAsGetFieldDoes)
{
    VPackageFolder folder;
    const std::wstring path =
        folder.Write("KM.xml", "<KM_result><km A=\"1 &amp; &#1082;\" B=\"x\"/><!-- c --><km B=\"y\" A=\"2\"/>"
                               "<km/></KM_result>");
    VVektonXmlReader valid(path, L"KM_result", L"km");
    ASSERT_TRUE(valid.IsValid());
    std::vector<std::vector<std::wstring>> visited;
    // Values arrive in the order of the names asked, not that of the file: the second row has B
    // first yet gives "2", "y". The visit leaves the reader on its first row, so the loop below
    // starts without ReadHeader.
    EXPECT_TRUE(valid.VisitRows({L"A", L"B"}, L"NULL",
                                [&visited](const std::vector<std::wstring>& values) { visited.push_back(values); }));
    std::vector<std::vector<std::wstring>> read;
    do
        read.push_back({valid.GetField(L"A", L"NULL"), valid.GetField(L"B", L"NULL")});
    while (valid.Next());
    EXPECT_EQ(visited, (std::vector<std::vector<std::wstring>>{{L"1 & к", L"x"}, {L"2", L"y"}, {L"NULL", L"NULL"}}));
    EXPECT_EQ(visited, read);
    // A file broken since the reader was made.
    ASSERT_TRUE(valid.ReadHeader());
    folder.Write("KM.xml", "<KM_result><km A=\"1\"/><km A=\"2\"></KM_result>");
    // The reader passed its check on the earlier content, yet the visit fails, so the result of
    // VisitRows has to be looked at even on a valid reader.
    EXPECT_FALSE(valid.VisitRows({L"A"}, L"NULL", [](const std::vector<std::wstring>&) {}));
}

// No exception is expected for a file that does not exist: construction succeeds and each call
// reports failure or gives the default.
TEST(VektonXmlReaderTest, AMissingFileIsNotValid)
{
    VPackageFolder folder;
    VVektonXmlReader reader(folder.Path("KM.xml"), L"KM_result", L"km");
    EXPECT_FALSE(reader.IsValid());
    EXPECT_FALSE(reader.ReadHeader());
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetField(L"KMN", L"нет"), L"нет");
}

// The bound is inclusive: a file of exactly that many bytes is accepted, and with a bound one byte
// smaller it is refused. The inner braces end the first bound before the second is set.
TEST(VektonXmlReaderTest, AFileAboveTheBoundIsNotValid)
{
    VPackageFolder folder;
    const std::wstring path = folder.Write("KM.xml", KM_FILE);
    {
        const VPackageSizeBound bound(KM_FILE.size() - 1);
        EXPECT_FALSE(VVektonXmlReader(path, L"KM_result", L"km").IsValid());
    }
    const VPackageSizeBound bound(KM_FILE.size());
    EXPECT_TRUE(VVektonXmlReader(path, L"KM_result", L"km").IsValid());
}

TEST(VektonXmlReaderTest, TheFileIsFoundWithoutRegardToCase)
{
    VPackageFolder folder;
    folder.Write("Km.XML", KM_FILE);
    VVektonXmlReader reader(folder.Path("KM.xml"), L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(Rowstamps(reader), (std::vector<std::wstring>{L"11", L"12", L"13"}));
}

// An exact match does not win: KM.xml is there as asked, yet km.xml beside it makes the name
// ambiguous and the reader invalid. The file system must keep the two names apart for this to
// hold.
TEST(VektonXmlReaderTest, TwoFilesDifferingInCaseAreNotGuessed)
{
    VPackageFolder folder;
    folder.Write("KM.xml", KM_FILE);
    folder.Write("km.xml", KM_FILE);
    EXPECT_FALSE(VVektonXmlReader(folder.Path("KM.xml"), L"KM_result", L"km").IsValid());
}

TEST(VektonXmlReaderTest, FieldsInChildElementsKeepTheFirstOfARepeatedNameAndEmptyText)
{
    VPackageFolder folder;
    const std::string text = "<KM_result VersionDate=\"2024-05-17\">\n"
                             "  <km ROWSTAMP=\"attribute\"><ROWSTAMP>11</ROWSTAMP><KMN>1,5</KMN><KMN>2</KMN>"
                             "<NAME/><NOTE><![CDATA[a<b]]></NOTE></km>\n"
                             "  <km/>\n"
                             "  <km><ROWSTAMP>13</ROWSTAMP></km>\n"
                             "</KM_result>\n";
    // In this mode attributes are not fields, so ROWSTAMP gives 11 from the child element and not
    // the text "attribute". Of the two KMN elements the first counts, and the empty NAME gives
    // empty text, not the default.
    VVektonXmlReader reader(folder.Write("KM.xml", text), L"KM_result", L"km", VVektonFields::ELEMENTS);
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L"-"), L"11");
    EXPECT_EQ(reader.GetField(L"KMN", L"-"), L"1,5");
    EXPECT_EQ(reader.GetNumberText(L"KMN", L"-"), L"1.5");
    EXPECT_EQ(reader.GetField(L"NAME", L"-"), L"");
    EXPECT_EQ(reader.GetField(L"NOTE", L"-"), L"a<b");
    // Field names are compared with case, unlike the names of the root and the rows.
    EXPECT_EQ(reader.GetField(L"rowstamp", L"-"), L"-");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L"-"), L"-");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L"-"), L"13");
    EXPECT_EQ(reader.GetField(L"KMN", L"-"), L"-");
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetField(L"ROWSTAMP", L"-"), L"-");
    ASSERT_TRUE(reader.ReadHeader());
    EXPECT_EQ(Rowstamps(reader), (std::vector<std::wstring>{L"11", L"-", L"13"}));
}

TEST(VektonXmlReaderTest, RowsAcrossTheParsersPiecesKeepTheirOwnFields)
{
    // Rows enough for many pieces of the parser, so that rows, fields and values are cut between
    // pieces; each row's values are its own number.
    std::string attributes = "<KM_result>";
    std::string elements = "<KM_result>";
    constexpr int ROWS = 5000;
    for (int row = 1; row <= ROWS; ++row)
    {
        const std::string n = std::to_string(row);
        // ODD is written for odd rows alone, so an even row that wrongly kept its neighbour's
        // field would read "1" where "-" is expected.
        attributes += "<km ROWSTAMP=\"" + n + "\" NAME=\"\xD0\x9A" + n + "\"" + (row % 2 ? " ODD=\"1\"" : "") + "/>";
        elements += "<km><ROWSTAMP>" + n + "</ROWSTAMP><NAME>\xD0\x9A" + n + "</NAME>" + (row % 2 ? "<ODD>1</ODD>" : "") +
                    "<PAD>" + std::string(20, 'x') + "</PAD></km>";
    }
    VPackageFolder folder;
    for (const bool inElements : {false, true})
    {
        const std::wstring path = folder.Write(inElements ? "E.xml" : "A.xml", (inElements ? elements : attributes) + "</KM_result>");
        VVektonXmlReader reader(path, L"KM_result", L"km", inElements ? VVektonFields::ELEMENTS : VVektonFields::ATTRIBUTES);
        ASSERT_TRUE(reader.IsValid());
        int row = 0;
        do
        {
            ++row;
            // ASSERT and not EXPECT, so that one slip does not repeat itself over thousands of
            // rows.
            ASSERT_EQ(reader.GetField(L"ROWSTAMP", L"-"), std::to_wstring(row)) << inElements;
            ASSERT_EQ(reader.GetField(L"NAME", L"-"), L"К" + std::to_wstring(row)) << inElements;
            ASSERT_EQ(reader.GetField(L"ODD", L"-"), row % 2 ? L"1" : L"-") << inElements << " " << row;
        } while (reader.Next());
        // Catches rows lost at the end, which the comparisons inside the loop would not notice.
        EXPECT_EQ(row, ROWS) << inElements;
        EXPECT_TRUE(reader.IsValid()) << inElements;
    }
}

struct VElementTextCase
{
    const char* field;
    const wchar_t* value;
};

TEST(VektonXmlReaderTest, AFieldInAChildElementIsItsFirstTextOrCData)
{
    VPackageFolder folder;
    const std::string text = "<KM_result><km>"
                             "<A>x&amp;y&#1082;</A>"
                             "<B>x<!-- c -->y</B>"
                             "<C><!-- c -->y</C>"
                             "<D>x<inner>z</inner>y</D>"
                             "<E><inner>z</inner>y</E>"
                             "<F><![CDATA[a]]><![CDATA[b]]>x</F>"
                             "<G>x<![CDATA[a]]></G>"
                             "<H> </H>"
                             "<I><inner>z</inner></I>"
                             "<p:J xmlns:p=\"u\">j</p:J>"
                             "</km></KM_result>";
    VVektonXmlReader reader(folder.Write("KM.xml", text), L"KM_result", L"km", VVektonFields::ELEMENTS);
    ASSERT_TRUE(reader.IsValid());
    const std::vector<VElementTextCase> cases = {
        {"A", L"x&yк"}, {"B", L"x"}, {"C", L"y"}, {"D", L"x"}, {"E", L"y"}, {"F", L"ab"},
        {"G", L"x"},    {"H", L" "}, {"I", L""},  {"p:J", L"j"}, {"inner", L"-"},
    };
    for (const VElementTextCase& c : cases)
        EXPECT_EQ(reader.GetField(Utf8ToWString(c.field), L"-"), c.value) << c.field;
}

// Names are taken as written, without resolving namespaces: p:KMN and KMN are two fields, and the
// declarations are read like other attributes. The default namespace declared on the row does not
// stop it from being recognised as km.
TEST(VektonXmlReaderTest, ARowsNamespaceDeclarationsAndPrefixesAreInItsFieldNames)
{
    VPackageFolder folder;
    VVektonXmlReader reader(folder.Write("KM.xml", "<KM_result><km xmlns=\"d\" xmlns:p=\"u\" p:KMN=\"1\" KMN=\"2\"/></KM_result>"),
                            L"KM_result", L"km");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetField(L"xmlns", L"-"), L"d");
    EXPECT_EQ(reader.GetField(L"xmlns:p", L"-"), L"u");
    EXPECT_EQ(reader.GetField(L"p:KMN", L"-"), L"1");
    EXPECT_EQ(reader.GetField(L"KMN", L"-"), L"2");
}
