/*
 * Checks how one stretch of long rail becomes two stored rows, one for side 1 and one for side -1.
 * The first cases call LongRailRow on plain field maps, with no database. The later ones write
 * package rows to NAKL, run the step in the context's transaction, and read back the rail table,
 * the journal and the log. Derived fixtures add constraints or triggers that make the database
 * refuse one side or a deletion, to show that a record is stored or kept as a pair. Import() does
 * not commit, so successive imports in one test build on each other.
 */
#include "keeper/vekton/longrailsstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonrunfixture.h"
#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// A row that converts without findings, from 12 km 100 m to 12 km 900 m. The cases below change or
// remove one field of it, so a finding can come from that field alone.
const VVektonRowMap STRETCH = {{L"BEGIN_KM", L"12"}, {L"BEGIN_M", L"100"}, {L"END_KM", L"12"},
                               {L"END_M", L"900"},   {L"ROWSTAMP", L"9"},  {L"TYPE", L"2"}};

VVektonRowMap With(const std::wstring& name, const std::wstring& value)
{
    // Works on a copy, so the shared baseline stays the same from test to test. Assigning through
    // the map can change or add a field but not take one away; a missing field needs erase().
    VVektonRowMap row = STRETCH;
    row[name] = value;
    return row;
}

// The leading blank belongs to the text. Behind an empty value it follows the blank after the
// colon, so those messages carry two blanks in a row.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(LongRailRowTest, OneStretchGivesTheRowsOfBothSidesNumberedWithABlank)
{
    // The values come as start km, start m, end km, end m, side, num, rowstamp. That is the column
    // order of the insert statements further down, between the period id and bpd_id. Side 1 is in
    // values, side -1 in moreValues.
    const VVektonRowResult result = LongRailRow(VektonFieldsOf(STRETCH), L"90001 - 1");
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.findings.empty());
    // Texts read back without their trailing blanks: the number's one character is checked apart.
    EXPECT_EQ(VektonValueTexts(result.values), (VTexts{L"12", L"100", L"12", L"900", L"1", L"", L"9"}));
    ASSERT_EQ(result.moreValues.size(), 1u);
    EXPECT_EQ(VektonValueTexts(result.moreValues[0]), (VTexts{L"12", L"100", L"12", L"900", L"-1", L"", L"9"}));
    // Index 5 is num. The trimmed text above is "" for an empty value as well as for a blank, so
    // the raw length and byte are needed to tell them apart. The length is asserted first because
    // sqldata[0] may be read only if there is a character.
    for (const std::vector<VIBField>* values : {&result.values, &result.moreValues[0]})
    {
        ASSERT_EQ(values->at(5).GetTextLength(), 1u);
        EXPECT_EQ(values->at(5).sqldata[0], ' ');
    }
    // The position handed to the journal is the start of the stretch, not its end.
    EXPECT_EQ(result.km, 12);
    EXPECT_EQ(result.m, 100);
}

TEST(LongRailRowTest, ARowstampThatIsNoNumberGoesNullOnBothSides)
{
    // A bad rowstamp is a warning and not a refusal: the stretch itself is still good, so both
    // rows are produced with a null in their last value.
    const VVektonRowResult result = LongRailRow(VektonFieldsOf(With(L"ROWSTAMP", L"x")), L"90001 - 1");
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(result.findings,
              std::vector<VVektonFinding>{VektonFinding('W', -7, L"NAKL_LR: ROWSTAMP не является целым числом: x", false)});
    ASSERT_EQ(result.moreValues.size(), 1u);
    EXPECT_TRUE(result.values.back().IsNull());
    EXPECT_TRUE(result.moreValues[0].back().IsNull());
}

TEST(LongRailRowTest, TheFirstBadBoundRefusesBothSides)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
    };
    // A field that is absent is reported as NULL, while one that is present but empty is reported
    // as nothing after the colon. Both refuse the row.
    VVektonRowMap noEnd = STRETCH;
    noEnd.erase(L"END_M");
    // Bounds must be written as whole numbers that fit: "12.0" is refused although its value is
    // whole, and 99999999999 is refused because it exceeds the 32-bit limit of 2147483647.
    const VCase cases[] = {
        {With(L"BEGIN_KM", L"12.0"), L"Ошибочный начальный километр: 12.0" + WAY},
        {With(L"BEGIN_M", L""), L"Ошибочный начальный метр: " + WAY},
        {With(L"END_KM", L"99999999999"), L"Ошибочный конечный километр: 99999999999" + WAY},
        {noEnd, L"Ошибочный конечный метр: NULL" + WAY},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = LongRailRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(result.refused) << c.text;
        // A refused row must leave both lists empty; a leftover in moreValues would be a side
        // without its partner.
        EXPECT_TRUE(result.values.empty()) << c.text;
        EXPECT_TRUE(result.moreValues.empty()) << c.text;
        EXPECT_EQ(result.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
    }
}

TEST(LongRailRowTest, TheStepIsTheLongRailRowOfTheTable)
{
    const VVektonStep& step = VektonStepOf(VVektonEntity::LONG_RAILS);
    EXPECT_EQ(step.name, "ImportLongRails");
    EXPECT_EQ(step.file, L"NAKL");
    EXPECT_EQ(step.entityName, "nakl_lr");
    EXPECT_EQ(step.table, "APR_LONG_RAILS");
    // The same file's bolt holes pass over exactly the kind the long rails keep.
    const VVektonStep& holes = VektonStepOf(VVektonEntity::BOLTSLOT);
    // Both steps read one file and share the same field and value, one to keep and the other to
    // ignore. A row therefore goes to one step or the other: of the kinds 0, 2 and 1, the long
    // rails take 2 and the bolt holes take 0 and 1.
    EXPECT_EQ(holes.file, step.file);
    EXPECT_EQ(holes.ignoreField, step.keepField);
    EXPECT_EQ(holes.ignoreValue, step.keepValue);
}

namespace
{

// A long-rail row of the fixture's way "1" of direction "90001" on kilometre beginKm.
VVektonPackageRow Rail(const std::wstring& id, const std::wstring& beginKm, const std::wstring& type = L"2",
                       const std::wstring& direction = L"90001")
{
    // The rowstamp is "5" followed by the id, so expected values can be told from the id: 1 gives
    // 51, 99 gives 599, and the bad id 2a gives 52a. The stretch starts and ends in the same
    // kilometre, from metre 100 to 900.
    return {{"SITEID", L"17"},     {"UP_NOM", direction},  {"PUT_NOM", L"1"},     {"NAKLID", id},
            {"TYPE", type},        {"BEGIN_KM", beginKm},  {"BEGIN_M", L"100"},   {"END_KM", beginKm},
            {"END_M", L"900"},     {"ROWSTAMP", L"5" + id}};
}

// Rows are read through the import's own transaction and the journal through another, so the
// journal can still be read after an import that throws.
class LongRailsStepTest : public VVektonStepTest
{
protected:
    // Derived fixtures pass their extra constraints and triggers through here to the base fixture.
    explicit LongRailsStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed) {}

    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows, VVektonEntity entity = VVektonEntity::LONG_RAILS)
    {
        // Writes the file anew before each run, so a second Import() in a test sees its own rows
        // and not those of the first. The entity chooses which of the two steps over NAKL reads
        // them.
        builder.Write({"NAKL", rows});
        return RunVektonStep(context, journalTransaction, VektonStepOf(entity));
    }
    // The long rails of the fixture's way "1": bpd_id, side, num, the stretch, rowstamp.
    VRows Rails()
    {
        // The brackets keep the blank num visible: "[ ]" is a blank and "[]" would be an empty
        // text. Descending side order puts 1 before -1, which is the order BothSides() builds.
        return RowsOf(*database, *context.transaction,
                      "select r.bpd_id, r.enu_side_id, '[' || r.num || ']', r.start_km, r.start_m, r.end_km, r.end_m, "
                      "r.rowstamp from apr_long_rails r join apr_long_rails_period p on p.id = r.apr_long_rails_period_id "
                      "where p.adm_way_id = 1001 order by r.bpd_id, r.enu_side_id desc");
    }
    // The stored versions of the kind, in the import's transaction.
    std::wstring Versions()
    {
        return RowsOf(*database, *context.transaction,
                      "select count(*) from srv_vekton where entity = 'nakl_lr'")
            .at(0)
            .at(0);
    }
};

VRows BothSides(const std::wstring& id, const std::wstring& km, const std::wstring& rowstamp)
{
    // Metres 100 and 900 are fixed here because Rail() writes the same ones; changing them in one
    // place means changing them in the other.
    return {{id, L"1", L"[ ]", km, L"100", km, L"900", rowstamp}, {id, L"-1", L"[ ]", km, L"100", km, L"900", rowstamp}};
}

VRows Joined(std::initializer_list<VRows> parts)
{
    // Keeps the order of its parts, so callers must list the records by ascending id to match the
    // query in Rails().
    VRows rows;
    for (const VRows& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace

TEST_F(LongRailsStepTest, AFullImportStoresEachStretchOnBothRailsAndPassesOverOtherKinds)
{
    // Kind 1 with a bad kilometre, an empty end metre and a bad rowstamp. If the step read the
    // fields before it looked at the kind, this row would put findings in the journal. It still
    // counts in the total, hence 2 of 3.
    VVektonPackageRow broken = VektonRowSet(VektonRowSet(Rail(L"x", L"bad", L"1"), "ROWSTAMP", L"y"), "END_M", L"");
    const VVektonStepResult result = Import({Rail(L"1", L"11"), broken, Rail(L"2", L"12")});
    EXPECT_FALSE(result.updateMode);
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(result.total, 3u);
    EXPECT_EQ(result.summary, L"бесстыковых путей: 2 из 3");
    // The fixture's own stretches of the period are gone.
    EXPECT_EQ(Rails(), Joined({BothSides(L"1", L"11", L"51"), BothSides(L"2", L"12", L"52")}));
    // The row of kind 1 leaves no trace, broken as it is.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Бесстыковой путь: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"I", L"-1", L"Импортировано бесстыковых путей: 2 из 3", L"NULL", L"12", L"100",
                                 L"NULL"}}));
    // The version is stored when the records go in without a refusal; the test with refused sides
    // further down expects 0 for the same query.
    EXPECT_EQ(Versions(), L"1");

    // A second import of the same file leaves the same rows.
    Import({Rail(L"1", L"11"), broken, Rail(L"2", L"12")});
    // The first import's rows are replaced and not added to: there are still four rows, two for
    // each id.
    EXPECT_EQ(Rails(), Joined({BothSides(L"1", L"11", L"51"), BothSides(L"2", L"12", L"52")}));
}

TEST_F(LongRailsStepTest, TheFindingsOfTheRowsAreJournalledAtTheirPosition)
{
    // The capture has to exist before the import runs, or the error lines checked below would not
    // be in it.
    const VDebugLogCapture log;
    const VVektonStepResult result =
        Import({VektonRowSet(Rail(L"1", L"11"), "ROWSTAMP", L"x"), Rail(L"2a", L"12"), VektonRowSet(Rail(L"3", L"13"), "END_KM", L"")});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    // Five rows: the opening line, one finding for each of the three records, and the closing
    // line.
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"W", L"-7", L"NAKL_LR: ROWSTAMP не является целым числом: x", L"1001",
                                             L"11", L"100", L"NULL"}));
    // The bad id is found before the row's own position is taken over. Record 2a lies on kilometre
    // 12, yet the journal shows 11 and 100, the position of the record before it.
    EXPECT_EQ(journal[2], (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 52a", L"1001", L"11",
                                             L"100", L"NULL"}));
    // The end kilometre is what fails, but the start has been read by then, so this finding
    // carries the row's own position, 13 and 100, and its rowstamp 53.
    EXPECT_EQ(journal[3], (VRows::value_type{L"E", L"-7",
                                             L"Ошибочный конечный километр:  Направление-путь: 90001 - 1", L"1001",
                                             L"13", L"100", L"53"}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: 2a Направление-путь: 90001 - 1RS: 52a"),
              errors.end());
    // Record 1 was merely warned about, so it is stored on both sides with a null rowstamp; the
    // two refused records add nothing.
    EXPECT_EQ(Rails(), (VRows{{L"1", L"1", L"[ ]", L"11", L"100", L"11", L"900", L"NULL"},
                              {L"1", L"-1", L"[ ]", L"11", L"100", L"11", L"900", L"NULL"}}));
}

TEST_F(LongRailsStepTest, AWayWithoutAPeriodIsToldOnceAndAWayOfBadRowsKeepsItsRails)
{
    Import({Rail(L"1", L"11")});
    const VVektonStepResult result =
        Import({Rail(L"2", L"12", L"2", L"90002"), Rail(L"3", L"13", L"2", L"90002"), Rail(L"4", L"bad")});
    // Two rows name a way that has no period, and the third has a bad start kilometre, so nothing
    // is stored.
    EXPECT_EQ(result.imported, 0u);
    const VRows journal = Journal();
    // The first import wrote rows 0 and 1, its opening and closing lines. The second adds its
    // opening line at 2, one -6 for the two rows of direction 90002 at 3, the bad kilometre at 4
    // and its closing line at 5.
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[3], (VRows::value_type{L"E", L"-6",
                                             L"Не удалось определить период бесстыкового пути 1 направления 90002",
                                             L"NULL", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(journal[4].at(1), L"-7");
    // A way for which no good row arrives must not lose what it has: the stretch of the first
    // import is still there, although the second was also a full import.
    EXPECT_EQ(Rails(), BothSides(L"1", L"11", L"51"));
}

TEST_F(LongRailsStepTest, AnUpdateReplacesAndWithdrawsBothSidesOfAnId)
{
    Import({Rail(L"1", L"11"), Rail(L"2", L"12"), Rail(L"3", L"13")});
    // The last argument marks the change: "0" replaces the stored record and "1" withdraws it. Id
    // 1 moves from kilometre 11 to 21, id 2 goes, and id 3 is not mentioned and so must stay.
    const std::vector<VVektonPackageRow> update = {VektonChangedRow(Rail(L"1", L"21"), L"0"), VektonChangedRow(Rail(L"2", L"12"), L"1")};
    // Applying the same update twice has to give the same rows. On the second pass id 2 is already
    // gone, and its withdrawal must neither fail nor change the count of 1 of 2.
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import(update);
        EXPECT_TRUE(result.updateMode);
        EXPECT_EQ(result.summary, L"бесстыковых путей: 1 из 2");
        EXPECT_EQ(Rails(), Joined({BothSides(L"1", L"21", L"51"), BothSides(L"3", L"13", L"53")}));
    }
}

namespace
{

// Side 1 refuses the stretches of kilometre 13, side -1 those of kilometre 14.
class LongRailsHalfTest : public LongRailsStepTest
{
protected:
    // Each check fails for one side on one kilometre. Kilometre 13 stops a record at its first
    // row, and kilometre 14 stops it at its second, after the first has been accepted.
    LongRailsHalfTest()
        : LongRailsStepTest({"alter table apr_long_rails add constraint TEST_SIDE_ONE check (enu_side_id <> 1 or "
                             "start_km <> 13)",
                             "alter table apr_long_rails add constraint TEST_SIDE_TWO check (enu_side_id <> -1 or "
                             "start_km <> 14)"})
    {
    }

    // The period the import stored into.
    std::wstring Period()
    {
        // The expected statements contain the period id, so it is read back from side 1 of record
        // 1. That record must have been stored, or at(0) throws.
        return RowsOf(*database, *context.transaction,
                      "select apr_long_rails_period_id from apr_long_rails where bpd_id = 1 and enu_side_id = 1")
            .at(0)
            .at(0);
    }
    VRows Refusals()
    {
        // Code -32766 marks the rows where the database refused a statement; sql_string then holds
        // that statement.
        return RowsOf(*database, journalTransaction,
                      "select sql_string, adm_way_id, km, m from srv_report where code_bug = -32766 order by id");
    }
};

} // namespace

TEST_F(LongRailsHalfTest, ARecordEitherSideRefusesIsStoredOnNeither)
{
    // Record 1 passes both checks, record 2 fails on side 1 and record 3 on side -1. Both failures
    // must end the same way, with no row of the record left.
    const VVektonStepResult result = Import({Rail(L"1", L"12"), Rail(L"2", L"13"), Rail(L"3", L"14")});
    EXPECT_EQ(result.imported, 1u);
    EXPECT_EQ(result.summary, L"бесстыковых путей: 1 из 3");
    EXPECT_EQ(Rails(), BothSides(L"1", L"12", L"51"));
    const std::wstring values = L"insert into APR_LONG_RAILS (apr_long_rails_period_id, start_km, start_m, end_km, "
                                L"end_m, enu_side_id, num, rowstamp, bpd_id) values (" + Period();
    // Each the statement of the side refused; texts are shown without trailing blanks.
    EXPECT_EQ(Refusals(), (VRows{{values + L", 13, 100, 13, 900, 1, '', 52, 2)", L"1001", L"13", L"100"},
                                 {values + L", 14, 100, 14, 900, -1, '', 53, 3)", L"1001", L"14", L"100"}}));
    // The refused records keep the version back for the next update.
    EXPECT_EQ(Versions(), L"0");

    // A change the database refuses on one side leaves the stored record whole.
    context.ignoreDates = true;
    // Moving record 1 to kilometre 14 lets side 1 pass and side -1 fail. The stored rows must
    // survive on both sides at kilometre 12, so the removal of the old rows has to be undone
    // together with the new side 1.
    Import({VektonChangedRow(Rail(L"1", L"14"), L"0")});
    EXPECT_EQ(Rails(), BothSides(L"1", L"12", L"51"));
}

TEST_F(LongRailsHalfTest, ARecordWhoseSecondRowIsRefusedLeavesNeitherRowAndIsToldByThatRow)
{
    const VDebugLogCapture log;
    // The refused record stands between two good ones, to show that undoing its first row takes
    // away neither what came before nor what follows.
    const VVektonStepResult result = Import({Rail(L"1", L"12"), Rail(L"3", L"14"), Rail(L"4", L"15")});
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(result.attempted, 3u);
    EXPECT_EQ(result.refused, 1u);
    // Neither the refused record's first row nor anything of it reaches the records after it.
    EXPECT_EQ(Rails(), Joined({BothSides(L"1", L"12", L"51"), BothSides(L"4", L"15", L"54")}));
    // Side -1 appears in the expected text because the second row failed; naming side 1 would
    // point the reader to an insert the database had accepted.
    const std::wstring statement = L"insert into APR_LONG_RAILS (apr_long_rails_period_id, start_km, start_m, "
                                   L"end_km, end_m, enu_side_id, num, rowstamp, bpd_id) values (" +
                                   Period() + L", 14, 100, 14, 900, -1, '', 53, 3)";
    const VRows journal = RowsOf(*database, journalTransaction,
                                 "select type_bug, code_bug, sql_string, adm_way_id, km, m, rowstamp from srv_report "
                                 "where type_bug = 'E' order by id");
    // One refused record gives one error row, not one for each side.
    EXPECT_EQ(journal, (VRows{{L"E", L"-32766", statement, L"1001", L"14", L"100", L"NULL"}}));
    // The failure is logged once, as the side's own insert gave it, and the statement after it.
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // The constraint's name in the message shows which side's insert failed. The assert on the
    // count guards the access to errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"TEST_SIDE_TWO"), std::wstring::npos) << errors[0];
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, statement));
    // Searches the four log levels for wording of a block statement: a reader of the log should
    // meet the plain insert and no wrapper around it.
    for (int level : {LOG_LEVEL_ERROR, LOG_LEVEL_WARN, LOG_LEVEL_INFO, LOG_LEVEL_DEBUG})
        for (const std::wstring& line : log.LinesOf(level))
            EXPECT_EQ(line.find(L"execute block"), std::wstring::npos) << line;
}

TEST_F(LongRailsStepTest, APackageOfBothKindsFeedsTheBoltHolesAndTheLongRails)
{
    // Kinds 0, 2 and 1 in one file. The bolt holes take the first and the third and the long rails
    // the second, so the two summaries share the total of 3.
    const std::vector<VVektonPackageRow> rows = {Rail(L"1", L"11", L"0"), Rail(L"2", L"12"), Rail(L"3", L"13", L"1")};
    EXPECT_EQ(Import(rows, VVektonEntity::BOLTSLOT).summary, L"диаметров отверстий: 2 из 3");
    EXPECT_EQ(Import(rows).summary, L"бесстыковых путей: 1 из 3");
    EXPECT_EQ(Rails(), BothSides(L"2", L"12", L"52"));
    EXPECT_EQ(RowsOf(*database, *context.transaction,
                     "select b.bpd_id from apr_boltslot b join apr_boltslot_period p on p.id = b.apr_boltslot_period_id "
                     "where p.adm_way_id = 1001 order by b.bpd_id"),
              (VRows{{L"1"}, {L"3"}}));
}

TEST_F(LongRailsStepTest, TheLoaderReadsTheStretchesOnBothRails)
{
    // A second import of the same file leaves what the loader reads as it was.
    for (int time = 0; time < 2; ++time)
        Import({Rail(L"1", L"11"), Rail(L"2", L"13")});
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // Each stretch was stored for both sides, so the left and the right list must give the same
    // two intervals.
    for (const VAprinfoParameter<VAprinfoWobRecord>* list : {&aprinfo.wobLeftList, &aprinfo.wobRightList})
    {
        // Records that are not there are left out, so that just the imported stretches are
        // compared.
        std::vector<std::pair<double, double>> present;
        for (const VAprinfoWobRecord& record : list->GetItems())
            if (record.isThere)
            {
                present.emplace_back(record.base, record.end);
                // The loader reads the column as fixed-width text: the blank is its padding.
                EXPECT_EQ(record.num, L"");
            }
        // The expected ends go through the same GetAbsCoord() conversion as the loaded way, so
        // they follow the kilometre lengths in the database.
        EXPECT_EQ(present, (std::vector<std::pair<double, double>>{
                               {aprinfo.GetAbsCoord(VWayCoord(11, 100)), aprinfo.GetAbsCoord(VWayCoord(11, 900))},
                               {aprinfo.GetAbsCoord(VWayCoord(13, 100)), aprinfo.GetAbsCoord(VWayCoord(13, 900))}}));
    }
}

TEST_F(LongRailsStepTest, TheFileAndTheRoadAreCheckedFirst)
{
    // No file has been written yet, which gives -2. The Import({}) after it writes a file without
    // rows, which gives -3: the file exists but nothing could be loaded from it.
    EXPECT_EQ(RunVektonStep(context, journalTransaction, LongRailsStep()).summary, L"");
    Import({});
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл NAKL.xml не существует.", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"E", L"-3", L"Файл NAKL.xml не загружен.", L"NULL", L"NULL", L"NULL", L"NULL"}}));
    // An unknown road is not a matter of one row: it ends the step with an exception. The -23 is
    // still in the journal, which has its own transaction.
    EXPECT_THROW(Import({VektonRowSet(Rail(L"1", L"11"), "SITEID", L"99")}), VException);
    EXPECT_EQ(Journal().back(), (VRows::value_type{L"E", L"-23", L"В БД ТОРВ-6 отсутствуют дорога с номером 99",
                                                   L"NULL", L"NULL", L"NULL", L"NULL"}));
}

TEST_F(LongRailsStepTest, TheKindScopeWarnsOfADirectionOfUnknownKindForEveryRow)
{
    // With the filter on, the kind of the direction must be known before a row is taken, and
    // direction 90002 has none.
    context.WayFilter = 1;
    const VVektonStepResult result =
        Import({Rail(L"1", L"11", L"2", L"90002"), Rail(L"2", L"12", L"2", L"90002"), Rail(L"3", L"13")});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 4u);
    // Unlike the missing period, which is told once for a way, this warning is repeated for both
    // rows of the direction.
    for (int row : {1, 2})
        EXPECT_EQ(journal[row], (VRows::value_type{L"W", L"-27",
                                                   L"Не удалось определить тип направления 90002. Направление не загружено.",
                                                   L"NULL", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(Rails(), BothSides(L"3", L"13", L"53"));
}

namespace
{

class LongRailsRunTest : public VVektonRunTest
{
};

} // namespace

TEST_F(LongRailsRunTest, ARunOfBothKindsOfTheFileImportsBoth)
{
    WriteNetwork();
    builder.Write({"NAKL",
                   {Section("NAKLID", L"1", L"11"), VektonRowSet(Section("NAKLID", L"2", L"12"), "TYPE", L"2"),
                    VektonRowSet(Section("NAKLID", L"3", L"13"), "TYPE", L"1")}});
    // The flags are indexed by the entity's number. Both steps are switched on, so one run reads
    // the file for each of them.
    for (VVektonEntity entity : {VVektonEntity::BOLTSLOT, VVektonEntity::LONG_RAILS})
        context.checked[static_cast<std::size_t>(entity)] = true;
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(CommittedRows("select b.bpd_id from apr_boltslot b join apr_boltslot_period p on p.id = "
                            "b.apr_boltslot_period_id where p.adm_way_id = 1001 order by b.bpd_id"),
              (VRows{{L"1"}, {L"3"}}));
    // Sides are sorted ascending here, so -1 comes before 1, the reverse of Rails().
    EXPECT_EQ(CommittedRows("select r.bpd_id, r.enu_side_id from apr_long_rails r join apr_long_rails_period p on "
                            "p.id = r.apr_long_rails_period_id where p.adm_way_id = 1001 order by r.enu_side_id"),
              (VRows{{L"2", L"-1"}, {L"2", L"1"}}));
}

namespace
{

// The database refuses to delete the rails of id 99.
class LongRailsRefusedWithdrawalTest : public LongRailsStepTest
{
protected:
    LongRailsRefusedWithdrawalTest() : LongRailsStepTest(vekton_frame_cases::Triggers("APR_LONG_RAILS")) {}
};

} // namespace

TEST_F(LongRailsRefusedWithdrawalTest, AWithdrawalTheDatabaseRefusesIsWarnedAndKeepsBothSides)
{
    Import({Rail(L"99", L"11"), Rail(L"1", L"12")});
    // The withdrawal of 99 is refused and the change of 1 follows it in the same update, which
    // shows that the failure does not stop the rows behind it.
    Import({VektonChangedRow(Rail(L"99", L"11"), L"1"), VektonChangedRow(Rail(L"1", L"13"), L"0")});
    EXPECT_EQ(Rails(), Joined({BothSides(L"1", L"13", L"51"), BothSides(L"99", L"11", L"599")}));
    // One warning stands for the record and not one for each side, and it names the rowstamp, 599
    // for id 99.
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, description, adm_way_id from srv_report where code_bug = -5 order by id"),
              (VRows{{L"W", L"Ошибка удаления записи с ROWSTAMP = 599", L"1001"}}));
}

TEST_F(LongRailsRefusedWithdrawalTest, AChangeWhoseStoredRowsTheDatabaseKeepsIsWarnedAndLeavesThemWhole)
{
    Import({Rail(L"99", L"11")});
    const VVektonStepResult result = Import({VektonChangedRow(Rail(L"99", L"12"), L"0")});
    // A change first deletes the stored rows. When that is refused the new rows must not go in, or
    // id 99 would lie on kilometres 11 and 12 at once.
    EXPECT_EQ(result.imported, 0u);
    EXPECT_EQ(result.refused, 1u);
    EXPECT_EQ(Rails(), BothSides(L"99", L"11", L"599"));
    // The refused deletion is told as a warning alone; the record counts as refused without a
    // further error row.
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, code_bug, description, adm_way_id from srv_report where type_bug in ('W', 'E') "
                     "order by id"),
              (VRows{{L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 599", L"1001"}}));
}
