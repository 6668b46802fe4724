/*
 * Checks two import steps that share one row layout, one filling apr_rails_brace and the other
 * apr_rails_sections. The row tests call the two row rules directly on a map of fields and look at
 * the values, the findings and the position handed back. The step tests write a package file, run
 * the step through the common frame and read back the stored sections and the journal in
 * srv_report. Sections are written in context.transaction and the journal in journalTransaction,
 * so a loop over both steps can roll the journal back between them. The loader tests commit first
 * and then compare what calclib makes of the imported rows.
 */
#include "keeper/vekton/railbracestep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;
using VRule = VVektonRowResult (*)(const VVektonRowFields&, const std::wstring&);

// The tail of the text of a refused row, its leading space included. The row tests hand the rule
// the way name "90001 - 1" themselves; in the step tests the frame arrives at the same name from
// UP_NOM 90001 and PUT_NOM 1 of the package row.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// A row both rules accept, since TYPE 0 is in both code tables. The cases change one field of it
// at a time, so a refusal or a finding can come from that field alone.
const VVektonRowMap GOOD = {{L"BEGIN_KM", L"105"}, {L"BEGIN_M", L"20"},  {L"END_KM", L"106"},
                            {L"END_M", L"30"},     {L"TYPE", L"0"},      {L"ROWSTAMP", L"17"}};

// A null value makes the field read as the text NULL, which is how it turns up in the expected
// messages.
VVektonRowMap With(const std::wstring& name, const wchar_t* value)
{
    return VektonRowWith(GOOD, {{name, value}});
}

} // namespace

// The same code means a different kind in each rule: TYPE 1 gives 7 for the braces and 2 for the
// rails. Codes 0 to 10 are good for the first rule and 0 to 3 for the second.
TEST(RailsBraceRowTest, EveryCodeGivesTheKindOfItsTable)
{
    struct VCase
    {
        VRule rule;
        const wchar_t* type;
        const wchar_t* kind;
    };
    // The cases " +10" and " 3" pin down the reading of the number: a leading space and a plus
    // sign are accepted and give the kind of the plain code, 14 and 5.
    const VCase cases[] = {
        {RailsBraceRow, L"0", L"15"},    {RailsBraceRow, L"1", L"7"},     {RailsBraceRow, L"2", L"4"},
        {RailsBraceRow, L"3", L"17"},    {RailsBraceRow, L"4", L"18"},    {RailsBraceRow, L"5", L"20"},
        {RailsBraceRow, L"6", L"11"},    {RailsBraceRow, L"7", L"10"},    {RailsBraceRow, L"8", L"21"},
        {RailsBraceRow, L"9", L"8"},     {RailsBraceRow, L"10", L"14"},   {RailsBraceRow, L" +10", L"14"},
        {RailsSectionRow, L"0", L"1"},   {RailsSectionRow, L"1", L"2"},   {RailsSectionRow, L"2", L"4"},
        {RailsSectionRow, L"3", L"5"},   {RailsSectionRow, L" 3", L"5"},
    };
    for (const VCase& c : cases)
    {
        // The values come in the order start km, start metre, end km, end metre, kind, rowstamp,
        // with TYPE already replaced by its kind. The id of the row is not among them, as the rule
        // does not deal with it.
        const VVektonRowResult row = c.rule(VektonFieldsOf(With(L"TYPE", c.type)), L"90001 - 1");
        EXPECT_FALSE(row.refused) << c.type;
        EXPECT_EQ(VektonValueTexts(row.values), (VTexts{L"105", L"20", L"106", L"30", c.kind, L"17"})) << c.type;
        EXPECT_TRUE(row.findings.empty());
        EXPECT_EQ(row.km, 105);
        EXPECT_EQ(row.m, 20);
    }
    // A section that ends before its start is the database's to judge.
    const VVektonRowResult backwards = RailsBraceRow(VektonFieldsOf(With(L"END_KM", L"104")), L"90001 - 1");
    EXPECT_EQ(VektonValueTexts(backwards.values), (VTexts{L"105", L"20", L"104", L"30", L"15", L"17"}));
}

// A refused row gives no values and one finding, but it still hands back as much of its start as
// was read. The start is read before TYPE and before the end, so a bad code or a bad end comes
// with 105 and 20. A bad start metre leaves the kilometre alone, and a bad start kilometre leaves
// neither.
TEST(RailsBraceRowTest, TheFirstBadFieldRefusesTheRowAtItsStart)
{
    struct VCase
    {
        VRule rule;
        VVektonRowMap row;
        std::wstring text;
        // The position the rule read before the bad field.
        std::optional<std::int32_t> km;
        // Empty when the start metre, or the start kilometre before it, could not be read. The
        // frame's journal depends on this difference, as the full import below shows for its fifth
        // row.
        std::optional<std::int32_t> m;
    };
    // A code just past the table (11 for the braces, 4 for the rails), a negative one, a fraction,
    // an empty text and an absent field all end in the same code -7. The text shows the field as
    // it was given, so "1.0" is not shortened to 1.
    const VCase cases[] = {
        {RailsBraceRow, With(L"TYPE", L"11"), L"Ошибочный тип: 11" + WAY, 105, 20},
        {RailsBraceRow, With(L"TYPE", L"-1"), L"Ошибочный тип: -1" + WAY, 105, 20},
        {RailsBraceRow, With(L"TYPE", L"1.0"), L"Ошибочный тип: 1.0" + WAY, 105, 20},
        {RailsBraceRow, With(L"TYPE", nullptr), L"Ошибочный тип: NULL" + WAY, 105, 20},
        {RailsSectionRow, With(L"TYPE", L"4"), L"Ошибочный тип рельсов: 4" + WAY, 105, 20},
        {RailsSectionRow, With(L"TYPE", L"-1"), L"Ошибочный тип рельсов: -1" + WAY, 105, 20},
        {RailsSectionRow, With(L"TYPE", L""), L"Ошибочный тип рельсов: " + WAY, 105, 20},
        // Metres are whole numbers in these files.
        {RailsBraceRow, With(L"BEGIN_M", L"12.5"), L"Ошибочный начальный метр: 12.5" + WAY, 105, std::nullopt},
        {RailsSectionRow, With(L"BEGIN_KM", L"x"), L"Ошибочный начальный километр: x" + WAY, std::nullopt,
         std::nullopt},
        {RailsBraceRow, With(L"END_KM", L"y"), L"Ошибочный конечный километр: y" + WAY, 105, 20},
        {RailsSectionRow, With(L"END_M", nullptr), L"Ошибочный конечный метр: NULL" + WAY, 105, 20},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = c.rule(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        EXPECT_TRUE(row.values.empty()) << c.text;
        // The last member of the finding is true for these refusals and false for the rowstamp
        // warning in the next test, although both carry the code -7.
        EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{{'E', -7, c.text, L"", true}}));
        EXPECT_EQ(row.km, c.km) << c.text;
        EXPECT_EQ(row.m, c.m) << c.text;
    }
}

// A bad ROWSTAMP costs the row nothing but its stamp: the row is kept, the last value becomes NULL
// and the finding is a warning. Its text starts with the file name of the step, SCR or RLT, and
// lacks the way that ends the texts of refused rows.
TEST(RailsBraceRowTest, ARowstampThatIsNoNumberIsWarnedInTheStepsNameAndStoredNull)
{
    const std::tuple<VRule, const wchar_t*, const wchar_t*> cases[] = {
        {RailsBraceRow, L"abc", L"SCR: ROWSTAMP не является целым числом: abc"},
        {RailsSectionRow, nullptr, L"RLT: ROWSTAMP не является целым числом: NULL"},
    };
    for (const auto& [rule, rowstamp, text] : cases)
    {
        const VVektonRowResult row = rule(VektonFieldsOf(With(L"ROWSTAMP", rowstamp)), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values).back(), L"NULL");
        EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{{'W', -7, text, L"", false}}));
    }
}

TEST(RailsBraceRowTest, TheStepsAreRowsOfTheTable)
{
    const VVektonStep& brace = VektonStepOf(VVektonEntity::RAILS_BRACE);
    EXPECT_EQ(brace.name, "ImportRailsBrace");
    EXPECT_EQ(brace.file, L"SCR");
    EXPECT_EQ(brace.table, "APR_RAILS_BRACE");
    EXPECT_EQ(brace.idField, L"SCRID");
    // The rule and the column list are written apart, so a value added to one without the other
    // shows up here as a difference in size. An empty way name will do, since it serves the
    // messages alone.
    EXPECT_EQ(brace.columns.size(), RailsBraceRow(VektonFieldsOf(GOOD), L"").values.size());
    const VVektonStep& rails = VektonStepOf(VVektonEntity::RAILS_SECTIONS);
    EXPECT_EQ(rails.name, "ImportRailsSections");
    EXPECT_EQ(rails.file, L"RLT");
    EXPECT_EQ(rails.table, "APR_RAILS_SECTIONS");
    EXPECT_EQ(rails.idField, L"RLTID");
    EXPECT_EQ(rails.columns.size(), RailsSectionRow(VektonFieldsOf(GOOD), L"").values.size());
}

namespace
{

// The two steps as the cases of the database see them: the step, the name of its kind column and
// the label of a bad kind.
struct VKindStep
{
    // A function and not a reference to the step, so that the step is fetched when a test runs and
    // not while the KIND_STEPS table is being initialised.
    const VVektonStep& (*step)();
    // Goes into the select of Sections() as it stands, so it has to be the exact column name of
    // the step's table.
    std::string kindColumn;
    std::wstring badType;
};

// The order matters to the full import test, which takes the braces as entry 0 and the rails as
// entry 1. The other tests walk through both.
const VKindStep KIND_STEPS[] = {
    {RailsBraceStep, "enu_brace_type_id", L"Ошибочный тип: "},
    {RailsSectionsStep, "enu_rails_type_id", L"Ошибочный тип рельсов: "},
};

// A section of the step's file on the fixture's way "1", from km m 100 to km m 900.
VVektonPackageRow Section(const VVektonStep& step, const std::wstring& id, const std::wstring& beginKm,
                          const std::wstring& type)
{
    // The end kilometre repeats the start, so a bad beginKm spoils both, and a case with a longer
    // or reversed section has to replace END_KM afterwards. The rowstamp follows from the id: id 2
    // gives 72. An id that is no number therefore gives a bad rowstamp too, unless the case sets
    // its own.
    return {{"SITEID", L"17"},  {"UP_NOM", L"90001"},   {"PUT_NOM", L"1"},       {WStringToUtf8(step.idField), id},
            {"TYPE", type},     {"BEGIN_KM", beginKm},  {"BEGIN_M", L"100"},    {"END_KM", beginKm},
            {"END_M", L"900"},  {"ROWSTAMP", L"7" + id}};
}

// The inherited constructors let a derived fixture hand over SQL statements that prepare the
// database, which the refusing and the older database tests below make use of.
class RailsBraceStepTest : public VVektonStepTest
{
protected:
    using VVektonStepTest::VVektonStepTest;

    // Runs one import as a test sees it: the package file must be written before the step starts,
    // as the step takes its rows from there. The version is the date of the whole package; the
    // date of a single changed row is given with VektonChangedRow. Nothing is committed here, so a
    // test that goes on to the loader has to commit by itself.
    VVektonStepResult Import(const VVektonStep& step, const std::vector<VVektonPackageRow>& rows,
                             const std::wstring& version = L"2024-05-17 10:42:05")
    {
        VVektonPackageTable table;
        table.table = WStringToUtf8(step.file);
        table.rows = rows;
        table.versionDate = version;
        builder.Write(table);
        return RunVektonStep(context, journalTransaction, step);
    }
    // The sections of the fixture's way: start km, end km, kind, rowstamp, bpd_id.
    VRows Sections(const VKindStep& kind, const std::string& way = "1001")
    {
        // A section does not name its way; it belongs to a period, and the period belongs to the
        // way, hence the join. Both the period table and its key column are named after the
        // section table. The second sort key settles the order of sections that start on the same
        // kilometre.
        const std::string table = kind.step().table;
        return RowsOf(*database, *context.transaction,
                      "select t.start_km, t.end_km, t." + kind.kindColumn + ", t.rowstamp, t.bpd_id from " + table +
                          " t join " + table + "_period p on p.id = t." + table +
                          "_period_id where p.adm_way_id = " + way + " order by t.start_km, t.bpd_id");
    }
    // The journal: type, code, text, way, statement, entity, km, m, rowstamp.
    VRows Journal()
    {
        // Read in the transaction the step journals in, so rows not yet committed are seen. The
        // order by id gives them in the order of writing, on which the tests that pick rows by
        // index rely.
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, adm_way_id, sql_string, entity, km, m, rowstamp "
                      "from srv_report order by id");
    }
    VRows Version(const VVektonStep& step)
    {
        // Gives no row at all when no version has been stored for road 17 and the entity, which is
        // what the full import test expects after an import with refused rows.
        return RowsOf(*database, *context.transaction,
                      "select v.vekton_ver from srv_vekton v join adm_road r on r.id = v.adm_road_id "
                      "where r.code = '17' and v.entity = '" + step.entityName + "'");
    }
};

} // namespace

// A kind missing from its reference table would be stored as a number nobody can name. The sizes
// 11 and 4 match the codes 0 to 10 and 0 to 3, so a code added to a table has to be added here and
// to the cases above as well.
TEST_F(RailsBraceStepTest, EveryKindOfTheCodeTablesIsARowOfItsReferenceTable)
{
    const std::pair<std::string, const std::vector<std::int32_t>*> tables[] = {{"enu_brace_type", &RailsBraceKinds()},
                                                                               {"enu_rails_type", &RailsTypeKinds()}};
    for (const auto& [table, kinds] : tables)
        for (const std::int32_t kind : *kinds)
            EXPECT_EQ(Count(table + " where id = " + std::to_string(kind)), L"1") << table << " " << kind;
    EXPECT_EQ(RailsBraceKinds().size(), 11u);
    EXPECT_EQ(RailsTypeKinds().size(), 4u);
}

// Seven rows go in: two sound ones, a code past the table, the code -1, a fractional start metre,
// a bad end kilometre and a section from km 105 back to km 104. The row rule lets the last one
// through. The brace table stores it, which makes 3 of 7, while the check on the rails table
// refuses it, which leaves 2 of 7.
TEST_F(RailsBraceStepTest, AFullImportMapsTheCodesAndJournalsTheRowsItRefuses)
{
    struct VCase
    {
        const VKindStep& kind;
        std::wstring lastType;
        std::wstring lastKind;
        std::wstring badType;
        std::wstring mode;
        std::wstring closing;
        // A section that ends before it starts: stored, or refused by the table's check.
        bool backwardsStored;
    };
    const VCase cases[] = {
        {KIND_STEPS[0], L"10", L"14", L"11", L"Тип скреплений: полный импорт",
         L"Импортировано типов скреплений: 3 из 7", true},
        {KIND_STEPS[1], L"3", L"5", L"4", L"Тип рельсов: полный импорт", L"Импортировано типов рельсов: 2 из 7",
         false},
    };
    for (const VCase& c : cases)
    {
        const VVektonStep& step = c.kind.step();
        // The kind that TYPE 0 stands for in the step at hand.
        const std::wstring first = step.entity == VVektonEntity::RAILS_BRACE ? L"15" : L"1";
        const std::wstring entity = Utf8ToWString(step.entityName);
        const VVektonStepResult result =
            Import(step, {Section(step, L"1", L"11", L"0"), Section(step, L"2", L"12", c.lastType),
                          Section(step, L"3", L"13", c.badType), Section(step, L"4", L"14", L"-1"),
                          VektonRowSet(Section(step, L"5", L"15", L"0"), "BEGIN_M", L"12.5"),
                          VektonRowSet(Section(step, L"6", L"16", L"0"), "END_KM", L"x"),
                          VektonRowSet(Section(step, L"7", L"105", L"0"), "END_KM", L"104")});
        // The summary is the closing journal text without its first word and the space after it,
        // so "типов скреплений: 3 из 7" for the braces.
        EXPECT_EQ(result.summary, c.closing.substr(std::wstring(L"Импортировано ").size()));
        // The fixture's own sections of the way are gone.
        VRows sections{{L"11", L"11", first, L"71", L"1"}, {L"12", L"12", c.lastKind, L"72", L"2"}};
        if (c.backwardsStored)
            sections.push_back({L"105", L"104", first, L"77", L"7"});
        EXPECT_EQ(Sections(c.kind), sections);

        VRows journal = Journal();
        // One opening row, four refusals by the rule and one closing row make six; the insert
        // refused by the rails table makes seven. The assertion also guards the access to
        // journal[5] below.
        ASSERT_EQ(journal.size(), c.backwardsStored ? 6u : 7u);
        // The position columns are carried from row to row. The opening row has none, as nothing
        // has been read by then; the row with the metre 12.5 has its own kilometre 15 beside the
        // 100 left by the row of km 14.
        VRows expected = {
            {L"I", L"-1", c.mode, L"NULL", L"NULL", entity, L"NULL", L"NULL", L"NULL"},
            {L"E", L"-7", c.kind.badType + c.badType + WAY, L"1001", L"NULL", entity, L"13", L"100", L"73"},
            {L"E", L"-7", c.kind.badType + L"-1" + WAY, L"1001", L"NULL", entity, L"14", L"100", L"74"},
            // The start metre is no number: the metre of the row before stands.
            {L"E", L"-7", L"Ошибочный начальный метр: 12.5" + WAY, L"1001", L"NULL", entity, L"15", L"100", L"75"},
            // A bad end carries the row's start.
            {L"E", L"-7", L"Ошибочный конечный километр: x" + WAY, L"1001", L"NULL", entity, L"16", L"100", L"76"},
        };
        if (!c.backwardsStored)
        {
            // A reference into the local copy of the journal. The message and the statement are
            // checked for their telling parts and then blanked, so that the comparison of the
            // whole journal still covers the other columns of this row without repeating the
            // database's wording.
            VRows::value_type& refused = journal[5];
            EXPECT_NE(refused[2].find(L"Координаты начала рельсового участка должны быть меньше координат конца"),
                      std::wstring::npos)
                << refused[2];
            EXPECT_NE(refused[4].find(L"APR_RAILS_SECTIONS"), std::wstring::npos) << refused[4];
            refused[2] = refused[4] = L"";
            // The frame's refused insert goes without its row stamp.
            expected.push_back({L"E", L"-32766", L"", L"1001", L"", entity, L"105", L"100", L"NULL"});
        }
        // The closing row keeps the last position read, km 105 m 100, whether or not that row was
        // stored.
        expected.push_back({L"I", L"-1", c.closing, L"NULL", L"NULL", entity, L"105", L"100", L"NULL"});
        EXPECT_EQ(journal, expected);
        // The refused rows are offered again by the next update.
        EXPECT_EQ(Version(step), VRows{});
        // Empties the journal for the next step, whose expected sizes and indexes count from the
        // start. The imported sections stay in the other transaction, which does no harm because
        // the next step has a table of its own.
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
    }
}

// The first import stores the version 2024-05-17 10:42:05, and the row of the second one is dated
// 2020. A change that old would otherwise be passed over, so the journal entry shows that the id
// is judged before the age of the row.
TEST_F(RailsBraceStepTest, ABadIdIsJournalledEvenInAnUpdateOlderThanTheStoredVersion)
{
    for (const VKindStep& kind : KIND_STEPS)
    {
        const VVektonStep& step = kind.step();
        Import(step, {Section(step, L"1", L"11", L"0")});
        ASSERT_EQ(Version(step), (VRows{{L"2024-05-17 10:42:05"}}));
        const VDebugLogCapture log;
        // Section() would make the rowstamp "7r1" out of this id; a proper number is set so that
        // the id is the one bad field and the message can quote 17.
        VVektonPackageRow bad = VektonRowSet(Section(step, L"r1", L"12", L"0"), "ROWSTAMP", L"17");
        Import(step, {VektonChangedRow(bad, L"0", L"2020-01-01 00:00:00")}, L"2024-06-01 00:00:00");
        const VRows journal = Journal();
        // The last row is the closing one, so the refusal stands just before it. With fewer than
        // two rows the subtraction would wrap round and at() would throw, which fails the test
        // instead of reading past the end.
        EXPECT_EQ(journal.at(journal.size() - 2),
                  (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 17", L"1001", L"NULL",
                                     Utf8ToWString(step.entityName), L"NULL", L"NULL", L"17"}));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        // The journal names the row by its ROWSTAMP, while the log line has the bad id itself and
        // the way.
        EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: r1 Направление-путь: 90001 - 1RS: 17"),
                  errors.end());
        EXPECT_EQ(Sections(kind).size(), 1u);
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
    }
}

// Id 2 moves from km 12 to km 14 with another code, id 3 is withdrawn by the mark 1, and id 1 is
// absent from the update and so stays as it was. That is the difference from a full import, which
// replaces the sections of the way.
TEST_F(RailsBraceStepTest, AnUpdateReplacesTheRowsOfItsIdAndWithdrawsMarkedOnes)
{
    for (const VKindStep& kind : KIND_STEPS)
    {
        const VVektonStep& step = kind.step();
        const std::wstring first = step.entity == VVektonEntity::RAILS_BRACE ? L"15" : L"1";
        const std::wstring second = step.entity == VVektonEntity::RAILS_BRACE ? L"7" : L"2";
        Import(step, {Section(step, L"1", L"11", L"0"), Section(step, L"2", L"12", L"0"), Section(step, L"3", L"13", L"0")});
        // Applied twice, the change leaves one row of its id; a withdrawn row goes however bad its
        // other fields.
        const std::vector<VVektonPackageRow> update = {VektonChangedRow(Section(step, L"2", L"14", L"1"), L"0"),
                                                       VektonChangedRow(Section(step, L"3", L"bad", L"99"), L"1")};
        for (int time = 0; time < 2; ++time)
        {
            const VVektonStepResult result = Import(step, update);
            EXPECT_TRUE(result.updateMode);
            // The changed row counts as imported and the withdrawn one does not, the second time
            // as well as the first.
            EXPECT_EQ(result.imported, 1u);
            EXPECT_EQ(Sections(kind), (VRows{{L"11", L"11", first, L"71", L"1"}, {L"14", L"14", second, L"72", L"2"}}));
        }
        // The withdrawn row has the kilometre "bad" and the code 99. No -7 in the journal means
        // that these fields were not judged for a row that is only to be deleted.
        for (const std::vector<std::wstring>& row : Journal())
            EXPECT_NE(row[1], L"-7") << row[2];
        // The clean full import leaves two rows, its opening and its closing, so index 2 is the
        // opening row of the first update.
        EXPECT_EQ(Journal().at(2).at(2), step.title + L": обновление");
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
    }
}

// A full import clears the way before storing its new sections, but not when none of its rows can
// be used: "1a" and "12.0" are both refused as kilometres, and the old sections must survive.
TEST_F(RailsBraceStepTest, AWayWhoseEveryRowHasABadKilometreKeepsItsSections)
{
    for (const VKindStep& kind : KIND_STEPS)
    {
        const VVektonStep& step = kind.step();
        const VRows stored = Sections(kind);
        // Without sections in the fixture the comparison after the import would hold for two empty
        // lists and prove nothing.
        ASSERT_FALSE(stored.empty());
        const VVektonStepResult result =
            Import(step, {Section(step, L"1", L"1a", L"0"), Section(step, L"2", L"12.0", L"0")});
        EXPECT_EQ(result.imported, 0u);
        EXPECT_EQ(Sections(kind), stored);
        const VRows journal = Journal();
        // The opening, the two refusals and the closing row; the import runs to its end even
        // though it stores nothing.
        ASSERT_EQ(journal.size(), 4u);
        EXPECT_EQ(journal[1][2], L"Ошибочный начальный километр: 1a" + WAY);
        EXPECT_EQ(journal[2][2], L"Ошибочный начальный километр: 12.0" + WAY);
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
    }
}

// Goes through the failures that the frame reports before the row rule has a say: the file (-2 and
// -3), the road (-23), the way's period (-6) and the kind of the direction (-27). The texts differ
// between the two steps only by what the step itself supplies, such as its file name and noun.
TEST_F(RailsBraceStepTest, TheFileTheRoadTheScopeAndThePeriodAreTheFramesForBoth)
{
    for (const VKindStep& kind : KIND_STEPS)
    {
        const VVektonStep& step = kind.step();
        const std::wstring file = step.file + L".xml";
        const std::wstring entity = Utf8ToWString(step.entityName);
        // No file, then a file without rows.
        EXPECT_EQ(RunVektonStep(context, journalTransaction, step).summary, L"");
        // The run without a file has to come before this line, because from here on the file of
        // the step exists. Neither of the two runs writes an opening or a closing row.
        Import(step, {});
        EXPECT_EQ(Journal(),
                  (VRows{{L"E", L"-2", L"Файл " + file + L" не существует.", L"NULL", L"NULL", entity, L"NULL",
                          L"NULL", L"NULL"},
                         {L"E", L"-3", L"Файл " + file + L" не загружен.", L"NULL", L"NULL", entity, L"NULL", L"NULL",
                          L"NULL"}}));
        // A road the database lacks ends the import.
        try
        {
            Import(step, {VektonRowSet(Section(step, L"1", L"11", L"0"), "SITEID", L"99")});
            FAIL() << "no break";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"В БД ТОРВ-6 отсутствуют дорога с номером 99");
        }
        // The exception ends the import, yet the journal row written before it is still there to
        // be read in journalTransaction.
        EXPECT_EQ(Journal().back().at(1), L"-23");

        // A way of a direction the database lacks is told once, in the journal without the log
        // line's second sentence.
        const VDebugLogCapture log;
        // Two rows with different ids on the same unknown way, followed by a sound one: the failed
        // lookup is journalled once for the way, and the row of the known way is still imported.
        const VVektonPackageRow foreign = VektonRowSet(Section(step, L"1", L"11", L"0"), "UP_NOM", L"90002");
        VVektonPackageRow foreignToo = VektonRowSet(foreign, WStringToUtf8(step.idField), L"2");
        const VVektonStepResult result = Import(step, {foreign, foreignToo, Section(step, L"3", L"13", L"0")});
        EXPECT_EQ(result.imported, 1u);
        const std::wstring period =
            L"Не удалось определить период " + step.noun + L" пути 1 направления 90002";
        const VRows journal = Journal();
        // Column 1 of a journal row is its code. The count covers all imports made so far for this
        // step, and the earlier ones add no -6.
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [](const std::vector<std::wstring>& row) { return row[1] == L"-6"; }),
                  1);
        EXPECT_NE(std::find(journal.begin(), journal.end(),
                            VRows::value_type{L"E", L"-6", period, L"NULL", L"NULL", entity, L"NULL", L"NULL", L"NULL"}),
                  journal.end());
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), period + step.lookupFailureEnd), 1);

        // Under the kind scopes a direction of unknown kind is warned for every row.
        context.WayFilter = 1;
        Import(step, {foreign, foreignToo});
        const VRows scoped = Journal();
        EXPECT_EQ(std::count_if(scoped.begin(), scoped.end(),
                                [](const std::vector<std::wstring>& row) {
                                    return row[1] == L"-27" &&
                                           row[2] == L"Не удалось определить тип направления 90002. Направление не "
                                                     L"загружено.";
                                }),
                  2);
        // The context is shared by both rounds of the loop, so the filter has to be put back
        // before the next step runs.
        context.WayFilter = 0;
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
    }
}

namespace
{

// The same steps over tables that refuse to give up a row and to take one on km 99.
class RailsBraceRefusingStepTest : public RailsBraceStepTest
{
protected:
    // The exception has to be created before the triggers that raise it. Each table also gets a
    // section with bpd_id 1, so that withdrawing id 1 has a row to delete and meets the trigger;
    // the deletion would otherwise find nothing and succeed. The check on km 99 refuses an insert
    // that the row rule has accepted.
    RailsBraceRefusingStepTest()
        : RailsBraceStepTest({"create exception rail_kinds_kept 'Участки сохраняются'",
                             "create trigger keep_rails_brace for apr_rails_brace before delete as begin "
                             "exception rail_kinds_kept; end",
                             "create trigger keep_rails_sections for apr_rails_sections before delete as begin "
                             "exception rail_kinds_kept; end",
                             "insert into apr_rails_brace (apr_rails_brace_period_id, start_km, start_m, end_km, end_m, "
                             "enu_brace_type_id, bpd_id) values (2001, 30, 1, 30, 500, 4, 1)",
                             "insert into apr_rails_sections (apr_rails_sections_period_id, start_km, start_m, end_km, "
                             "end_m, enu_rails_type_id, bpd_id) values (2001, 30, 1, 30, 500, 2, 1)",
                             "alter table apr_rails_brace add constraint no_brace_on_99 check (start_km <> 99)",
                             "alter table apr_rails_sections add constraint no_rails_on_99 check (start_km <> 99)"})
    {
    }
};

} // namespace

// One update with three rows: a withdrawal the trigger stops, a section on km 99 the check
// refuses, and a sound one on km 13. Neither failure may undo the work of the import or keep the
// third row out, so one row is imported and the old sections are all still there.
TEST_F(RailsBraceRefusingStepTest, AFailedDeletionAndAFailedInsertAreJournalledAndTheNextRowsGoOn)
{
    for (const VKindStep& kind : KIND_STEPS)
    {
        const VVektonStep& step = kind.step();
        const std::wstring entity = Utf8ToWString(step.entityName);
        const VRows stored = Sections(kind);
        const VVektonStepResult result =
            Import(step, {VektonChangedRow(Section(step, L"1", L"11", L"0"), L"1"), VektonChangedRow(Section(step, L"2", L"99", L"0"), L"0"),
                          VektonChangedRow(Section(step, L"3", L"13", L"0"), L"0")});
        EXPECT_EQ(result.imported, 1u);
        const VRows journal = Journal();
        ASSERT_EQ(journal.size(), 4u);
        // A failed deletion is a warning that names the rowstamp 71. Its position is NULL because
        // it is the first row of the import and the stretch of a withdrawn row is not read.
        EXPECT_EQ(journal[1], (VRows::value_type{L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 71", L"1001",
                                                 L"NULL", entity, L"NULL", L"NULL", L"71"}));
        EXPECT_EQ(journal[2].at(1), L"-32766");
        // Searching backwards from position 0 can match at the very start only, so this tests that
        // the journalled statement begins with the insert.
        EXPECT_EQ(journal[2].at(4).rfind(L"insert into " + Utf8ToWString(step.table) + L" (", 0), 0u) << journal[2].at(4);
        EXPECT_EQ(journal[2].at(6), L"99");
        EXPECT_EQ(journal[2].at(8), L"NULL");
        VRows expected = stored;
        expected.push_back({L"13", L"13", step.entity == VVektonEntity::RAILS_BRACE ? L"15" : L"1", L"73", L"3"});
        // Puts the new section where the select of Sections() has it. The kilometres are texts
        // here, and compared as such "100" would come before "13", hence the conversion to
        // numbers.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
        EXPECT_EQ(Sections(kind), expected);
        database->Rollback(journalTransaction);
        database->StartTransaction(journalTransaction);
    }
}

// Follows the codes all the way to the loader: brace codes 0 and 10 become kinds 15 and 14, rail
// codes 0 and 3 become 1 and 5. Each list then has five pieces, the two imported sections and the
// filler before, between and after them.
TEST_F(RailsBraceStepTest, TheLoaderReadsTheImportedKindsAndAnImportAgainChangesNothing)
{
    const VVektonStep& brace = RailsBraceStep();
    const VVektonStep& rails = RailsSectionsStep();
    const std::vector<VVektonPackageRow> braces = {Section(brace, L"1", L"10", L"0"), Section(brace, L"2", L"12", L"10")};
    const std::vector<VVektonPackageRow> types = {Section(rails, L"1", L"10", L"0"), Section(rails, L"2", L"12", L"3")};
    // The kind, its name and the rail head of each piece of the way, in order.
    const auto pieces = [&](const VAprinfo& aprinfo) {
        std::vector<std::tuple<double, double, std::int32_t, std::wstring, std::int32_t>> all;
        for (const VAprinfoIndexDescrRecord& record : aprinfo.railsBrace.GetItems())
            all.emplace_back(record.base, record.end, record.value, record.descr, -1);
        for (const VAprinfoRailRecord& record : aprinfo.railsType.GetItems())
            all.emplace_back(record.base, record.end, record.value, record.descr, record.head);
        return all;
    };
    // Takes both tables whole, without the keys of the rows and of their periods: an import that
    // replaces rows may give them new keys, and that should not count as a change.
    const auto rows = [&] {
        return std::vector<VRows>{RowsOf(*database, *context.transaction,
                                         "select start_km, start_m, end_km, end_m, enu_brace_type_id, rowstamp, bpd_id "
                                         "from apr_rails_brace order by start_km"),
                                  RowsOf(*database, *context.transaction,
                                         "select start_km, start_m, end_km, end_m, enu_rails_type_id, rowstamp, bpd_id "
                                         "from apr_rails_sections order by start_km")};
    };
    Import(brace, braces);
    Import(rails, types);
    const std::vector<VRows> imported = rows();
    // The loader is run after a commit each time, and a new transaction has to be started before
    // the next import can use it.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    const auto at = [&](std::int32_t km, float m) { return aprinfo.GetAbsCoord(VWayCoord(km, m)); };
    // The ends of the fixture's way, where the first and the last filler piece begin and end.
    const double base = aprinfo.GetAbsCoord(FixtureWaySection().start);
    const double end = aprinfo.GetAbsCoord(FixtureWaySection().end);
    using VPiece = std::tuple<double, double, std::int32_t, std::wstring, std::int32_t>;
    // The gaps are those the loader fills: "К2" and "р65" in Cyrillic.
    EXPECT_EQ(pieces(aprinfo),
              (std::vector<VPiece>{{base, at(10, 100), 1, L"\u041a" L"2", -1},
                                   {at(10, 100), at(10, 900), 15, L"Тип скреплений 15", -1},
                                   {at(10, 900), at(12, 100), 1, L"\u041a" L"2", -1},
                                   {at(12, 100), at(12, 900), 14, L"Тип скреплений 14", -1},
                                   {at(12, 900), end, 1, L"\u041a" L"2", -1},
                                   {base, at(10, 100), 2, L"\u0440" L"65", 75},
                                   {at(10, 100), at(10, 900), 1, L"Р65", 75},
                                   {at(10, 900), at(12, 100), 2, L"\u0440" L"65", 75},
                                   {at(12, 100), at(12, 900), 5, L"Тип рельсов 5", 0},
                                   {at(12, 900), end, 2, L"\u0440" L"65", 75}}));

    // The same full packages again: the same rows, the same lists.
    database->StartTransaction(*context.transaction);
    Import(brace, braces);
    Import(rails, types);
    EXPECT_EQ(rows(), imported);
    database->Commit(*context.transaction);
    EXPECT_EQ(pieces(Loaded()), pieces(aprinfo));

    // An update changing one row of each kind leaves one row of it with the new kind.
    database->StartTransaction(*context.transaction);
    // Brace code 9 is kind 8 and rail code 2 is kind 4. The selects by bpd_id 2 must give one row
    // each; a second one would mean that the old section was left beside the new.
    Import(brace, {VektonChangedRow(Section(brace, L"2", L"12", L"9"), L"0")});
    Import(rails, {VektonChangedRow(Section(rails, L"2", L"12", L"2"), L"0")});
    EXPECT_EQ(RowsOf(*database, *context.transaction, "select enu_brace_type_id from apr_rails_brace where bpd_id = 2"),
              (VRows{{L"8"}}));
    EXPECT_EQ(RowsOf(*database, *context.transaction, "select enu_rails_type_id from apr_rails_sections where bpd_id = 2"),
              (VRows{{L"4"}}));
    database->Commit(*context.transaction);
    const VAprinfo updated = Loaded();
    // Index 3 is the brace piece on km 12 and index 8 the rail piece there, counting five pieces
    // for each list. The rail head changes with the kind, from 0 for kind 5 to 70 for kind 4.
    EXPECT_EQ(std::get<3>(pieces(updated)[3]), L"Тип скреплений 8");
    EXPECT_EQ(std::get<3>(pieces(updated)[8]), L"Р43");
    EXPECT_EQ(std::get<4>(pieces(updated)[8]), 70);
}

namespace
{

// A database made before the rail kinds carried their head widths.
class RailsBraceOlderDatabaseTest : public RailsBraceStepTest
{
protected:
    RailsBraceOlderDatabaseTest() : RailsBraceStepTest({"update enu_rails_type set rail_head = type_of_rail"}) {}
};

} // namespace

// Kind 1 loads with the head 75 in the test above. Here rail_head holds a copy of type_of_rail,
// and the loader must still give the kind and its name, with 0 for the head, instead of failing.
TEST_F(RailsBraceOlderDatabaseTest, TheRailTypesOfAnEarlierDatabaseLoadWithHeadZero)
{
    const VVektonStep& rails = RailsSectionsStep();
    Import(rails, {Section(rails, L"1", L"10", L"0")});
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // The record checked below is the second of the list, so there must be two before it is taken
    // by index.
    ASSERT_GE(aprinfo.railsType.GetItems().size(), 2u);
    // After the loader's filler before km 10 m 100.
    const VAprinfoRailRecord& first = aprinfo.railsType.GetItems()[1];
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(first.descr, L"Р65");
    EXPECT_EQ(first.head, 0);
}
