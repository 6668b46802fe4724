/*
 * Checks that VRmnkPackageReader presents a table split over numbered XML files as one sequence of
 * rows. Each test writes the parts into a VPackageFolder, builds a reader on that folder and a
 * table name, and walks the rows with Next, mostly through Ids. The header of each part,
 * package_num and package_count, decides whether the walk goes on, so many cases vary only that
 * header. The rest cover rewinding, the reuse of parsed parts within the size bound, the errors
 * logged for a bad continuation, and the lookup of a row's fields.
 */
#include "keeper/imports/rmnkpackagereader.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds the text of one part. The header counts from 1 while the file suffix counts from 00, so
// PODR.00.xml carries num 1. Each character of rows becomes one row with that character as its ID:
// "ab" gives two rows, and an empty string gives a part without rows.
std::string Part(int num, int count, const std::string& rows, const std::string& row = "PODR")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects version_bpd=\"2024.3\" dor=\"17\" package_num=\"" +
                       std::to_string(num) + "\" package_count=\"" + std::to_string(count) + "\">\n";
    for (const char id : rows)
        text += "  <" + row + " ID=\"" + std::string(1, id) + "\" LEN=\"1,5\"/>\n";
    return text + "</objects>\n";
}

// The ID of every row from the current one to the end of the table.
std::vector<std::string> Ids(VRmnkPackageReader& reader)
{
    std::vector<std::string> ids;
    // A valid reader already stands on its first row, so the loop below reads before it advances.
    // Without this check GetField would be called with no row to read.
    if (!reader.IsValid())
        return ids;
    do
        ids.push_back(WStringToUtf8(reader.GetField(L"ID", L"")));
    while (reader.Next());
    return ids;
}

} // namespace

TEST(RmnkPackageReaderTest, ThreePartsReadAsOneSequence)
{
    VPackageFolder folder;
    folder.Write("PODR.00.xml", Part(1, 3, "ab"));
    folder.Write("PODR.01.xml", Part(2, 3, "c"));
    folder.Write("PODR.02.xml", Part(3, 3, "de"));
    VRmnkPackageReader reader(folder.GetPath(), L"PODR");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetVersionBpd(), L"2024.3");
    EXPECT_EQ(reader.GetDor(), L"17");
    EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Running past the last row of the last part is a normal end: Next keeps returning false, but
    // the reader stays valid. A walk cut short by a bad part leaves it not valid instead.
    EXPECT_FALSE(reader.Next());
    EXPECT_TRUE(reader.IsValid());
}

TEST(RmnkPackageReaderTest, RewindAfterAFullPassStartsAtTheFirstRowOfPart00)
{
    VPackageFolder folder;
    folder.Write("PODR.00.xml", Part(1, 2, "ab"));
    folder.Write("PODR.01.xml", Part(2, 2, "c"));
    VRmnkPackageReader reader(folder.GetPath(), L"PODR");
    EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(reader.Rewind());
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b", "c"}));
}

// The parts read are kept parsed for the walk after a rewind while their files together fit the
// bound of one file; past it they are read again. The files are rewritten with other rows of the
// same size after the first pass, so the rows after the rewind tell which were parsed again.
TEST(RmnkPackageReaderTest, RewindWalksThePartsKeptWithinTheBoundAndReadsTheOthersAgain)
{
    struct VCase
    {
        const char* name;
        // The bound as the sizes of how many of the three parts.
        int partsInBound;
        std::vector<std::string> afterRewind;
    };
    const VCase cases[] = {
        {"all three fit: none is parsed again", 3, {"a", "b", "c", "d", "e"}},
        {"one part at a time: each is parsed again", 1, {"v", "w", "x", "y", "z"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VPackageFolder folder;
        const std::vector<std::wstring> paths = {folder.Write("PODR.00.xml", Part(1, 3, "ab")),
                                                 folder.Write("PODR.01.xml", Part(2, 3, "c")),
                                                 folder.Write("PODR.02.xml", Part(3, 3, "de"))};
        // A row adds 27 characters and the headers are equally long, so parts 00 and 02 with two
        // rows are the largest. A bound of that size holds any one part but no two together, while
        // the sum of the sizes holds all three.
        std::uint64_t largest = 0;
        std::uint64_t all = 0;
        for (const std::wstring& path : paths)
        {
            largest = std::max<std::uint64_t>(largest, std::filesystem::file_size(ToFsPath(path)));
            all += std::filesystem::file_size(ToFsPath(path));
        }
        // The bound is set before the reader is built, so it already applies when part 00 is
        // loaded.
        const VPackageSizeBound bound(c.partsInBound == 3 ? all : largest);
        VRmnkPackageReader reader(folder.GetPath(), L"PODR");
        ASSERT_EQ(Ids(reader), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
        folder.Write("PODR.00.xml", Part(1, 3, "vw"));
        folder.Write("PODR.01.xml", Part(2, 3, "x"));
        folder.Write("PODR.02.xml", Part(3, 3, "yz"));
        ASSERT_TRUE(reader.Rewind());
        EXPECT_EQ(Ids(reader), c.afterRewind);
        // A second rewind walks the same rows again.
        ASSERT_TRUE(reader.Rewind());
        EXPECT_EQ(Ids(reader), c.afterRewind);
    }
}

TEST(RmnkPackageReaderTest, ATableOfOnePartEndsAfterItsRowsThoughPart01Exists)
{
    VPackageFolder folder;
    folder.Write("PODR.00.xml", Part(1, 1, "ab"));
    // This part is well formed and numbered as a second part, but part 00 states a count of 1. The
    // header decides where the table ends, not the files found in the folder.
    folder.Write("PODR.01.xml", Part(2, 2, "c"));
    VRmnkPackageReader reader(folder.GetPath(), L"PODR");
    EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b"}));
}

TEST(RmnkPackageReaderTest, AMissingContinuationIsLoggedAndEndsTheTable)
{
    VPackageFolder folder;
    folder.Write("PODR.00.xml", Part(1, 3, "ab"));
    VRmnkPackageReader reader(folder.GetPath(), L"PODR");
    // The capture may start after the reader is built because the constructor loads part 00 only.
    // Part 01 is looked for when Next runs out of rows, which happens inside Ids.
    const VDebugLogCapture log;
    EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b"}));
    // Not being valid after the walk is how a caller tells a truncated table from a complete one,
    // since the rows already read were returned as usual.
    EXPECT_FALSE(reader.IsValid());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), (std::vector<std::wstring>{L"Не удалось загрузить файл " + folder.Path("PODR.01.xml")}));
}

TEST(RmnkPackageReaderTest, AContinuationThatDoesNotAdvanceEndsTheTable)
{
    struct VCase
    {
        const char* what;
        std::string second;
    };
    // After part 1 of 3 the next file has to say 2 of 3 and hold at least one row. Each case
    // breaks one of these conditions, or the XML itself. The broken text does contain row "c"
    // before it stops, yet that row is not returned.
    const std::vector<VCase> cases = {
        {"a copied header", Part(1, 3, "c")},
        {"a part skipped", Part(3, 3, "c")},
        {"another count", Part(2, 2, "c")},
        {"no row", Part(2, 3, "")},
        {"broken", "<objects package_num=\"2\" package_count=\"3\"><PODR ID=\"c\">"},
    };
    for (const VCase& c : cases)
    {
        VPackageFolder folder;
        folder.Write("PODR.00.xml", Part(1, 3, "ab"));
        folder.Write("PODR.01.xml", c.second);
        // A good part 02 is present in each case, so the missing "d" shows that the reader stops
        // at the bad part and does not skip over it.
        folder.Write("PODR.02.xml", Part(3, 3, "d"));
        VRmnkPackageReader reader(folder.GetPath(), L"PODR");
        const VDebugLogCapture log;
        EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b"})) << c.what;
        EXPECT_FALSE(reader.IsValid()) << c.what;
        const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_ERROR);
        // One failure gives one error line, and that line has to name the file that stopped the
        // walk.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(folder.Path("PODR.01.xml")), std::wstring::npos) << c.what;
    }
}

TEST(RmnkPackageReaderTest, HeadersThatMakePart00NotValid)
{
    struct VCase
    {
        const char* what;
        std::string text;
    };
    const std::string row = "<PODR ID=\"a\"/>";
    // Both numbers must be present and consist of digits alone: an empty text, a leading space and
    // 99999999999, which does not fit in 32 bits, are all refused. Part 00 has to carry number 1,
    // and 1 may not exceed the count, so Part(1, 0) fails as well. Other cases keep a good header
    // and spoil the root, the first row or the XML.
    const std::vector<VCase> cases = {
        {"package_num not a number", "<objects package_num=\"x\" package_count=\"1\">" + row + "</objects>"},
        {"package_num empty", "<objects package_num=\"\" package_count=\"1\">" + row + "</objects>"},
        {"package_num with a space", "<objects package_num=\" 1\" package_count=\"1\">" + row + "</objects>"},
        {"no package_count", "<objects package_num=\"1\">" + row + "</objects>"},
        {"package_count too big", "<objects package_num=\"1\" package_count=\"99999999999\">" + row + "</objects>"},
        {"part 00 naming part 2", Part(2, 3, "a")},
        {"package_num above package_count", Part(1, 0, "a")},
        {"another root", "<PODR_result package_num=\"1\" package_count=\"1\">" + row + "</PODR_result>"},
        {"a first row of another table", Part(1, 1, "a", "WAY")},
        {"no row", Part(1, 1, "")},
        {"a repeated attribute", "<objects package_num=\"1\" package_count=\"1\"><PODR ID=\"a\" ID=\"b\"/></objects>"},
        {"broken", "<objects package_num=\"1\" package_count=\"1\">" + row},
        {"a document type", "<!DOCTYPE objects>" + Part(1, 1, "a")},
        {"an external entity", ExternalEntityDocument("objects", "PODR")},
        {"a billion laughs", BillionLaughsDocument("objects", "PODR")},
    };
    for (const VCase& c : cases)
    {
        VPackageFolder folder;
        folder.Write("PODR.00.xml", c.text);
        VRmnkPackageReader reader(folder.GetPath(), L"PODR");
        EXPECT_FALSE(reader.IsValid()) << c.what;
        // Next on a reader that never became valid returns false, so a loop driven by it ends at
        // once.
        EXPECT_FALSE(reader.Next()) << c.what;
    }
}

TEST(RmnkPackageReaderTest, AMissingPart00IsNotValidAndRewindSaysSo)
{
    VPackageFolder folder;
    VRmnkPackageReader reader(folder.GetPath(), L"PODR");
    EXPECT_FALSE(reader.IsValid());
    // Rewind reports failure by its result here. A missing first part raises no exception, neither
    // in the constructor nor in Rewind.
    EXPECT_FALSE(reader.Rewind());
    EXPECT_FALSE(reader.Next());
}

TEST(RmnkPackageReaderTest, ALowerCaseTableReadsItsLowerCaseFileOfUpperCaseRows)
{
    VPackageFolder folder;
    folder.Write("podr.00.xml", Part(1, 2, "a"));
    folder.Write("podr.01.xml", Part(2, 2, "b"));
    VRmnkPackageReader reader(folder.GetPath(), L"podr");
    EXPECT_EQ(Ids(reader), (std::vector<std::string>{"a", "b"}));
}

TEST(RmnkPackageReaderTest, FieldsOfARow)
{
    VPackageFolder folder;
    // XML names are case-sensitive, so id and ID are two attributes and not a repeated one. The
    // second row has no attributes, which shows what a lookup gives when nothing is there.
    folder.Write("UP.00.xml", "<objects package_num=\"1\" package_count=\"1\"><UP id=\"5\" KMN=\"1,2,3\" ID=\"6\"/><UP/></objects>");
    VRmnkPackageReader reader(folder.GetPath(), L"UP");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetVersionBpd(), L"");
    EXPECT_EQ(reader.GetDor(), L"");
    EXPECT_EQ(reader.GetField(L"ID"), L"6");
    EXPECT_EQ(reader.GetField(L"ID", L"0"), L"6");
    // With the last argument true the asked name is put in lower case before the search, so "ID"
    // looks for id and gives 5. Without it the name has to match exactly and gives 6.
    EXPECT_EQ(reader.GetField(L"ID", L"0", true), L"5");
    // Only the first comma becomes a point: "1,2,3" turns into "1.2,3".
    EXPECT_EQ(reader.GetNumberText(L"KMN"), L"1.2,3");
    EXPECT_EQ(reader.GetNumber(L"KMN", L""), L"1.2,3");
    // A field that is absent and has no default throws. The exact match makes "kmn" absent
    // although KMN is there.
    EXPECT_THROW(reader.GetField(L"kmn"), std::out_of_range);
    EXPECT_THROW(reader.GetNumberText(L"NAME"), std::out_of_range);
    EXPECT_EQ(reader.GetField(L"kmn", L"NULL"), L"NULL");
    // The default goes through the same conversion as a stored value, so "0,5" comes back as
    // "0.5".
    EXPECT_EQ(reader.GetNumber(L"NAME", L"0,5"), L"0.5");
    ASSERT_TRUE(reader.Next());
    EXPECT_THROW(reader.GetField(L"ID"), std::out_of_range);
    EXPECT_EQ(reader.GetField(L"ID", L"NULL", true), L"NULL");
    EXPECT_FALSE(reader.Next());
}

TEST(RmnkPackageReaderTest, TheRowFieldsAreTheAttributesAsTheFileNamesThem)
{
    VPackageFolder folder;
    folder.Write("WAY.00.xml", "<objects package_num=\"1\" package_count=\"1\"><WAY up_nom=\"90001\" put_nom=\"1\"/>"
                               "</objects>");
    // The table is asked for as "way" while the file and its rows say WAY. The case of the table
    // name does not matter, but that of an attribute does, as the lookups below show.
    VRmnkPackageReader reader(folder.GetPath(), L"way");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetField(L"UP_NOM", L"NULL", true), L"90001");
    EXPECT_EQ(reader.GetField(L"UP_NOM", L"NULL"), L"NULL");
    EXPECT_EQ(reader.GetField(L"put_nom", L"NULL"), L"1");
}

TEST(RmnkPackageReaderTest, ARowThatRepeatsAnAttributeIsNoPackage)
{
    VPackageFolder folder;
    folder.Write("WAY.00.xml", "<objects package_num=\"1\" package_count=\"1\"><WAY nom=\"1\" nom=\"2\"/></objects>");
    // XML does not allow an element to repeat an attribute name, so the whole part is refused and
    // neither value is picked.
    EXPECT_FALSE(VRmnkPackageReader(folder.GetPath(), L"WAY").IsValid());
}

TEST(RmnkPackageReaderTest, AFieldAskedByItsNarrowNameReadsAsByItsWideName)
{
    VPackageFolder folder;
    folder.Write("WAY.00.xml", "<objects package_num=\"1\" package_count=\"1\"><WAY xmlns:z=\"urn:z\" up_nom=\"A&amp;B\" "
                               "z:put_nom=\"2\" nom=\"&#1055;&#1091;\" empty=\"\" KM=\"5\"/></objects>");
    VRmnkPackageReader reader(folder.GetPath(), L"WAY");
    ASSERT_TRUE(reader.IsValid());
    const struct
    {
        // A prefix is part of the name: "z:put_nom" is found, "put_nom" and "y:put_nom" are not.
        // An attribute that is present but empty gives an empty text, not the default. KM is
        // missed even under its own name, because the search is for "km".
        std::string name;
        std::wstring value;
    } cases[] = {
        {"up_nom", L"A&B"},   {"UP_NOM", L"A&B"},    {"z:put_nom", L"2"},   {"put_nom", L"NULL"},
        {"y:put_nom", L"NULL"}, {"z:", L"NULL"},       {"nom", L"Пу"},       {"empty", L""},
        {"km", L"NULL"},      {"KM", L"NULL"},       {"absent", L"NULL"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The narrow overload puts the name in lower case without being told to. The wide one
        // needs its third argument set to true to give the same answers.
        EXPECT_EQ(reader.GetField(c.name, L"NULL"), c.value);
        EXPECT_EQ(reader.GetField(Utf8ToWString(c.name), L"NULL", true), c.value);
    }
}
