/*
 * Checks how an RFID record of the package becomes a row of apr_rfid, first as a plain reading of
 * fields and then against a database. The RfidRow cases hand over fields as text and compare the
 * values, the findings and the position for the journal. The step cases write a package, run
 * RfidStep on it and read back two sides: the tags inside the still open import transaction, and
 * the journal. Imports of one case build on each other, so an update case first runs a full import
 * to have something to replace or withdraw.
 */
#include "keeper/vekton/rfidstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// A row that passes in every field; a case spoils one of them, so a finding can come from that
// field alone. The metre has a decimal comma, which is why cases that leave M alone still expect
// 17.50.
const VVektonRowMap TAG = {{L"KM", L"12"}, {L"M", L"17,5"}, {L"ID", L"E2-0001"}, {L"ROWSTAMP", L"9"}};

VVektonRowMap With(const std::wstring& name, const std::wstring& value)
{
    // Works on a copy, so TAG stays whole for the next case. The assignment can add or overwrite a
    // field but not take one away; cases of an absent field erase it from their own copy.
    VVektonRowMap row = TAG;
    row[name] = value;
    return row;
}

// The tail of the kilometre and metre findings, made from the way text the cases pass as second
// argument. It brings its own leading space.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(RfidRowTest, TheMetreIsKeptInHundredthsAndJournalledWhole)
{
    struct VCase
    {
        std::wstring metre;
        std::wstring stored;
        std::int32_t journal;
    };
    // Both roundings go half away from zero: "-0.5" is journalled as -1, and "-2.345" is stored as
    // -2.35. The nearest double to 1.005 lies slightly below it, so rounding that double's exact
    // value would give 1.00 instead of the 1.01 expected here.
    const VCase cases[] = {
        {L"17,5", L"17.50", 18},   {L"17.5", L"17.50", 18},  {L"0,125", L"0.13", 0},  {L"-0.5", L"-0.50", -1},
        {L"999.994", L"999.99", 1000}, {L"-2.345", L"-2.35", -2}, {L"3", L"3.00", 3},
        {L"1.005", L"1.01", 1},    {L"-4,015", L"-4.02", -4}, {L"0.5e1", L"5.00", 5},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = RfidRow(VektonFieldsOf(With(L"M", c.metre)), L"90001 - 1");
        EXPECT_FALSE(result.refused) << c.metre;
        EXPECT_TRUE(result.findings.empty()) << c.metre;
        // The values stand in the order kilometre, metre, name, ROWSTAMP.
        EXPECT_EQ(VektonValueTexts(result.values), (VTexts{L"12", c.stored, L"E2-0001", L"9"})) << c.metre;
        EXPECT_EQ(result.km, 12);
        EXPECT_EQ(result.m, c.journal) << c.metre;
    }
}

TEST(RfidRowTest, ABadKilometreOrMetreRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
        std::optional<std::int32_t> km;
    };
    VVektonRowMap noKm = TAG;
    // Erased rather than emptied: an absent field is quoted as NULL in the finding, an empty one
    // as nothing at all.
    noKm.erase(L"KM");
    // A kilometre has to be a whole number, so "12.0" fails. 21474837 metres are 2147483700
    // hundredths, beyond 2147483647, where a signed 32-bit integer ends.
    const VCase cases[] = {
        {With(L"KM", L"12.0"), L"Ошибочный километр: 12.0" + WAY, std::nullopt},
        {noKm, L"Ошибочный километр: NULL" + WAY, std::nullopt},
        // The text as the file gives it, the comma kept.
        {With(L"M", L"17,5,1"), L"Ошибочный метр: 17,5,1" + WAY, 12},
        {With(L"M", L""), L"Ошибочный метр: " + WAY, 12},
        {With(L"M", L"nan"), L"Ошибочный метр: nan" + WAY, 12},
        // Past what the column of hundredths holds.
        {With(L"M", L"21474837"), L"Ошибочный метр: 21474837" + WAY, 12},
        {With(L"M", L"1e300"), L"Ошибочный метр: 1e300" + WAY, 12},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = RfidRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(result.refused) << c.text;
        EXPECT_TRUE(result.values.empty()) << c.text;
        EXPECT_EQ(result.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
        // The kilometre is read before the metre, so a bad metre still leaves 12 to place the
        // finding, while a bad kilometre leaves no position.
        EXPECT_EQ(result.km, c.km) << c.text;
        EXPECT_EQ(result.m, std::nullopt) << c.text;
    }
}

TEST(RfidRowTest, TheNameIsStoredAsItCameWithinItsColumn)
{
    VVektonRowMap noId = TAG;
    noId.erase(L"ID");
    EXPECT_EQ(VektonValueTexts(RfidRow(VektonFieldsOf(noId), L"90001 - 1").values),
              (VTexts{L"12", L"17.50", L"NULL", L"9"}));
    // This letter takes two bytes in UTF-8, 510 for the whole name, so the limit counts characters
    // and not bytes.
    const std::wstring longest(255, L'Я');
    EXPECT_EQ(VektonValueTexts(RfidRow(VektonFieldsOf(With(L"ID", longest)), L"90001 - 1").values),
              (VTexts{L"12", L"17.50", longest, L"9"}));
    // One character more refuses the whole row; the name is not cut to fit.
    const VVektonRowResult tooLong = RfidRow(VektonFieldsOf(With(L"ID", longest + L"Я")), L"90001 - 1");
    EXPECT_TRUE(tooLong.refused);
    EXPECT_TRUE(tooLong.values.empty());
    EXPECT_EQ(tooLong.findings,
              std::vector<VVektonFinding>{VektonFinding('E', -7, L"Значение поля ID длиннее 255 символов", true)});
    // A bad ROWSTAMP costs only its own value: the finding is a warning, the column becomes null
    // and the row still goes in.
    const VVektonRowResult stamp = RfidRow(VektonFieldsOf(With(L"ROWSTAMP", L"abc")), L"90001 - 1");
    EXPECT_FALSE(stamp.refused);
    EXPECT_EQ(stamp.findings,
              std::vector<VVektonFinding>{VektonFinding('W', -7, L"RFID: ROWSTAMP не является целым числом: abc", false)});
    EXPECT_TRUE(stamp.values.back().IsNull());
}

namespace
{

// A tag of the fixture's way "1" of direction "90001" on kilometre km.
VVektonPackageRow Tag(const std::wstring& id, const std::wstring& km, const std::wstring& m = L"17,5",
                      const std::wstring& direction = L"90001")
{
    // RFIDID is the id the tag is stored by and ID is its name. Id "99" comes back as bpd_id 99,
    // name tag99 and rowstamp 599, so a journal line that quotes only ROWSTAMP still tells which
    // tag it means.
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", L"1"}, {"RFIDID", id}, {"KM", km},
            {"M", m},          {"ID", L"tag" + id},   {"ROWSTAMP", L"5" + id}};
}

// Imports and reads back through the same context.transaction, so a case sees its rows before any
// commit. The journal is written through a transaction of its own.
class RfidStepTest : public VVektonStepTest
{
protected:
    explicit RfidStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed) {}

    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows,
                             const std::wstring& version = L"2024-05-17 10:42:05")
    {
        // The file has to be written before the step runs; a run without one ends in finding -2.
        builder.Write({"RFID", rows, version});
        return RunVektonStep(context, journalTransaction, RfidStep());
    }
    // The tags of the fixture's way "1": bpd_id, km, m, name, rowstamp.
    VRows Tags()
    {
        // The join keeps only tags under a period of way 1001; a tag stored under another way
        // would be missing here.
        return RowsOf(*database, *context.transaction,
                      "select t.bpd_id, t.km, t.m, t.name, t.rowstamp from apr_rfid t "
                      "join apr_rfid_period p on p.id = t.apr_rfid_period_id where p.adm_way_id = 1001 "
                      "order by t.bpd_id");
    }
    // The stored versions of the kind, in the import's transaction.
    std::wstring Versions()
    {
        return RowsOf(*database, *context.transaction,
                      "select count(*) from srv_vekton where entity = 'rfid'")
            .at(0)
            .at(0);
    }
};

} // namespace

TEST_F(RfidStepTest, AFullImportReplacesTheWaysTagsAtTheirHundredths)
{
    // None of the three rows is refused: the bad ROWSTAMP and the missing ID each become NULL, so
    // the count is 3 of 3.
    const VVektonStepResult result =
        Import({Tag(L"1", L"11"), VektonRowSet(Tag(L"2", L"12", L"17.5"), "ROWSTAMP", L"abc"), VektonRowWithout(Tag(L"3", L"13", L"0,125"), "ID")});
    EXPECT_FALSE(result.updateMode);
    EXPECT_EQ(result.summary, L"RFID-меток: 3 из 3");
    // The fixture's own tags of the period are gone.
    EXPECT_EQ(Tags(), (VRows{{L"1", L"11", L"17.50", L"tag1", L"51"},
                             {L"2", L"12", L"17.50", L"tag2", L"NULL"},
                             {L"3", L"13", L"0.13", L"NULL", L"53"}}));
    // A run opens with its mode and closes with its count. The closing line bears the last row's
    // position, km 13 and metre 0, as 0.125 rounds to 0. The warning has no rowstamp because "abc"
    // gave none.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"RFID: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"W", L"-7", L"RFID: ROWSTAMP не является целым числом: abc", L"1001", L"12", L"18",
                                 L"NULL"},
                                {L"I", L"-1", L"Импортировано RFID-меток: 3 из 3", L"NULL", L"13", L"0", L"NULL"}}));
    EXPECT_EQ(context.GetResultsText(), L" • RFID-меток: 3 из 3\n");
    EXPECT_EQ(Versions(), L"1");

    // A second import of the same file leaves the same rows.
    Import({Tag(L"1", L"11"), VektonRowSet(Tag(L"2", L"12", L"17.5"), "ROWSTAMP", L"abc"), VektonRowWithout(Tag(L"3", L"13", L"0,125"), "ID")});
    // Three and not six, since a full import empties the way's period before filling it.
    EXPECT_EQ(Tags().size(), 3u);
}

TEST_F(RfidStepTest, ABadKilometreIsJournalledAndAWayOfBadRowsKeepsItsTags)
{
    Import({Tag(L"1", L"11")});
    const VVektonStepResult result = Import({Tag(L"2", L"12.0"), Tag(L"3", L"13", L"x")});
    EXPECT_EQ(result.imported, 0u);
    const VRows journal = Journal();
    // Two imports with an opening and a closing line each make four, the two bad rows make six.
    // The second import starts at index 2, so its errors are at 3 and 4.
    ASSERT_EQ(journal.size(), 6u);
    // The bad kilometre leaves the position unset; the bad metre's row has its kilometre, and the
    // metre no row has read yet is 0.
    EXPECT_EQ(journal[3], (VRows::value_type{L"E", L"-7", L"Ошибочный километр: 12.0 Направление-путь: 90001 - 1",
                                             L"1001", L"NULL", L"NULL", L"52"}));
    EXPECT_EQ(journal[4], (VRows::value_type{L"E", L"-7", L"Ошибочный метр: x Направление-путь: 90001 - 1", L"1001",
                                             L"13", L"0", L"53"}));
    // Neither row of the second import could be read, so the period was not emptied and the first
    // import's tag stands.
    EXPECT_EQ(Tags(), (VRows{{L"1", L"11", L"17.50", L"tag1", L"51"}}));
}

TEST_F(RfidStepTest, AWayWithoutAPeriodIsToldOnce)
{
    const VVektonStepResult result = Import({Tag(L"1", L"11", L"1", L"90002"), Tag(L"2", L"12", L"1", L"90002")});
    EXPECT_EQ(result.imported, 0u);
    const VRows journal = Journal();
    // Opening line, one error, closing line: the second row of the same way adds no error.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-6", L"Не удалось определить период RFID-меток 1 направления 90002",
                                             L"NULL", L"NULL", L"NULL", L"NULL"}));
}

TEST_F(RfidStepTest, AnUpdateChecksTheIdBeforeTheDateAndReplacesByIt)
{
    Import({Tag(L"1", L"11"), Tag(L"2", L"12")});
    // One tag to replace, one to withdraw, and a bad id dated 2001. If the date were compared
    // first, the last row would be passed by without its error.
    const std::vector<VVektonPackageRow> update = {VektonChangedRow(Tag(L"1", L"21", L"3.25"), L"0"), VektonChangedRow(Tag(L"2", L"12"), L"1"),
                                                   VektonChangedRow(Tag(L"3x", L"13"), L"0", L"2001-01-01 00:00:00")};
    // The second round finds tag 1 already changed and tag 2 already gone, and has to end the same
    // way.
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import(update);
        EXPECT_TRUE(result.updateMode);
        // Only the replaced tag counts as imported; the withdrawal and the bad id raise just the
        // total.
        EXPECT_EQ(result.summary, L"RFID-меток: 1 из 3");
        EXPECT_EQ(Tags(), (VRows{{L"1", L"21", L"3.25", L"tag1", L"51"}}));
    }
    // The row older than the stored version is told for its bad id each time.
    const VRows ids = RowsOf(*database, journalTransaction,
                             "select type_bug, description from srv_report where code_bug = -4 order by id");
    EXPECT_EQ(ids, (VRows{{L"E", L"Ошибочный ID у записи с ROWSTAMP = 53x"},
                          {L"E", L"Ошибочный ID у записи с ROWSTAMP = 53x"}}));
}

TEST_F(RfidStepTest, TheLoaderReadsTheTagsAtTheirCoordinates)
{
    // A second import of the same file leaves what the loader reads as it was.
    for (int time = 0; time < 2; ++time)
        Import({Tag(L"1", L"11"), Tag(L"2", L"13", L"0,125")});
    // Makes the imported rows visible to other transactions before the loader is called.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    std::vector<std::pair<double, std::wstring>> tags;
    for (const VAprinfoRFID& tag : aprinfo.rfidList.GetItems())
        tags.emplace_back(tag.coord, tag.name);
    // The second tag came as 0,125 but is expected at 0.13: the loader sees the stored hundredths,
    // not the file's text. Both sides pass through GetAbsCoord, so the doubles can be compared
    // exactly.
    EXPECT_EQ(tags, (std::vector<std::pair<double, std::wstring>>{{aprinfo.GetAbsCoord(VWayCoord(11, 17.5)), L"tag1"},
                                                                  {aprinfo.GetAbsCoord(VWayCoord(13, 0.13)), L"tag2"}}));
}

TEST_F(RfidStepTest, ANameLongerThanItsColumnRefusesTheTagAtItsPosition)
{
    const std::wstring longest(255, L'Я');
    const VVektonStepResult result =
        Import({VektonRowSet(Tag(L"1", L"11"), "ID", longest), VektonRowSet(Tag(L"2", L"12", L"7,5"), "ID", longest + L"Я")});
    EXPECT_EQ(result.summary, L"RFID-меток: 1 из 2");
    EXPECT_EQ(Tags(), (VRows{{L"1", L"11", L"17.50", longest, L"51"}}));
    // The row is refused for its name after its position was read, so the error stands at km 12
    // and metre 8, rounded from 7,5.
    EXPECT_EQ(Journal().at(1), (VRows::value_type{L"E", L"-7", L"Значение поля ID длиннее 255 символов", L"1001",
                                                  L"12", L"8", L"52"}));
}

TEST_F(RfidStepTest, TheFileAndTheScopeAreTheFramesChecks)
{
    // No package has been written yet. This run and the empty package after it stop early, each
    // leaving one error and no opening or closing line.
    EXPECT_EQ(RunVektonStep(context, journalTransaction, RfidStep()).summary, L"");
    Import({});
    // Without the filter a row of direction 90002 ends in the missing period error -6; with it the
    // row is stopped earlier by warning -27.
    context.WayFilter = 1;
    EXPECT_EQ(Import({Tag(L"1", L"11", L"1", L"90002"), Tag(L"2", L"12")}).summary, L"RFID-меток: 1 из 2");
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[0], (VRows::value_type{L"E", L"-2", L"Файл RFID.xml не существует.", L"NULL", L"NULL", L"NULL",
                                             L"NULL"}));
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-3", L"Файл RFID.xml не загружен.", L"NULL", L"NULL", L"NULL",
                                             L"NULL"}));
    EXPECT_EQ(journal[3], (VRows::value_type{L"W", L"-27",
                                             L"Не удалось определить тип направления 90002. Направление не загружено.",
                                             L"NULL", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(Tags(), (VRows{{L"2", L"12", L"17.50", L"tag2", L"52"}}));
}

namespace
{

// The database refuses to delete the tag of id 99.
class RfidRefusedWithdrawalTest : public RfidStepTest
{
protected:
    // The triggers go down to the base with the statements to be committed, so they are in force
    // before the first import of the case.
    RfidRefusedWithdrawalTest() : RfidStepTest(vekton_frame_cases::Triggers("APR_RFID")) {}
};

} // namespace

TEST_F(RfidRefusedWithdrawalTest, AWithdrawalTheDatabaseRefusesIsWarnedAndTheNextRowsGoOn)
{
    // The trigger refuses deletions only, so storing tag 99 succeeds here and the refusal waits
    // for the update below.
    Import({Tag(L"99", L"11"), Tag(L"1", L"12")});
    Import({VektonChangedRow(Tag(L"99", L"11"), L"1"), VektonChangedRow(Tag(L"1", L"13"), L"0")});
    // Tag 99 outlives its withdrawal, and tag 1, which comes after it in the file, is still moved
    // to km 13.
    EXPECT_EQ(Tags(), (VRows{{L"1", L"13", L"17.50", L"tag1", L"51"}, {L"99", L"11", L"17.50", L"tag99", L"599"}}));
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, description, adm_way_id from srv_report where code_bug = -5 order by id"),
              (VRows{{L"W", L"Ошибка удаления записи с ROWSTAMP = 599", L"1001"}}));
}
