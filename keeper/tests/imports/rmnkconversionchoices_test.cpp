/*
 * Checks the data behind the conversion choices with no window open: the thirteen kinds and their
 * marks in the settings file, the roads of the database, the main ways of an export in a package
 * folder, and the directions a run takes. Marks go out through SaveRmnkEntityMarks and come back
 * through ReadRmnkEntityMarks, as vectors matched to the kinds by position. Table-driven cases
 * that touch files get a fresh folder each, so none sees the files of the one before. Trouble in
 * an export has three outcomes that the tests keep apart: a warning and a skipped row, an error
 * line and no result, or an exception.
 */
#include "keeper/imports/rmnkconversionchoices.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VTexts = std::vector<std::wstring>;
using VTextMap = std::map<std::wstring, std::wstring>;

// One mark for each kind, so 13 has to match the size of RmnkConversionEntities(). The round
// parentheses give thirteen elements; braces would be taken as a list of the two values.
const std::vector<bool> ALL_CHECKED(13, true);

// The settings file's lines, without regard to their order.
std::set<std::string> LineSet(const std::string& text)
{
    // Kept in a variable so that both iterators below come from one vector; two calls of Lines
    // would pair iterators of different temporaries. The set also hides a line written twice, but
    // a key written with both values leaves an extra element.
    const std::vector<std::string> lines = Lines(text);
    return {lines.begin(), lines.end()};
}

using RmnkRoadListTest = VImportDatabaseTest;

} // namespace

// The order is part of the contract: marks are indexed by position, and the tests below name kinds
// by number, such as 1 for Checked_Switches and 9 for Check_ISSO. The keys mix two prefixes and
// have to match letter for letter, because a key spelt otherwise in the file counts as missing.
TEST(RmnkConversionChoicesTest, TheKindsAreListedInOrderWithTheirSettingsKeys)
{
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Нестандартные километры", L"Checked_KM"},
        {L"Стрелки", L"Checked_Switches"},
        {L"Кривые", L"Checked_Curves"},
        {L"Скорости", L"Check_Speeds"},
        {L"Тип шпал", L"Check_Crosstie"},
        {L"Контрольные участки", L"Check_CheckSections"},
        {L"Уравнительные приборы", L"Check_ChamJoints"},
        {L"Границы станций", L"Check_Stations"},
        {L"Участки обкатки", L"Check_TestRuns"},
        {L"Мосты, туннели, переезды", L"Check_ISSO"},
        {L"Нормы ШК", L"Check_NormaWidth"},
        {L"Нормы возвышения", L"Check_NormaLevel"},
        {L"Участки с левой рихтовочной нитью", L"Check_LSide"},
    };
    const std::vector<VRmnkEntity>& entities = RmnkConversionEntities();
    // Fatal, because the loop indexes entities by the size of the expected list and would read
    // past the end of a shorter one.
    ASSERT_EQ(entities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(entities[i].label, expected[i].first) << i;
        EXPECT_EQ(entities[i].key, expected[i].second) << i;
    }
}

// The default works key by key, not for the file as a whole: with two keys set to 0 the other
// eleven kinds stay checked.
TEST(RmnkConversionChoicesTest, MarksReadFromTheFileAndMissingKeysAreChecked)
{
    struct VCase
    {
        const char* what;
        // Absent: no file at all.
        const char* text;
        std::vector<bool> marks;
    };
    std::vector<bool> twoOff = ALL_CHECKED;
    // Positions 1 and 9 are Checked_Switches and Check_ISSO, the two keys that the case's text
    // sets to 0.
    twoOff[1] = twoOff[9] = false;
    std::vector<bool> allOff(13, false);
    // Has to outlive the cases and stay unchanged once they are built, as the last of them keeps
    // only the pointer from c_str().
    std::string everyKeyOff;
    for (const VRmnkEntity& entity : RmnkConversionEntities())
        everyKeyOff += WStringToUtf8(entity.key) + "=0\n";
    const std::vector<VCase> cases = {
        {"no file", nullptr, ALL_CHECKED},
        {"an empty file", "", ALL_CHECKED},
        {"two keys off", "Checked_Switches=0\nCheck_ISSO=0\n", twoOff},
        {"keys on and keys of other programs", "Checked_KM=1\nCheck_LSide=1\nOther=0\n", ALL_CHECKED},
        // "Check_Switches" is not the key of the switches, whose key begins "Checked_".
        {"a key misspelt", "Check_Switches=0\nChecked_Speeds=0\n", ALL_CHECKED},
        {"every key off", everyKeyOff.c_str(), allOff},
    };
    for (const VCase& c : cases)
    {
        VScratchFolder folder;
        // A null text and an empty one are different cases: null leaves the folder without the
        // file, an empty text creates a file of zero bytes.
        if (c.text)
            WriteBytes(folder / ".rmnk_xml", c.text);
        // Made after the file is written, so the case holds whether the object reads the file at
        // once or later.
        VSettingsFile settings(VFileName(FromFsPath(folder.GetPath()), L".rmnk_xml"));
        EXPECT_EQ(ReadRmnkEntityMarks(settings), c.marks) << c.what;
    }
}

// Saving writes checked kinds too, as "=1", so a saved file no longer leans on the default for
// missing keys.
TEST(RmnkConversionChoicesTest, SavedMarksAreEveryKeyAsABooleanAndReadBackTheSame)
{
    struct VCase
    {
        const char* what;
        std::vector<bool> marks;
        std::set<std::string> lines;
    };
    std::vector<bool> twoOff = ALL_CHECKED;
    // Positions 0 and 4 are Checked_KM and Check_Crosstie, named in the second case below.
    twoOff[0] = twoOff[4] = false;
    // Spelt out here and not taken from RmnkConversionEntities(), so a key changed there fails
    // this test as well.
    const std::set<std::string> everyKey = {"Checked_KM", "Checked_Switches", "Checked_Curves", "Check_Speeds",
                                            "Check_Crosstie", "Check_CheckSections", "Check_ChamJoints",
                                            "Check_Stations", "Check_TestRuns", "Check_ISSO", "Check_NormaWidth",
                                            "Check_NormaLevel", "Check_LSide"};
    // Gives the whole file expected when the keys in off are unchecked: {"Checked_KM"} gives
    // "Checked_KM=0" and twelve lines ending in "=1". Comparing whole sets also catches a missing
    // or an extra line.
    auto linesWith = [&](const std::set<std::string>& off) {
        std::set<std::string> lines;
        for (const std::string& key : everyKey)
            lines.insert(key + (off.count(key) ? "=0" : "=1"));
        return lines;
    };
    const std::vector<VCase> cases = {
        {"all checked", ALL_CHECKED, linesWith({})},
        {"two unchecked", twoOff, linesWith({"Checked_KM", "Check_Crosstie"})},
        {"nothing checked", std::vector<bool>(13, false), linesWith(everyKey)},
        // Fewer marks than kinds: the kinds without one are stored unchecked.
        {"three marks", {true, true, true}, linesWith({"Check_Speeds", "Check_Crosstie", "Check_CheckSections",
                                                        "Check_ChamJoints", "Check_Stations", "Check_TestRuns",
                                                        "Check_ISSO", "Check_NormaWidth", "Check_NormaLevel",
                                                        "Check_LSide"})},
    };
    for (const VCase& c : cases)
    {
        VScratchFolder folder;
        const VFileName path(FromFsPath(folder.GetPath()), L".rmnk_xml");
        {
            VSettingsFile settings(path);
            SaveRmnkEntityMarks(settings, c.marks);
            // Flushed at once, not when the object goes.
            EXPECT_EQ(LineSet(ReadBytes(folder / ".rmnk_xml")), c.lines) << c.what;
        }
        // A second object over the same path, made after the first is gone, so the marks can come
        // only from the file.
        VSettingsFile again(path);
        std::vector<bool> expected = c.marks;
        // Pads a short list the way saving does: three marks become three true and ten false.
        // Lists of thirteen stay as they are.
        expected.resize(13, false);
        EXPECT_EQ(ReadRmnkEntityMarks(again), expected) << c.what;
    }
}

// Road 05 would come first by code and by name alike, yet it is expected second, so the list must
// not be sorted.
TEST_F(RmnkRoadListTest, EveryRoadIsListedAsCodeAndNameInRowOrder)
{
    EXPECT_EQ(ListRmnkRoads(database, transaction), (VTexts{L"17 - Тестовая железная дорога"}));
    Run("insert into adm_road (id, code, name) values (2002, '05', 'Вторая дорога')");
    EXPECT_EQ(ListRmnkRoads(database, transaction), (VTexts{L"17 - Тестовая железная дорога", L"05 - Вторая дорога"}));
}

TEST(RmnkConversionChoicesTest, AnEmptyRoadTableListsNothingAndAMissingOneRaises)
{
    VTestDatabase empty;
    // The table has just the two columns that the list is made of; a query that also asked for id
    // would fail here.
    empty.Run({"create table adm_road (code varchar(16), name varchar(255))"});
    const std::shared_ptr<VIBDatabase> database = empty.Connect();
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    EXPECT_EQ(ListRmnkRoads(database, transaction), VTexts{});
    database->ExecuteImmediate(transaction, "drop table adm_road");
    // The drop takes effect with the commit, so the listing that has to fail runs in a new
    // transaction.
    database->Commit(transaction);
    database->StartTransaction(transaction);
    EXPECT_THROW(ListRmnkRoads(database, transaction), std::runtime_error);
    database->Rollback(transaction);
}

// A repeated way stays in the texts but has one entry in each map, and the first row wins: rows 11
// and 14 are both "90001 - 1", which is listed twice with the id 11 and the name First.
TEST(RmnkConversionChoicesTest, MainWaysOfTheExportAreListedAsDirectionAndWay)
{
    struct VCase
    {
        const char* what;
        std::string fileName;
        std::string text;
        VTexts texts;
        VTextMap ids;
        // A way without a name is kept and gets the text NULL here; a missing code or id costs the
        // way its place, as the next test shows.
        VTextMap names;
    };
    const std::wstring main = L"Главный";
    const std::wstring station = L"Станционный";
    // The arguments are the id, the direction code, the way number, the type and the name, as the
    // expected values below bear out.
    const std::string mixed = RmnkTableExportBytes({RmnkPutglRow(L"11", L"90001", L"1", main, L"First"),
                                                    RmnkPutglRow(L"12", L"90001", L"3", station, L"Station"),
                                                    RmnkPutglRow(L"13", L"90002", L"2", main, L"Second"),
                                                    RmnkPutglRow(L"14", L"90001", L"1", main, L"Repeated")});
    // In windows-1251 the letter Ё lies apart from the run of the other Russian letters, so a
    // decoder that merely shifts that run would get this name wrong.
    const std::string cp1251 = RmnkTableExportBytes({RmnkPutglRow(L"21", L"90003", L"1", main, L"Путь Ё")},
                                                    VRmnkExportBreak::NONE, "windows-1251");
    const std::vector<VCase> cases = {
        {"main, station and repeated rows", "kv_putgl.xml", mixed, {L"90001 - 1", L"90002 - 2", L"90001 - 1"},
         {{L"90001 - 1", L"11"}, {L"90002 - 2", L"13"}},
         {{L"90001 - 1", L"First"}, {L"90002 - 2", L"Second"}}},
        {"no main way", "kv_putgl.xml", RmnkTableExportBytes({RmnkPutglRow(L"12", L"90001", L"3", station, L"Station")}), {}, {}, {}},
        // A type that only begins like the main one is another type.
        {"a type that is not exactly the main one", "kv_putgl.xml",
         RmnkTableExportBytes({RmnkPutglRow(L"12", L"90001", L"3", main + L" ", L"A"),
                               RmnkPutglRow(L"13", L"90001", L"4", L"", L"B")}),
         {}, {}, {}},
        {"a windows-1251 export", "kv_putgl.xml", cp1251, {L"90003 - 1"}, {{L"90003 - 1", L"21"}},
         {{L"90003 - 1", L"Путь Ё"}}},
        {"the name in capitals", "KV_PUTGL.XML", mixed, {L"90001 - 1", L"90002 - 2", L"90001 - 1"},
         {{L"90001 - 1", L"11"}, {L"90002 - 2", L"13"}},
         {{L"90001 - 1", L"First"}, {L"90002 - 2", L"Second"}}},
        {"a main way without a name", "kv_putgl.xml",
         RmnkTableExportBytes({{{"PUTGL_ID", L"31"}, {"NHAPR", L"7"}, {"NPUT", L"2"}, {"H_PUT_TYPE", main}}}), {L"7 - 2"},
         {{L"7 - 2", L"31"}}, {{L"7 - 2", L"NULL"}}},
    };
    for (const VCase& c : cases)
    {
        VPackageFolder folder;
        folder.Write(c.fileName, c.text);
        const std::optional<VRmnkMainWays> ways = ReadRmnkMainWays(folder.GetPath());
        // An export with no main way still gives a result, with all three containers empty. No
        // result at all is kept for an export that cannot be used.
        ASSERT_TRUE(ways) << c.what;
        EXPECT_EQ(ways->texts, c.texts) << c.what;
        EXPECT_EQ(ways->ids, c.ids) << c.what;
        EXPECT_EQ(ways->names, c.names) << c.what;
    }
}

TEST(RmnkConversionChoicesTest, AMainWayWithoutItsCodesOrIdIsLeftOutWithAWarning)
{
    const std::wstring main = L"Главный";
    VPackageFolder folder;
    // Each of the first three rows lacks one attribute: NHAPR, then NPUT, then PUTGL_ID. The
    // fourth has all of them and shows that the reading goes on after a skipped row.
    folder.Write("kv_putgl.xml",
                 RmnkTableExportBytes({{{"PUTGL_ID", L"1"}, {"NPUT", L"1"}, {"H_PUT_TYPE", main}},
                                       {{"PUTGL_ID", L"2"}, {"NHAPR", L"5"}, {"H_PUT_TYPE", main}},
                                       {{"NHAPR", L"5"}, {"NPUT", L"3"}, {"H_PUT_TYPE", main}},
                                       RmnkPutglRow(L"4", L"5", L"4", main, L"Kept")}));
    // Has to stand before the reading, which is what writes the warnings.
    const VDebugLogCapture log;
    const std::optional<VRmnkMainWays> ways = ReadRmnkMainWays(folder.GetPath());
    ASSERT_TRUE(ways);
    EXPECT_EQ(ways->texts, VTexts{L"5 - 4"});
    EXPECT_EQ(ways->ids, (VTextMap{{L"5 - 4", L"4"}}));
    const std::wstring path = folder.Path("kv_putgl.xml");
    // The warnings follow the order of the rows, with NULL for an absent code. The third reads 5 -
    // 3 in full, because only its id is missing.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              (VTexts{L"В файле " + path + L" у главного пути NULL - 1 нет NHAPR, NPUT или PUTGL_ID: путь пропущен",
                      L"В файле " + path + L" у главного пути 5 - NULL нет NHAPR, NPUT или PUTGL_ID: путь пропущен",
                      L"В файле " + path + L" у главного пути 5 - 3 нет NHAPR, NPUT или PUTGL_ID: путь пропущен"}));
}

TEST(RmnkConversionChoicesTest, AFolderWithoutAUsableExportOffersNoDirection)
{
    struct VCase
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        // The error line, with <folder> for the folder's path.
        std::wstring line;
    };
    const std::vector<VCase> cases = {
        {"no export", {{"kv_podr.xml", RmnkTableExportBytes({})}}, L"Не найден файл <folder>/kv_putgl.xml"},
        {"no rows container",
         {{"kv_putgl.xml", "<xml><s:Schema xmlns:s=\"s\"/></xml>"}},
         L"В файле <folder>/kv_putgl.xml нет строк выгрузки РМН-К"},
        {"no rows", {{"kv_putgl.xml", RmnkTableExportBytes({})}}, L"В файле <folder>/kv_putgl.xml нет строк выгрузки РМН-К"},
        {"two files that differ in case",
         {{"kv_putgl.xml", RmnkTableExportBytes({})}, {"KV_PUTGL.xml", RmnkTableExportBytes({})}},
         L"В папке <folder> несколько файлов kv_putgl.xml (без учёта регистра): KV_PUTGL.xml, kv_putgl.xml"},
    };
    for (const VCase& c : cases)
    {
        VPackageFolder folder;
        // The last case needs a file system that tells case apart; elsewhere the second write
        // would replace the first file and leave one.
        for (const auto& [name, text] : c.files)
            folder.Write(name, text);
        std::wstring line = c.line;
        // The mark is 8 characters long. Each expected line has to contain it: without it find
        // gives npos and replace throws std::out_of_range.
        line.replace(line.find(L"<folder>"), 8, folder.GetPath());
        const VDebugLogCapture log;
        EXPECT_FALSE(ReadRmnkMainWays(folder.GetPath())) << c.what;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), VTexts{line}) << c.what;
    }
}

TEST(RmnkConversionChoicesTest, AnExportThatDoesNotParseRaisesTheReadersError)
{
    VPackageFolder folder;
    // The row and the data element are still open where the closing xml tag stands, so the text is
    // not well-formed. That raises an exception, unlike a well-formed file without rows, which
    // gives an error line and no result.
    folder.Write("kv_putgl.xml", "<xml><rs:data><z:row PUTGL_ID=\"1\"></xml>");
    // Caught by hand and not with EXPECT_THROW, so that both the message and the details can be
    // compared.
    try
    {
        ReadRmnkMainWays(folder.GetPath());
        ADD_FAILURE() << "no exception";
    }
    catch (const VSimpleException& error)
    {
        EXPECT_EQ(error.GetMessage(), L"Ошибка разбора XML");
        EXPECT_EQ(error.GetDetails(), L"Ошибка разбора файла " + folder.Path("kv_putgl.xml"));
    }
}

TEST(RmnkConversionChoicesTest, TheChosenDirectionsOfTheRun)
{
    struct VCase
    {
        std::wstring direction;
        VTexts chosen;
    };
    VRmnkTablesChoices choices;
    // The order of the export is not the order of the run.
    choices.directionIds = {{L"90002 - 2", L"13"}, {L"10 - 1", L"15"}, {L"90001 - 1", L"11"}};
    // The item for all directions gives the keys of the map in text order. Any other text has to
    // be a key itself: "90003 - 1" looks like a way but has no id here, so nothing is chosen.
    const std::vector<VCase> cases = {
        {L"Все направления", {L"10 - 1", L"90001 - 1", L"90002 - 2"}},
        {L"90002 - 2", {L"90002 - 2"}},
        {L"90003 - 1", {}},
        {L"", {}},
        {L"Путь:", {}},
    };
    for (const VCase& c : cases)
    {
        choices.direction = c.direction;
        EXPECT_EQ(choices.GetChosenDirections(), c.chosen) << WStringToUtf8(c.direction);
    }
    // With no ways known, even the item for all directions chooses nothing.
    choices.directionIds.clear();
    choices.direction = L"Все направления";
    EXPECT_EQ(choices.GetChosenDirections(), VTexts{});
}

TEST(RmnkConversionChoicesTest, AKindIsChosenByItsPosition)
{
    VRmnkTablesChoices choices;
    choices.entities = {true, false, true};
    // Positions 3 and 12 lie past the three marks and count as not chosen, with no error. A short
    // vector therefore means unchecked, while a key missing from the settings file means checked.
    const std::vector<std::pair<std::size_t, bool>> cases = {{0, true}, {1, false}, {2, true}, {3, false}, {12, false}};
    for (const auto& [position, chosen] : cases)
        EXPECT_EQ(choices.IsEntityChosen(position), chosen) << position;
}
