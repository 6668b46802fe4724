/*
 * Checks how ways from two sources become one list: the package's way file and the tables
 * ADM_DIRECTION and ADM_WAY are read together into direction and way code pairs, sorted and
 * without repeats. Beside them stands a map from direction code to type, which the tables fill.
 * The read writes into an object the caller passes, so what was gathered before a failure stays
 * there. The last test needs neither source: it takes a ready pair list, builds the texts of a
 * choice box from it and turns a chosen position back into a filter and codes.
 */
#include "keeper/imports/vektonways.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The two tables the ways are read from, with only the columns read, in a database of their own.
class VektonWaysTest : public ::testing::Test
{
protected:
    // Needed by a test on the fixture's database whose read has to succeed. Without this call the
    // database has no tables and ReadVektonWays throws, which the failing database test relies on.
    void CreateTables()
    {
        database.Run({"CREATE TABLE ADM_DIRECTION (ID BIGINT, CODE VARCHAR(16), ENU_DIR_TYPE_ID BIGINT)",
                      "CREATE TABLE ADM_WAY (ID BIGINT, ADM_DIRECTION_ID BIGINT, CODE VARCHAR(16))"});
    }

    VTestDatabase database;
    VPackageFolder package;
};

// The rows go in unchecked, so a row left unclosed makes the whole document malformed; the broken
// file case is built that way.
std::string WayFile(const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WAY_result VersionDate=\"2024-05-17 10:42:05\">\n" + rows +
           "</WAY_result>\n";
}

} // namespace

TEST_F(VektonWaysTest, ThePackageAndTheDatabaseGiveOneSortedList)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        // The file name and content of the package's way file; none without one.
        std::optional<std::pair<std::string, std::string>> wayFile;
        std::vector<VWayPair> pairs;
        // A direction whose type is NULL has no entry, and neither has a code known from the way
        // file alone, such as 80000 below.
        std::map<std::wstring, std::int16_t> types;
    };
    // In the third case two database ways and four file rows make five pairs, since 90001 - 1 is
    // in both. Codes compare as texts, so "10" stands before "2". A way whose direction id, 77,
    // matches no direction gets an empty direction code, while a file row lacking UP_NOM gets the
    // text "NULL".
    const std::vector<Case> cases = {
        {"an empty database without Way.xml", {}, std::nullopt, {}, {}},
        {"the database alone",
         {"INSERT INTO ADM_DIRECTION VALUES (1, '90001', 2)", "INSERT INTO ADM_WAY VALUES (1, 1, '2')",
          "INSERT INTO ADM_WAY VALUES (2, 1, '1')"},
         std::nullopt,
         {{"90001", "1"}, {"90001", "2"}},
         {{L"90001", 2}}},
        {"a pair in both listed once, codes ordered as texts",
         {"INSERT INTO ADM_DIRECTION VALUES (1, '90001', 0)", "INSERT INTO ADM_WAY VALUES (1, 1, '1')",
          "INSERT INTO ADM_WAY VALUES (2, 1, '2')"},
         std::pair<std::string, std::string>{"Way.xml", WayFile("<way UP_NOM=\"90001\" NOM=\"1\"/>\n"
                                                                 "<way UP_NOM=\"90001\" NOM=\"10\"/>\n"
                                                                 "<way UP_NOM=\"80000\" NOM=\"2\"/>\n"
                                                                 "<way UP_NOM=\"90001\" NOM=\"Ш\"/>\n")},
         {{"80000", "2"}, {"90001", "1"}, {"90001", "10"}, {"90001", "2"}, {"90001", "Ш"}},
         {{L"90001", 0}}},
        {"a way without its direction and a package row without its direction",
         {"INSERT INTO ADM_WAY VALUES (1, 77, '7')"},
         std::pair<std::string, std::string>{"Way.xml", WayFile("<way NOM=\"5\"/>\n")},
         {{"", "7"}, {"NULL", "5"}},
         {}},
        {"the way file named in other letters",
         {},
         std::pair<std::string, std::string>{"WAY.XML", WayFile("<way UP_NOM=\"90002\" NOM=\"3\"/>\n")},
         {{"90002", "3"}},
         {}},
        {"a broken way file is left out",
         {"INSERT INTO ADM_DIRECTION VALUES (1, '90001', 0)", "INSERT INTO ADM_WAY VALUES (1, 1, '1')"},
         std::pair<std::string, std::string>{"Way.xml", WayFile("<way UP_NOM=\"90002\" NOM=\"3\">\n")},
         {{"90001", "1"}},
         {{L"90001", 0}}},
        {"a direction code again keeps its first type, no type none",
         {"INSERT INTO ADM_DIRECTION VALUES (1, '90001', 3)", "INSERT INTO ADM_DIRECTION VALUES (2, '90001', 4)",
          "INSERT INTO ADM_DIRECTION VALUES (3, '90003', NULL)"},
         std::nullopt,
         {},
         {{L"90001", 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own database and folder, so rows or a way file of one case cannot
        // reach the next.
        VTestDatabase own;
        own.Run({"CREATE TABLE ADM_DIRECTION (ID BIGINT, CODE VARCHAR(16), ENU_DIR_TYPE_ID BIGINT)",
                 "CREATE TABLE ADM_WAY (ID BIGINT, ADM_DIRECTION_ID BIGINT, CODE VARCHAR(16))"});
        own.Run(c.rows);
        const VPackageFolder folder;
        if (c.wayFile)
            folder.Write(c.wayFile->first, c.wayFile->second);
        VVektonWays ways;
        ReadVektonWays(*own.Connect(), folder.GetPath(), ways);
        EXPECT_EQ(ways.pairs, c.pairs);
        EXPECT_EQ(ways.directionTypes, c.types);
    }
}

TEST_F(VektonWaysTest, AFailingDatabaseKeepsThePackagesPairs)
{
    package.Write("Way.xml", WayFile("<way UP_NOM=\"90002\" NOM=\"3\"/>\n<way UP_NOM=\"90002\" NOM=\"1\"/>\n"));
    VVektonWays ways;
    // The tables were not created, so the queries fail. The pairs of the file are nevertheless in
    // place and already sorted: written as 3, 1 they come out as 1, 3.
    EXPECT_ANY_THROW(ReadVektonWays(*database.Connect(), package.GetPath(), ways));
    EXPECT_EQ(ways.pairs, (std::vector<VWayPair>{{"90002", "1"}, {"90002", "3"}}));
    EXPECT_TRUE(ways.directionTypes.empty());
}

// Both names match Way.xml when case is ignored, so neither file is read and a message is logged.
// This needs a file system that tells the two names apart; otherwise the second write would land
// in the first file.
TEST_F(VektonWaysTest, TwoWayFilesDifferingInCaseAreNotGuessed)
{
    CreateTables();
    package.Write("Way.xml", WayFile("<way UP_NOM=\"90002\" NOM=\"3\"/>\n"));
    package.Write("WAY.xml", WayFile("<way UP_NOM=\"90002\" NOM=\"4\"/>\n"));
    // Taken before the read, so that the search covers just the messages logged from here on.
    const std::size_t mark = LogMark();
    VVektonWays ways;
    ReadVektonWays(*database.Connect(), package.GetPath(), ways);
    EXPECT_TRUE(ways.pairs.empty());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"без учёта регистра"));
}

TEST(VektonWaysFixtureTest, TheFixtureDatabaseOffersItsWays)
{
    const VPackageFolder folder;
    VVektonWays ways;
    ReadVektonWays(*VAprinfoTestDatabase::Get().Connect(), folder.GetPath(), ways);
    // The fixture's ways are checked by presence and order, not as a whole list, so it may hold
    // further ways. A count of one also rules out repeats.
    for (const VWayPair& pair : {VWayPair{"90001", "1"}, VWayPair{"90001", "2"}})
        EXPECT_EQ(std::count(ways.pairs.begin(), ways.pairs.end(), pair), 1);
    EXPECT_TRUE(std::is_sorted(ways.pairs.begin(), ways.pairs.end()));
    EXPECT_EQ(ways.directionTypes.at(L"90001"), 0);
}

TEST(VektonWayChoiceTest, TheBoxTextsAndTheChoiceOfEachPosition)
{
    const std::vector<VWayPair> pairs = {{"90001", "1"}, {"", "7"}, {"Парк", "Ш1"}};
    EXPECT_EQ(WayChoiceTexts({}), (std::vector<std::wstring>{L"Все направления-пути", L"Только главные",
                                                             L"Только станционные"}));
    EXPECT_EQ(WayChoiceTexts(pairs),
              (std::vector<std::wstring>{L"Все направления-пути", L"Только главные", L"Только станционные",
                                         L"90001 - 1", L" - 7", L"Парк - Ш1"}));
    struct Case
    {
        int position;
        std::int32_t filter;
        std::wstring direction;
        std::wstring way;
    };
    // The first three positions are the fixed texts, and position p from 3 on stands for pair p -
    // 3: position 4 gives pair 1, with its empty direction and way 7. Both -1 and 6, one past the
    // last pair, fall back to filter 0 with empty codes.
    const Case cases[] = {{-1, 0, L"", L""}, {0, 0, L"", L""},      {1, 1, L"", L""},       {2, 2, L"", L""},
                          {3, 3, L"90001", L"1"}, {4, 3, L"", L"7"}, {5, 3, L"Парк", L"Ш1"}, {6, 0, L"", L""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        const VWayChoice choice = WayChoiceAt(c.position, pairs);
        EXPECT_EQ(choice.filter, c.filter);
        EXPECT_EQ(choice.directionCode, c.direction);
        EXPECT_EQ(choice.wayCode, c.way);
    }
}
