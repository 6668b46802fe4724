/*
 * Follows line class rows from their raw fields to the stored class and group and on to the names
 * the loader shows. The row tests compare the values and findings of LineClassRow for literal
 * rows. The step tests write a CLASS_LINE file, run the step and compare table, journal and log. A
 * bad class or group is stored as 0 and reported, while a bad bound refuses the row. Tests that
 * use the loader commit first, because it reads what was committed.
 */
#include "keeper/vekton/lineclassstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/log/log.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// The tail of messages that name the way. It has to agree with the label "90001 - 1" the tests
// pass to LineClassRow.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// A row of km 11 m 200 to km 12 m 300 with the class fields and the group given; nullptr leaves a
// field out.
VVektonRowMap LineRow(const wchar_t* lineClass, const wchar_t* classNom, const wchar_t* group)
{
    VVektonRowMap row = {{L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"}, {L"END_KM", L"12"}, {L"END_M", L"300"},
                         {L"ROWSTAMP", L"17"}};
    // Absent and empty are kept apart because they can read differently: an absent group is
    // reported as wrong with -18, an empty one as empty with -22.
    if (lineClass)
        row[L"CLASS"] = lineClass;
    if (classNom)
        row[L"CLASS_NOM"] = classNom;
    if (group)
        row[L"GROUP_CODE"] = group;
    return row;
}

// Builds a finding whose log text differs from its journal text by the rowstamp. The 17 is the one
// LineRow sets, so this fits its rows alone. The log level is a warning even where the type is
// 'E'.
VVektonFinding Warned(char type, int code, const std::wstring& text)
{
    VVektonFinding finding = VektonFinding(type, code, text, true);
    finding.logText = text + L" у записи с ROWSTAMP 17";
    finding.logLevel = LOG_LEVEL_WARN;
    return finding;
}

} // namespace

// A row with sound bounds is kept whatever its class and group are; what cannot be read becomes 0.
TEST(LineClassRowTest, TheClassAndTheGroupAreStoredOrZeroWithTheirFindings)
{
    struct VCase
    {
        VVektonRowMap row;
        // The expected class as text, 0 when it is empty or wrong.
        const wchar_t* lineClass;
        const wchar_t* group;
        std::vector<VVektonFinding> findings;
    };
    // CLASS wins when it has text, and CLASS_NOM is used when CLASS is empty or absent: 2 with 4
    // gives 2, empty with 3 gives 3. A wrong CLASS does not fall back, so 0 with 3 stays 0. A
    // leading space or plus is accepted. A number outside the classes, such as 7, brings -18
    // alone; text that is no whole number, such as x or 3.0, brings -7 and then -18. The group
    // must be a single known letter, in either case.
    const VCase cases[] = {
        {LineRow(L"", L"3", L"В"), L"3", L"1", {}},
        {LineRow(L"2", L"4", L"в"), L"2", L"1", {}},
        {LineRow(nullptr, L"5", L"c"), L"5", L"2", {}},
        {LineRow(L"1", nullptr, L"C"), L"1", L"2", {}},
        {LineRow(L" 4", nullptr, L"п"), L"4", L"3", {}},
        {LineRow(L"+1", nullptr, L"Г"), L"1", L"4", {}},
        {LineRow(L"3", nullptr, L"о"), L"3", L"5", {}},
        {LineRow(L"3", nullptr, L"т"), L"3", L"6", {}},
        {LineRow(L"3", nullptr, L"М"), L"3", L"7", {}},
        {LineRow(L"7", nullptr, L"В"), L"0", L"1", {VektonFinding('E', -18, L"Ошибочный класс линии: 7" + WAY, true)}},
        {LineRow(L"0", L"3", L"В"), L"0", L"1", {VektonFinding('E', -18, L"Ошибочный класс линии: 0" + WAY, true)}},
        {LineRow(L"x", nullptr, L"В"),
         L"0",
         L"1",
         {VektonFinding('E', -7, L"Ошибочный класс линии: x" + WAY, true),
          VektonFinding('E', -18, L"Ошибочный класс линии: x" + WAY, true)}},
        {LineRow(L"", L"3.0", L"В"),
         L"0",
         L"1",
         {VektonFinding('E', -7, L"Ошибочный класс линии: 3.0" + WAY, true),
          VektonFinding('E', -18, L"Ошибочный класс линии: 3.0" + WAY, true)}},
        {LineRow(L"", L"", L"В"), L"0", L"1", {Warned('W', -22, L"Пустой класс линии")}},
        {LineRow(nullptr, nullptr, L"В"), L"0", L"1", {Warned('W', -22, L"Пустой класс линии")}},
        // Only the Latin C is a group: its Cyrillic look-alike is not.
        {LineRow(L"3", nullptr, L"С"), L"3", L"0", {Warned('E', -18, L"Ошибочная группа линии")}},
        {LineRow(L"3", nullptr, L"с"), L"3", L"0", {Warned('E', -18, L"Ошибочная группа линии")}},
        {LineRow(L"3", nullptr, L"X"), L"3", L"0", {Warned('E', -18, L"Ошибочная группа линии")}},
        {LineRow(L"3", nullptr, L"ВП"), L"3", L"0", {Warned('E', -18, L"Ошибочная группа линии")}},
        // An absent group reads as the four letters NULL.
        {LineRow(L"3", nullptr, nullptr), L"3", L"0", {Warned('E', -18, L"Ошибочная группа линии")}},
        {LineRow(L"3", nullptr, L""), L"3", L"0", {Warned('W', -22, L"Пустая группа линии")}},
        {LineRow(L"", L"", L""),
         L"0",
         L"0",
         {Warned('W', -22, L"Пустой класс линии"), Warned('W', -22, L"Пустая группа линии")}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = LineClassRow(VektonFieldsOf(c.row), L"90001 - 1");
        // Names the case in a failure. The count is checked first because at() throws on an absent
        // key.
        const std::wstring label = c.row.count(L"CLASS") ? c.row.at(L"CLASS") : L"(none)";
        EXPECT_FALSE(row.refused) << label;
        // The order is start, end, class, group and rowstamp, the same order the columns of the
        // step have to follow.
        EXPECT_EQ(VektonValueTexts(row.values), (VTexts{L"11", L"200", L"12", L"300", c.lineClass, c.group, L"17"}))
            << label;
        EXPECT_EQ(row.findings, c.findings) << label;
        // The position of a row is its start; the journal shows it beside the findings.
        EXPECT_EQ(row.km, 11);
        EXPECT_EQ(row.m, 200);
    }
}

// Bounds and rowstamp differ in weight: a row cannot be stored without its bounds, but can without
// its stamp.
TEST(LineClassRowTest, ABadBoundRefusesTheRowAndABadRowstampIsWarned)
{
    // Class and group are wrong here too, and neither is reported: a refused bound ends the
    // reading before them.
    VVektonRowMap bad = LineRow(L"x", nullptr, L"Щ");
    bad[L"BEGIN_M"] = L"1,5";
    const VVektonRowResult refused = LineClassRow(VektonFieldsOf(bad), L"90001 - 1");
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.values.empty());
    EXPECT_EQ(refused.findings,
              std::vector<VVektonFinding>{VektonFinding('E', -7, L"Ошибочный начальный метр: 1,5" + WAY, true)});

    VVektonRowMap stamp = LineRow(L"3", nullptr, L"В");
    // This is 2 to the power of 63, one more than a signed 64-bit number holds.
    stamp[L"ROWSTAMP"] = L"9223372036854775808";
    const VVektonRowResult row = LineClassRow(VektonFieldsOf(stamp), L"90001 - 1");
    // The stamp is stored as NULL and the other six values stay as they were.
    EXPECT_EQ(VektonValueTexts(row.values), (VTexts{L"11", L"200", L"12", L"300", L"3", L"1", L"NULL"}));
    EXPECT_EQ(row.findings, std::vector<VVektonFinding>{VektonFinding(
                                'W', -7, L"CLASS_LINE: ROWSTAMP не является целым числом: 9223372036854775808", false)});
}

TEST(LineClassRowTest, TheGroupLetterIsUpperCasedWhateverTheUsersLocale)
{
    // In the classic locale the standard wide upper-casing need not know Cyrillic letters, so a
    // group found here shows the result does not hang on the locale. The call returns the previous
    // locale, kept to be put back.
    const std::locale before = std::locale::global(std::locale::classic());
    EXPECT_EQ(LineGroupOf(L"в"), 1);
    EXPECT_EQ(LineGroupOf(L"м"), 7);
    // The global locale belongs to the whole process, and tests that run later would inherit the
    // change.
    std::locale::global(before);
    // The Latin letter is upper-cased as well.
    EXPECT_EQ(LineGroupOf(L"c"), 2);
    // These are the letters an absent field reads as; they must not pass for a group.
    EXPECT_EQ(LineGroupOf(L"NULL"), std::nullopt);
    EXPECT_EQ(LineGroupOf(L""), std::nullopt);
}

TEST(LineClassRowTest, TheStepIsARowOfTheTableOnTheWay)
{
    const VVektonStep& step = VektonStepOf(VVektonEntity::LINE_CLASS);
    // The table of steps must give the same step that LineClassStep builds.
    EXPECT_EQ(step.name, LineClassStep().name);
    EXPECT_EQ(step.file, L"CLASS_LINE");
    EXPECT_EQ(step.rowElement, L"class_line");
    EXPECT_EQ(step.entityName, "class_line");
    EXPECT_EQ(step.table, "APR_LINECLASS");
    EXPECT_EQ(step.lookup, VVektonLookup::WAY);
    EXPECT_EQ(step.idField, L"CLASS_LINEID");
    // Values are matched to columns by position, so adding a column means adding a value to the
    // row reader, and the reverse. The class and group do not affect the count.
    EXPECT_EQ(step.columns.size(), LineClassRow(VektonFieldsOf(LineRow(L"1", nullptr, L"В")), L"").values.size());
}

namespace
{

// A line class of the fixture's way "1" of direction "90001" on road "17" from km to km.
VVektonPackageRow Line(const std::wstring& id, const std::wstring& beginKm, const std::wstring& endKm,
                       const std::wstring& lineClass, const std::wstring& group,
                       const std::wstring& direction = L"90001")
{
    // The rowstamp is a 6 before the id, so id 1 has stamp 61 and a message can be traced to its
    // row. CLASS_NOM is empty, which leaves an empty class nothing to fall back on. Both metres
    // are 1, so rows with consecutive kilometres touch without overlapping.
    return {{"SITEID", L"17"},   {"UP_NOM", direction}, {"PUT_NOM", L"1"},         {"CLASS_LINEID", id},
            {"BEGIN_KM", beginKm}, {"BEGIN_M", L"1"},   {"END_KM", endKm},         {"END_M", L"1"},
            {"CLASS", lineClass}, {"CLASS_NOM", L""},   {"GROUP_CODE", group},    {"ROWSTAMP", L"6" + id}};
}

class LineClassStepTest : public VVektonStepTest
{
protected:
    // The statements are passed to the base fixture, which lets derived classes change the
    // reference data before a test starts.
    explicit LineClassStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed) {}

    // Data and journal go to separate transactions; a test may clear the journal and import again.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({"CLASS_LINE", rows});
        return RunVektonStep(context, journalTransaction, LineClassStep());
    }
    // The line classes of way "1": bpd_id, start km, end km, class, group, rowstamp.
    VRows Stored()
    {
        // Ordering by start and then by id keeps the result stable when two rows start at one
        // kilometre.
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, start_km, end_km, enu_lineclass_id, enu_special_lines_id, rowstamp "
                      "from apr_lineclass where adm_way_id = 1001 order by start_km, bpd_id");
    }

    // The line classes of the fixture way as the a-priori loader reads them from what was committed:
    // the class, its name, the group, its names, at the start of each stretch.
    VTexts LoadedAt(const std::vector<std::int32_t>& kilometres)
    {
        // Loads afresh on each call, so a commit made just before is seen.
        const VAprinfo aprinfo = Loaded();
        VTexts texts;
        for (const std::int32_t km : kilometres)
        {
            // Metre 500 lies well inside a stretch that runs from metre 1 to metre 1 of the next
            // kilometre.
            const double abs = aprinfo.GetAbsCoord(VWayCoord(km, 500));
            // The start belongs to a stretch and the end does not, so a point on a shared border
            // matches one of them. A kilometre without a stretch adds no text, and the comparison
            // then fails on length.
            for (const VAprinfoLineClassRecord& record : aprinfo.lineClassList.GetItems())
                if (record.base <= abs && abs < record.end)
                    texts.push_back(std::to_wstring(record.value_line_class) + L"|" + record.descr_line_class + L"|" +
                                    std::to_wstring(record.value_line_spec) + L"|" + record.descr_line_spec + L"|" +
                                    record.descr_line_spec_short);
        }
        return texts;
    }
};

} // namespace

TEST_F(LineClassStepTest, AFullImportReplacesTheWaysClassesAndASecondImportTheSame)
{
    // One row with a good class and group, one with both wrong, one with both empty. The С of the
    // second is the Cyrillic letter, which is no group.
    const std::vector<VVektonPackageRow> rows = {Line(L"1", L"10", L"11", L"3", L"в"), Line(L"2", L"11", L"12", L"x", L"С"),
                                                 Line(L"3", L"12", L"13", L"", L"")};
    // The second pass meets the rows of the first under the same ids and has to replace them, not
    // add to them.
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import(rows);
        // Rows stored with a 0 count as imported; findings alone do not lower the number.
        EXPECT_EQ(result.imported, 3u);
        EXPECT_EQ(result.summary, L"классов линий: 3 из 3");
        // The fixture's two line classes of the way went with the first row.
        EXPECT_EQ(Stored(), (VRows{{L"1", L"10", L"11", L"3", L"1", L"61"},
                                   {L"2", L"11", L"12", L"0", L"0", L"62"},
                                   {L"3", L"12", L"13", L"0", L"0", L"63"}}));
        // Findings follow the order of the rows, and within a row class comes before group. The
        // closing line keeps the position of the last row, 12 km 1 m, but neither its way nor its
        // stamp.
        EXPECT_EQ(Journal(),
                  (VRows{{L"I", L"-1", L"Класс линии: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                         {L"E", L"-7", L"Ошибочный класс линии: x" + WAY, L"1001", L"11", L"1", L"62"},
                         {L"E", L"-18", L"Ошибочный класс линии: x" + WAY, L"1001", L"11", L"1", L"62"},
                         {L"E", L"-18", L"Ошибочная группа линии", L"1001", L"11", L"1", L"62"},
                         {L"W", L"-22", L"Пустой класс линии", L"1001", L"12", L"1", L"63"},
                         {L"W", L"-22", L"Пустая группа линии", L"1001", L"12", L"1", L"63"},
                         {L"I", L"-1", L"Импортировано классов линий: 3 из 3", L"NULL", L"12", L"1", L"NULL"}}));
        // Both passes expect the same full journal, so the first one's lines must go.
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    }
    // Findings that refuse no row do not stop the version from being recorded.
    EXPECT_EQ(RowsOf(*database, *context.transaction, "select vekton_ver from srv_vekton where entity = 'class_line'"),
              (VRows{{L"2024-05-17 10:42:05"}}));
}

TEST_F(LineClassStepTest, TheFindingsAreLoggedAsThePartOfTheRowSays)
{
    // Has to exist before the import, or the lines written by it would be missed.
    const VDebugLogCapture log;
    Import({Line(L"1", L"10", L"11", L"", L"Щ")});
    const VTexts warnings = log.LinesOf(LOG_LEVEL_WARN);
    // The log text carries the rowstamp, which the journal keeps in a column of its own. Other
    // warnings may stand beside these two.
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), L"Пустой класс линии у записи с ROWSTAMP 61"), warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), L"Ошибочная группа линии у записи с ROWSTAMP 61"),
              warnings.end());
}

// Rows 1 and 2 share an unknown direction and are told together, row 3 is good, and row 4x has an
// id that is no number. One of four is imported, and neither fault stops the walk.
TEST_F(LineClassStepTest, AWayThatCannotBeHadIsToldOnceAndItsRowsSkipped)
{
    const VDebugLogCapture log;
    const VVektonStepResult result = Import({Line(L"1", L"10", L"11", L"3", L"В", L"99999"),
                                             Line(L"2", L"11", L"12", L"3", L"В", L"99999"), Line(L"3", L"12", L"13", L"3", L"В"),
                                             Line(L"4x", L"13", L"14", L"3", L"В")});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    // The mode line, the way, the bad id and the closing line. The checks below index into these.
    ASSERT_EQ(journal.size(), 4u);
    // The way has no id to show, so the columns for way, position and stamp are NULL.
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-17", L"Не удалось определить ID пути 1 направления 99999", L"NULL",
                                             L"NULL", L"NULL", L"NULL"}));
    // The way is known here. The position is 12 km 1 m, that of row 3 before it, and the stamp 64x
    // stands in the text while its column is NULL.
    EXPECT_EQ(journal[2], (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 64x", L"1001", L"12",
                                             L"1", L"NULL"}));
    const VTexts errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Counted rather than searched for, because two rows of the same way must give one line.
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         L"Не удалось определить ID пути. Классы линии этого пути не загружены. Направление-путь: 99999 - 1"),
              1);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: 4x Направление-путь: 90001 - 1 RS: 64x"),
              errors.end());
    EXPECT_EQ(Stored(), (VRows{{L"3", L"12", L"13", L"3", L"1", L"63"}}));
}

TEST_F(LineClassStepTest, AnUpdateReplacesByIdAndAWayWhoseRowsAllFailKeepsItsClasses)
{
    // Gives the way two classes of its own to be kept and then changed.
    Import({Line(L"1", L"10", L"11", L"3", L"В"), Line(L"2", L"11", L"12", L"4", L"П")});
    // Every row refused: the stored classes stay.
    Import({Line(L"1", L"x", L"11", L"3", L"В")});
    EXPECT_EQ(Stored().size(), 2u);
    // The three kinds of change: id 1 is replaced, id 2 with the mark "1" is deleted, and id 7 is
    // new.
    const std::vector<VVektonPackageRow> update = {VektonChangedRow(Line(L"1", L"10", L"11", L"5", L"М"), L"0"),
                                                   VektonChangedRow(Line(L"2", L"11", L"12", L"4", L"П"), L"1"),
                                                   VektonChangedRow(Line(L"7", L"13", L"14", L"1", L"c"), L"0")};
    for (int time = 0; time < 2; ++time)
    {
        // The second pass applies the same update with dates ignored and must end in the same two
        // rows.
        context.ignoreDates = time == 1;
        const VVektonStepResult result = Import(update);
        EXPECT_TRUE(result.updateMode);
        // The replaced and the new row count, the deletion does not. The second pass gives the
        // same number although id 2 is already gone.
        EXPECT_EQ(result.imported, 2u);
        EXPECT_EQ(Stored(), (VRows{{L"1", L"10", L"11", L"5", L"7", L"61"}, {L"7", L"13", L"14", L"1", L"2", L"67"}}));
    }
}

// No mode line and no closing line are written, as the step ends before it can tell a full import
// from an update.
TEST_F(LineClassStepTest, AnEmptyFileIsToldWithTheTitle)
{
    Import({});
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-3", L"Класс линии: Файл CLASS_LINE.xml не загружен.", L"NULL", L"NULL",
                                 L"NULL", L"NULL"}}));
}

TEST_F(LineClassStepTest, TheLoaderReadsTheClassesWithTheirNames)
{
    // Class 9 is no class and is stored as 0, so the second row checks that 0 has a name of its
    // own.
    Import({Line(L"1", L"10", L"11", L"3", L"в"), Line(L"2", L"11", L"12", L"9", L"п"), Line(L"3", L"12", L"13", L"2", L"c")});
    database->Commit(*context.transaction);
    // The parts are class, its name, group, its name and its short name.
    EXPECT_EQ(LoadedAt({10, 11, 12}), (VTexts{L"3|3|1|Скоростная линия|СК", L"0|Не определён|3|Группа П|П",
                                             L"2|2|2|Высокоскоростная линия|ВСК"}));
}

namespace
{

// A database of the older reference data, without the rows of the class 0 and the groups 3 to 7.
class LineClassOlderNamesTest : public LineClassStepTest
{
protected:
    // Ids 1 and 2 of the groups stay, so a test can set a group that has its names beside one that
    // has lost them.
    LineClassOlderNamesTest()
        : LineClassStepTest({"delete from enu_lineclass where id = 0", "delete from enu_special_lines where id between 3 and 7"})
    {
    }
};

// The fixture road "17" has another code, and the road of code "17" an id of more than 32 bits.
class LineClassWideRoadTest : public LineClassStepTest
{
protected:
    // The old road gives up the code first, so that the code 17 leads to the new road alone. Its
    // id 5000000000 is above 4294967296, the first value that does not fit 32 bits.
    LineClassWideRoadTest()
        : LineClassStepTest({"update adm_road set code = '17x' where code = '17'",
                             "insert into adm_road (id, code, name) values (5000000000, '17', 'Дорога')"})
    {
    }
};

} // namespace

// Class and group are stored without needing a row in the name tables, and the loader must not
// drop a stretch whose names it cannot find.
TEST_F(LineClassOlderNamesTest, AClassOrGroupWithoutItsRowKeepsItsIdWithEmptyNames)
{
    Import({Line(L"1", L"10", L"11", L"3", L"в"), Line(L"2", L"11", L"12", L"9", L"п")});
    database->Commit(*context.transaction);
    // The first stretch still has its names. The second keeps class 0 and group 3 with the three
    // names empty.
    EXPECT_EQ(LoadedAt({10, 11}), (VTexts{L"3|3|1|Скоростная линия|СК", L"0||3||"}));
}

TEST_F(LineClassWideRoadTest, ARoadIdThatIsNoWholeNumberEndsTheStep)
{
    const VDebugLogCapture log;
    const VVektonStepResult result = Import({Line(L"1", L"10", L"11", L"3", L"В")});
    // An empty summary and no closing line mark a step that ended, as against one that went
    // through and imported nothing.
    EXPECT_EQ(result.summary, L"");
    EXPECT_EQ(result.imported, 0u);
    // The message gives the road's code from the file, not the id that did not fit, and the stamp
    // of the row being read.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Класс линии: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"E", L"-7", L"Ошибочный код дороги: 17", L"NULL", L"NULL", L"NULL", L"61"}}));
    const VTexts debug = log.LinesOf(LOG_LEVEL_DEBUG);
    EXPECT_NE(std::find(debug.begin(), debug.end(), L"RS: 61"), debug.end());
    // Nothing of the way changed.
    EXPECT_EQ(Stored().size(), 2u);
}
