/*
 * Checks the conversion of exported units and brigade sections from rule level up to whole runs
 * against a database. The rule tests turn a row's text fields into a unit, a section piece or a
 * reason for skipping, and test how a stored section is widened by a piece. The run tests write
 * kv_putgl.xml and kv_podr.xml into a folder, call Convert and compare the committed rows, the
 * message boxes, the error log and the recorded progress. Input files, context, box answer and
 * stop point are shared state of the fixture and must be set before Convert is called. Snapshots
 * taken before and after a run show whether it changed anything.
 */
#include "keeper/rmnk/conversion/adminsections.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "keeper/imports/rmnkconversionchoices.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using VFields = std::map<std::wstring, std::wstring>;
using VRows = std::vector<std::vector<std::wstring>>;

// The fields are captured by value, so the reader stays usable after the map it was built from is
// gone. An absent column reads as the text NULL, which makes it indistinguishable from a column
// that holds that text.
VRmnkFieldReader Reader(const VFields& fields)
{
    return [fields](const std::wstring& column) {
        const auto found = fields.find(column);
        return found == fields.end() ? std::wstring(L"NULL") : found->second;
    };
}

// Without a name the FIO_PODR column is left out altogether, which differs from passing an empty
// string: that writes the column with an empty value.
VRmnkExportRow Pchu(const std::wstring& distance, const std::wstring& code, const std::optional<std::wstring>& fio)
{
    VRmnkExportRow row = {{"H_ID_TYPE", L"1"}, {"NPCH", distance}, {"MEX", code}};
    if (fio)
        row.emplace_back("FIO_PODR", *fio);
    return row;
}

// MEX holds the code of the ПЧУ the ПД belongs to, while the ПД's own code goes to NPD; in a ПЧУ
// row MEX is the unit's own code.
VRmnkExportRow Pd(const std::wstring& distance, const std::wstring& pchu, const std::wstring& code,
                  const std::optional<std::wstring>& fio)
{
    VRmnkExportRow row = {{"H_ID_TYPE", L"4"}, {"NPCH", distance}, {"MEX", pchu}, {"NPD", code}};
    if (fio)
        row.emplace_back("FIO_PODR", *fio);
    return row;
}

// A brigade row of ПЧУ "5" of distance "7" with its piece "kmn mn kmk mk" on the main way.
VRmnkExportRow Pdb(const std::wstring& pd, const std::wstring& code, const std::wstring& mainWay, int kmn, int mn,
                   int kmk, int mk)
{
    // The order of the columns matters to a test below, which overwrites KMN by its index 7.
    return {{"H_ID_TYPE", L"3"},
            {"NPCH", L"7"},
            {"MEX", L"5"},
            {"NPD", pd},
            {"NPDB", code},
            {"FIO_PODR", L"Бригадир " + code},
            {"PUTGL_ID", mainWay},
            {"KMN", std::to_wstring(kmn)},
            {"MN", std::to_wstring(mn)},
            {"KMK", std::to_wstring(kmk)},
            {"MK", std::to_wstring(mk)}};
}

} // namespace

TEST(RmnkUnitRuleTest, RowsGiveTheirUnitOrTheReasonTheyAreSkipped)
{
    // An empty kind has two meanings. With an empty skip text the row is simply not of a kind the
    // rule handles; with a text it is such a row but lacks a code.
    struct VCase
    {
        const char* name;
        VFields fields;
        std::optional<VRmnkUnitKind> kind;
        std::wstring skip;
        std::optional<std::wstring> fio;
    };
    // A complete ПДБ row without a name; the cases below copy it and add or erase one column.
    const VFields pdb = {{L"H_ID_TYPE", L"3"}, {L"NPCH", L"7"}, {L"MEX", L"5"}, {L"NPD", L"21"}, {L"NPDB", L"31"}};
    // The kind is matched as exact text, so " 1" is not a ПЧУ. A code made of blanks counts as
    // missing, and the skip text quotes the value as it was read: NULL for an absent column, two
    // blanks for a blank one.
    const std::vector<VCase> cases = {
        {"a ПЧУ", {{L"H_ID_TYPE", L"1"}, {L"NPCH", L"7"}, {L"MEX", L"5"}, {L"FIO_PODR", L"Иванов"}},
         VRmnkUnitKind::PCHU, L"", L"Иванов"},
        {"a ПД without its chief", {{L"H_ID_TYPE", L"4"}, {L"NPCH", L"7"}, {L"MEX", L"5"}, {L"NPD", L"21"}},
         VRmnkUnitKind::PD, L"", std::nullopt},
        {"a ПДБ with an empty name", [&] { VFields f = pdb; f[L"FIO_PODR"] = L""; return f; }(), VRmnkUnitKind::PDB,
         L"", L""},
        {"another kind", {{L"H_ID_TYPE", L"2"}, {L"NPCH", L"7"}, {L"MEX", L"5"}}, std::nullopt, L"", std::nullopt},
        {"a kind with a blank", {{L"H_ID_TYPE", L" 1"}, {L"NPCH", L"7"}, {L"MEX", L"5"}}, std::nullopt, L"",
         std::nullopt},
        {"no kind", {{L"NPCH", L"7"}, {L"MEX", L"5"}}, std::nullopt, L"", std::nullopt},
        {"a ПЧУ without MEX", {{L"H_ID_TYPE", L"1"}, {L"NPCH", L"7"}}, std::nullopt, L"нет кода MEX (NULL)",
         std::nullopt},
        {"a ПД with a blank code", {{L"H_ID_TYPE", L"4"}, {L"NPCH", L"7"}, {L"MEX", L"5"}, {L"NPD", L"  "}},
         std::nullopt, L"нет кода NPD (  )", std::nullopt},
        {"a ПДБ without NPCH", [&] { VFields f = pdb; f.erase(L"NPCH"); return f; }(), std::nullopt,
         L"нет кода NPCH (NULL)", std::nullopt},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rule reads columns only through the reader, so no export file is needed here.
        const VRmnkUnitRule rule = RmnkUnitRule(Reader(c.fields));
        EXPECT_EQ(rule.skip, c.skip);
        // This must stop the test on a mismatch, since the lines below dereference both the unit
        // and the expected kind.
        ASSERT_EQ(rule.unit.has_value(), c.kind.has_value());
        if (!rule.unit)
            continue;
        EXPECT_EQ(rule.unit->kind, *c.kind);
        // Comparing optionals keeps a missing name apart from an empty one. The conversion relies
        // on the difference: a missing name leaves the stored chief alone.
        EXPECT_EQ(rule.unit->fio, c.fio);
        EXPECT_EQ(rule.unit->distance, L"7");
        EXPECT_EQ(rule.unit->pchu, L"5");
        // Codes below the unit's own level stay empty: a ПЧУ has neither, a ПД has only its own,
        // and a ПДБ has both 21 and 31.
        EXPECT_EQ(rule.unit->pd, *c.kind == VRmnkUnitKind::PCHU ? L"" : L"21");
        EXPECT_EQ(rule.unit->pdb, *c.kind == VRmnkUnitKind::PDB ? L"31" : L"");
    }
}

TEST(RmnkUnitRuleTest, ABrigadeRowGivesItsPieceOrTheReasonItHasNone)
{
    // Here an extent without a value means the piece is unusable and the problem says why. An
    // extent with one or two empty ends is still a valid piece.
    struct VCase
    {
        const char* name;
        VFields piece;
        std::optional<VRmnkSectionPiece> extent;
        std::wstring problem;
    };
    // A bound needs both its kilometre and its metre: KMK 3 without MK gives no end at all. A
    // value that is present but not a whole number spoils the entire piece, even when the other
    // end is missing. The start must lie strictly before the end, compared by kilometre and then
    // metre, so 3 km 10 m to 3 km 10 m is refused.
    const std::vector<VCase> cases = {
        {"a piece", {{L"KMN", L"1"}, {L"MN", L"0"}, {L"KMK", L"3"}, {L"MK", L"500"}},
         VRmnkSectionPiece{{{1, 0}}, {{3, 500}}}, L""},
        {"within one kilometre", {{L"KMN", L"12"}, {L"MN", L"5"}, {L"KMK", L"12"}, {L"MK", L"6"}},
         VRmnkSectionPiece{{{12, 5}}, {{12, 6}}}, L""},
        {"a fraction", {{L"KMN", L"1.5"}, {L"MN", L"0"}, {L"KMK", L"3"}, {L"MK", L"500"}}, std::nullopt,
         L"KMN \"1.5\" не целое число"},
        {"no end metre", {{L"KMN", L"1"}, {L"MN", L"0"}, {L"KMK", L"3"}}, VRmnkSectionPiece{{{1, 0}}, std::nullopt},
         L""},
        {"a start kilometre read as NULL", {{L"KMN", L"NULL"}, {L"MN", L"0"}, {L"KMK", L"3"}, {L"MK", L"5"}},
         VRmnkSectionPiece{std::nullopt, {{3, 5}}}, L""},
        {"no bounds at all", {}, VRmnkSectionPiece{}, L""},
        {"a NULL end and a bad start", {{L"KMN", L"x"}, {L"MN", L"0"}}, std::nullopt, L"KMN \"x\" не целое число"},
        {"a word", {{L"KMN", L"1"}, {L"MN", L"сто"}, {L"KMK", L"3"}, {L"MK", L"0"}}, std::nullopt,
         L"MN \"сто\" не целое число"},
        {"the end before the start", {{L"KMN", L"7"}, {L"MN", L"200"}, {L"KMK", L"1"}, {L"MK", L"0"}}, std::nullopt,
         L"начало участка 7 км 200 м не раньше его конца 1 км 0 м"},
        {"one point", {{L"KMN", L"3"}, {L"MN", L"10"}, {L"KMK", L"3"}, {L"MK", L"10"}}, std::nullopt,
         L"начало участка 3 км 10 м не раньше его конца 3 км 10 м"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VFields fields = {{L"H_ID_TYPE", L"3"}, {L"NPCH", L"7"},        {L"MEX", L"5"},
                          {L"NPD", L"21"},      {L"NPDB", L"31"},       {L"PUTGL_ID", L"100"}};
        // Inserting never overwrites, but the piece columns do not occur among the unit columns,
        // so each case's values arrive unchanged.
        fields.insert(c.piece.begin(), c.piece.end());
        const VRmnkUnitRule rule = RmnkUnitRule(Reader(fields));
        // The unit is expected even when its piece is bad: a faulty section must not cost the
        // brigade itself.
        ASSERT_TRUE(rule.unit);
        EXPECT_EQ(rule.unit->mainWay, L"100");
        EXPECT_EQ(rule.unit->piece, c.extent);
        EXPECT_EQ(rule.unit->pieceProblem, c.problem);
    }
}

// The result takes the earlier start and the later end, each compared as a kilometre and metre
// pair, so a section can grow but never shrink.
TEST(RmnkUnitRuleTest, AStoredSectionIsWidenedToHoldThePiece)
{
    struct VCase
    {
        const char* name;
        VRmnkSectionExtent stored;
        VRmnkSectionPiece piece;
        VRmnkSectionExtent widened;
    };
    // In the first case 1 km 0 m to 3 km 500 m and 5 km 0 m to 7 km 200 m give 1 km 0 m to 7 km
    // 200 m: the gap between them is covered too. Metres decide only when the kilometres are
    // equal, and an absent bound leaves the stored one as it is.
    const std::vector<VCase> cases = {
        {"a piece beyond, with a gap", {1, 0, 3, 500}, {{{5, 0}}, {{7, 200}}}, {1, 0, 7, 200}},
        {"a piece before", {5, 0, 7, 200}, {{{1, 0}}, {{3, 500}}}, {1, 0, 7, 200}},
        {"a piece inside", {1, 0, 7, 200}, {{{2, 0}}, {{3, 0}}}, {1, 0, 7, 200}},
        {"a piece over both ends", {2, 0, 3, 0}, {{{1, 999}}, {{3, 1}}}, {1, 999, 3, 1}},
        {"the same kilometres, further metres", {2, 100, 3, 100}, {{{2, 50}}, {{3, 150}}}, {2, 50, 3, 150}},
        {"the same kilometres, nearer metres", {2, 50, 3, 150}, {{{2, 100}}, {{3, 100}}}, {2, 50, 3, 150}},
        {"no end, a start before", {2, 50, 3, 150}, {{{1, 0}}, std::nullopt}, {1, 0, 3, 150}},
        {"no start, an end beyond", {2, 50, 3, 150}, {std::nullopt, {{4, 0}}}, {2, 50, 4, 0}},
        {"no bounds", {2, 50, 3, 150}, {}, {2, 50, 3, 150}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidenRmnkSection(c.stored, c.piece), c.widened);
    }
}

// Two keys name id 7, and the one that comes first in texts wins. Sorted order would put "90001 -
// 1" first, so the expectation of "90001 - 2" shows that the order of texts is what counts.
TEST(RmnkUnitRuleTest, AMainWayIdTakesTheFirstKeyThatNamesIt)
{
    VRmnkMainWays ways;
    ways.texts = {L"90001 - 2", L"90001 - 1", L"90002 - 1"};
    ways.ids = {{L"90001 - 2", L"7"}, {L"90001 - 1", L"7"}, {L"90002 - 1", L"8"}};
    const std::map<std::wstring, std::wstring> expected = {{L"7", L"90001 - 2"}, {L"8", L"90002 - 1"}};
    EXPECT_EQ(RmnkMainWayKeys(ways), expected);
}

TEST(RmnkConversionRunTest, TheRefusalQuestionDropsThePercentRemainder)
{
    // One of three is 33.3 percent and is shown as 33. The verb and noun also change with the
    // count, from the singular for 1 to the plural for 2.
    EXPECT_EQ(RmnkRefusalQuestion(1, 3),
              L"При занесении данных неудачей закончилась 1 операция из 3 [33%]. Сохранить результат конвертации?");
    EXPECT_EQ(RmnkRefusalQuestion(2, 2),
              L"При занесении данных неудачей закончились 2 операции из 2 [100%]. Сохранить результат конвертации?");
}

namespace {

// A conversion of a folder into a copy of the fixture database (road "17" with distances "7" and
// "8", ПЧУ "5" of "7" with ПД "21" and "22", their ПДБ "31" and "32" and those brigades' sections
// on "90001 - 1" in its period 1001): the main ways "90001 - 1" (PUTGL_ID 100) and "90001 - 2"
// (200) and a station way (300), every box answered Yes, the progress recorded.
class ConvertRmnkAdminSectionsTest : public VImportDatabaseTest
{
protected:
    // A failed run's box starts with this text and goes on with the reason.
    inline static const std::wstring BROKEN = L"Конвертация не выполнена, база данных не изменена: ";

    ConvertRmnkAdminSectionsTest()
    {
        // The run has a transaction of its own.
        database->Rollback(transaction);
        context.dataFolder = folder.GetPath();
        context.database = database;
        context.road = L"17 - Тестовая железная дорога";
        // The stop point is read when the run asks for its progress, so a test can set it after
        // the fixture is built. The calls go into the fixture's own list, where they can be
        // examined once the run is over.
        user.newProgress = [this] {
            auto recording = std::make_unique<VKeptRecordingProgress>(progress);
            // A negative value means the run is never cancelled.
            if (stopAfter >= 0)
                recording->StopAfter(stopAfter);
            return recording;
        };
        WriteMainWays();
    }

    void WriteMainWays() const
    {
        // The ids 100, 200 and 300 are what PUTGL_ID in a brigade row refers to. Way 300 is a
        // station way, present so that a piece on it can be seen to be ignored.
        WriteRmnkTableExport(folder.GetPath(), "kv_putgl.xml",
                             {RmnkPutglRow(L"100", L"90001", L"1", L"Главный", L"Тестовое"),
                              RmnkPutglRow(L"200", L"90001", L"2", L"Главный", L"Тестовое"),
                              RmnkPutglRow(L"300", L"90001", L"7", L"Станционный", L"Тестовое")});
    }

    // The fault lets a test write a damaged file; the default writes a whole one.
    void WriteUnits(const std::vector<VRmnkExportRow>& rows, VRmnkExportBreak fault = VRmnkExportBreak::NONE) const
    {
        WriteRmnkTableExport(folder.GetPath(), "kv_podr.xml", rows, fault);
    }

    VRmnkConversionOutcome Convert() { return ConvertRmnkAdminSections(context, user); }

    // Every row of the tables the conversion writes, as another attachment sees them.
    VRows Snapshot()
    {
        // Each row starts with a tag for its table, so equal ids of different tables cannot be
        // confused, and the ordering by id lets two snapshots be compared directly.
        VRows rows;
        for (const char* sql : {"select 'pchu', id, adm_distantion_id, code, fio from adm_pchu order by id",
                                "select 'pd', id, adm_pchu_id, code, fio from adm_pd order by id",
                                "select 'pdb', id, adm_pd_id, code, fio from adm_pdb order by id",
                                "select 'period', id, adm_way_id, start_date, end_date from tpl_pdb_section_period "
                                "order by id",
                                "select 'section', id, tpl_pdb_section_period_id, adm_pdb_id, start_km, start_m, "
                                "end_km, end_m from tpl_pdb_section order by id"})
            for (const auto& row : CommittedRows(sql))
                rows.push_back(row);
        return rows;
    }

    // The sections of the brigade of the code from the first, as period, start km, start m, end km, end m.
    VRows Sections(const std::string& pdbCode)
    {
        // The brigade is found by its code alone, and sections of different ways and periods come
        // back together, which is why the period id is the first column.
        return CommittedRows("select s.tpl_pdb_section_period_id, s.start_km, s.start_m, s.end_km, s.end_m "
                             "from tpl_pdb_section s join adm_pdb b on b.id = s.adm_pdb_id where b.code = '" +
                             pdbCode + "' order by s.start_km, s.start_m");
    }

    // Caption and text are joined into one string, so a single comparison covers which boxes
    // appeared, their order and their wording.
    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (const VMessageBox& box : boxes.GetBoxes())
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }

    VPackageFolder folder;
    VRmnkAdminSectionsChoices context;
    VRmnkConversionUser user;
    std::vector<VProgressCall> progress;
    // The number of progress steps after which the run is cancelled; negative for never.
    int stopAfter = -1;
    VMessageBoxRecorder boxes;
};

} // namespace

TEST_F(ConvertRmnkAdminSectionsTest, PiecesOfABrigadeMergeIntoOneSectionAndASecondRunChangesNothing)
{
    // The stored ПЧУ "5" gets a new chief, while ПД "23" and brigade "33" are new. The brigade has
    // two rows, each with a piece of the same way.
    WriteUnits({Pchu(L"7", L"5", L"Новиков Н.Н."), Pd(L"7", L"5", L"23", L"Фёдоров Ф.Ф."),
                Pdb(L"23", L"33", L"100", 1, 0, 3, 500), Pdb(L"23", L"33", L"100", 5, 0, 7, 200)});
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);
    // The first piece creates the section from 1 km 0 m to 3 km 500 m, and the second widens it to
    // 7 km 200 m.
    EXPECT_EQ(Sections("33"), (VRows{{L"1001", L"1", L"0", L"7", L"200"}}));
    EXPECT_EQ(CommittedRows("select fio from adm_pchu where id = 1001"), (VRows{{L"Новиков Н.Н."}}));
    // The numbers count operations on rows, not distinct units. The second row of brigade "33"
    // finds it already stored, hence one kept and one added, and its piece changes the section
    // just added, hence one added and one changed.
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Информация: Конвертация выполнена\n"
                                                  L"ADM_PCHU: оставлено 0, добавлено 0, изменено 1\n"
                                                  L"ADM_PD: оставлено 0, добавлено 1, изменено 0\n"
                                                  L"ADM_PDB: оставлено 1, добавлено 1, изменено 0\n"
                                                  L"TPL_PDB_SECTION: оставлено 0, добавлено 1, изменено 1"}));

    const VRows after = Snapshot();
    // The recorder keeps the first run's message, which would otherwise appear ahead of the second
    // one.
    boxes.Clear();
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);
    // Ids are part of the snapshot, so deleting and adding the same units again would also be
    // noticed.
    EXPECT_EQ(Snapshot(), after);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Информация: Конвертация выполнена\n"
                                                  L"ADM_PCHU: оставлено 1, добавлено 0, изменено 0\n"
                                                  L"ADM_PD: оставлено 1, добавлено 0, изменено 0\n"
                                                  L"ADM_PDB: оставлено 2, добавлено 0, изменено 0\n"
                                                  L"TPL_PDB_SECTION: оставлено 2, добавлено 0, изменено 0"}));

    // A piece inside the section, and one of a station way, change nothing.
    WriteUnits({Pd(L"7", L"5", L"23", L"Фёдоров Ф.Ф."), Pdb(L"23", L"33", L"100", 2, 0, 3, 0),
                Pdb(L"23", L"33", L"300", 20, 0, 30, 0)});
    // If the station piece were taken, the section would reach 30 km; the other piece lies between
    // 1 km 0 m and 7 km 200 m already.
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);
    EXPECT_EQ(Snapshot(), after);
}

TEST_F(ConvertRmnkAdminSectionsTest, ABoundReadAsNullLeavesThatEndAndTheOtherStillWidens)
{
    // The stored section of "31" runs from 10 km 1 m to 12 km 600 m; a new brigade "35" has only
    // its start.
    const auto withNull = [](VRmnkExportRow row, const std::vector<std::string>& columns) {
        // The value becomes the text NULL while the column stays in the row, so this covers an
        // explicit NULL and not an absent column.
        for (auto& [name, value] : row)
            if (std::find(columns.begin(), columns.end(), name) != columns.end())
                value = L"NULL";
        return row;
    };
    // The first row has no end and only moves the start of "31" from 10 km 1 m to 8 km 0 m. The
    // second has no start, because its kilometre is NULL, and moves the end from 12 km 600 m to 14
    // km 20 m.
    WriteUnits({withNull(Pdb(L"21", L"31", L"100", 8, 0, 0, 0), {"KMK", "MK"}),
                withNull(Pdb(L"21", L"31", L"100", 0, 0, 14, 20), {"KMN"}),
                withNull(Pdb(L"21", L"35", L"100", 20, 0, 0, 0), {"KMK", "MK"})});
    // The capture has to exist before the run whose lines are to be examined.
    const VDebugLogCapture log;
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);
    EXPECT_EQ(Sections("31"), (VRows{{L"1001", L"8", L"0", L"14", L"20"}}));
    // A missing end can be taken from a stored section, but brigade "35" has none yet, so no
    // section is created for it.
    EXPECT_TRUE(Sections("35").empty());
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Exactly one such line is expected: the row of "31" without an end is not an error, because
    // its section already has one.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::wstring& line) { return line.ends_with(L"у нового участка нет конца"); }),
              1);
}

TEST_F(ConvertRmnkAdminSectionsTest, UnitsAreAddedWithinTheChosenRoadAndNoneIsDeleted)
{
    // Another road with a distance and a ПЧУ of the same codes.
    copy.Run({"insert into adm_road (id, code, name) values (2001, '18', 'Соседняя')",
              "insert into adm_distantion (id, adm_road_id, code) values (2001, 2001, '7')",
              "insert into adm_pchu (id, adm_distantion_id, code, fio) values (2001, 2001, '5', 'Чужой')"});
    // Taken after the neighbouring road is inserted, so the check below covers its distance's ПЧУ
    // as well.
    const VRows before = Snapshot();
    // The ПД of the new ПЧУ "6" comes before it; the stored ПЧУ "5" is named without a chief.
    WriteUnits({Pd(L"7", L"6", L"61", L"Андреев А.А."), Pchu(L"7", L"5", std::nullopt), Pchu(L"7", L"6", std::nullopt),
                Pd(L"7", L"5", L"24", L"Борисов Б.Б."), Pd(L"7", L"5", L"25", std::nullopt),
                Pchu(L"9", L"5", L"Нет такой")});
    // Distance "9" does not exist, and its ПЧУ row does not make the run fail; it just adds
    // nothing.
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);

    const VRows after = Snapshot();
    // Whole rows are searched for, so a stored unit must be neither deleted nor altered. New rows
    // may appear beside them.
    for (const auto& row : before)
        EXPECT_NE(std::find(after.begin(), after.end(), row), after.end()) << WStringToUtf8(row.at(0) + row.at(1));
    // The stored ПЧУ "5" keeps its chief because its row gives no name, whereas the new "6"
    // without a name is stored with a null one. The "5" of the other road is untouched although
    // its distance code is also "7".
    EXPECT_EQ(CommittedRows("select p.code, d.adm_road_id, p.fio from adm_pchu p join adm_distantion d on d.id = "
                            "p.adm_distantion_id order by p.code, d.adm_road_id"),
              (VRows{{L"5", L"1001", L"Сидоров С.С."}, {L"5", L"2001", L"Чужой"}, {L"6", L"1001", L"NULL"}}));
    // ПД "61" stands before its ПЧУ "6" in the file and is still attached to it, since the kinds
    // are converted in separate passes. The id of "6" is given out during the run and therefore
    // has to be queried.
    EXPECT_EQ(CommittedRows("select code, adm_pchu_id, fio from adm_pd where code not in ('21', '22') order by code"),
              (VRows{{L"24", L"1001", L"Борисов Б.Б."}, {L"25", L"1001", L"NULL"},
                     {L"61", CommittedRows("select id from adm_pchu where code = '6'").at(0).at(0), L"Андреев А.А."}}));
}

// The second main way starts with one closed period and no open one, so the run has to create a
// period before it can store the section.
TEST_F(ConvertRmnkAdminSectionsTest, AMissingWayPeriodFollowsTheWaysClosedPeriods)
{
    copy.Run({"insert into tpl_pdb_section_period (id, adm_way_id, start_date, end_date) "
              "values (2001, 1002, '2000-01-01', '2010-12-31')"});
    WriteUnits({Pdb(L"21", L"31", L"200", 3, 0, 4, 100)});
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);
    const VRows periods =
        CommittedRows("select id, start_date, end_date from tpl_pdb_section_period where adm_way_id = 1002 "
                      "order by start_date");
    // The entries of the second period are read next, so a missing period must end the test here.
    ASSERT_EQ(periods.size(), 2u);
    // The new period begins the day after the closed one ends, 2010-12-31 giving 2011-01-01, so
    // the two neither overlap nor leave a gap.
    EXPECT_EQ(periods[1].at(1), L"2011-01-01");
    EXPECT_EQ(periods[1].at(2), L"9999-12-31");
    // One brigade can have sections on several ways. The piece on way 200 gets a section in the
    // new period, and the stored one in period 1001 is not widened by it.
    EXPECT_EQ(Sections("31"),
              (VRows{{periods[1].at(0), L"3", L"0", L"4", L"100"}, {L"1001", L"10", L"1", L"12", L"600"}}));
}

TEST_F(ConvertRmnkAdminSectionsTest, ABrokenRunChangesNothing)
{
    struct VCase
    {
        const char* name;
        // Runs after the valid input has been restored, so each case breaks exactly one thing.
        std::function<void()> prepare;
        std::wstring reason;
    };
    // For the cancelled run the steps add up as two files and three rows of the ПЧУ pass, which
    // makes five, so the stop falls where the ПД pass begins. By then ПЧУ "6" has been handled,
    // and the rollback has to undo it.
    const std::vector<VCase> cases = {
        {"no main ways", [&] { std::filesystem::remove(ToFsPath(folder.Path("kv_putgl.xml"))); },
         L"Главные пути не загружены из файла " + folder.Path("kv_putgl.xml")},
        {"no units", [&] { std::filesystem::remove(ToFsPath(folder.Path("kv_podr.xml"))); },
         L"Не найден файл " + folder.Path("kv_podr.xml")},
        {"units cut short", [&] { WriteUnits({Pchu(L"7", L"6", L"Новый")}, VRmnkExportBreak::CUT_SHORT); },
         L"Ошибка разбора XML"},
        {"an unknown road", [&] { context.road = L"99 - Нет такой"; },
         L"Дорога не найдена в базе данных 99 - Нет такой"},
        {"Cancel in the ПД pass", [&] { stopAfter = 5; }, L"конвертация прервана пользователем"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A previous case may have removed or cut the files, changed the road or set a stop, so
        // all of these are put back before each case.
        WriteUnits({Pchu(L"7", L"6", L"Новый"), Pd(L"7", L"6", L"61", L"Андреев А.А."),
                    Pd(L"7", L"6", L"62", L"Гусев Г.Г.")});
        WriteMainWays();
        context.road = L"17 - Тестовая железная дорога";
        stopAfter = -1;
        c.prepare();
        // Taken after the case is prepared, so it shows the state the run itself starts from.
        const VRows before = Snapshot();
        boxes.Clear();
        const VDebugLogCapture log;
        EXPECT_EQ(Convert(), VRmnkConversionOutcome::ROLLED_BACK);
        EXPECT_EQ(Snapshot(), before);
        // A broken run shows its error and nothing else: no question and no closing message.
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        // Only the beginning is compared, because more text may follow the reason, such as the
        // details of an XML error.
        EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(BROKEN + c.reason)) << WStringToUtf8(boxes.GetBoxes()[0].text);
        // This picks the two cases with a removed file. For the main ways the box gives a
        // different reason, so the log is where the missing file itself is reported.
        if (std::string(c.name).starts_with("no "))
        {
            const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
            EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::wstring& line) {
                return line.starts_with(L"Не найден файл ");
            }));
        }
    }
}

TEST_F(ConvertRmnkAdminSectionsTest, ARefusedSectionIsCountedAndTheUserDecides)
{
    // The new brigade's section would start where the section of "31" starts in the period.
    WriteUnits({Pdb(L"21", L"34", L"100", 10, 1, 11, 0)});
    // No comes first because it leaves the database as it was, so Yes then starts from the same
    // state. In the other order brigade "34" would already be stored for the second round.
    for (const int answer : {wxNO, wxYES})
    {
        SCOPED_TRACE(answer == wxYES ? "Yes" : "No");
        boxes.SetAnswer(answer);
        boxes.Clear();
        const VRows before = Snapshot();
        const VDebugLogCapture log;
        EXPECT_EQ(Convert(), answer == wxYES ? VRmnkConversionOutcome::COMMITTED : VRmnkConversionOutcome::ROLLED_BACK);
        // After No the question is the only box; after Yes the closing message follows it.
        ASSERT_EQ(Texts().size(), answer == wxYES ? 2u : 1u);
        // Two operations are counted, adding the brigade and adding its section, and the second
        // one is refused.
        EXPECT_EQ(Texts().front(), L"Вопрос: " + RmnkRefusalQuestion(1, 2));
        EXPECT_FALSE(log.LinesOf(LOG_LEVEL_ERROR).empty());
        const VRows brigade = CommittedRows("select count(*) from adm_pdb where code = '34'");
        if (answer == wxNO)
            EXPECT_EQ(Snapshot(), before);
        // Yes keeps what succeeded, so the brigade is stored without its section; No drops the
        // brigade as well.
        EXPECT_EQ(brigade, (VRows{{answer == wxYES ? L"1" : L"0"}}));
        EXPECT_TRUE(Sections("34").empty());
    }
}

// Rows the run cannot place are logged at level error and the others convert; the one progress
// bar pulses once per file and row.
TEST_F(ConvertRmnkAdminSectionsTest, RowsWithoutTheirCodesOrPiecesAreLoggedAndTheRestConverts)
{
    VRmnkExportRow fraction = Pdb(L"21", L"35", L"100", 13, 0, 14, 0);
    // Index 7 is KMN in the rows built by Pdb, so the start becomes 1.5, which is not a whole
    // number.
    fraction[7].second = L"1.5";
    WriteUnits({Pd(L"7", L"5", L"", L"Без кода"), fraction, Pdb(L"21", L"36", L"100", 13, 0, 14, 0)});
    const VDebugLogCapture log;
    ASSERT_EQ(Convert(), VRmnkConversionOutcome::COMMITTED);
    // The whole list is compared, so each faulty row must be logged once even though the rows are
    // gone through in three passes. The unit is named by its codes from the distance down to the
    // brigade: 7/5/21/35.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"kv_podr.xml: подразделение не загружено: нет кода NPD ()",
                                         L"Участок ПДБ 7/5/21/35 на пути 90001 - 1 не загружен: KMN \"1.5\" не целое "
                                         L"число"}));
    // Brigade "35" is stored in spite of its bad piece; only its section is left out.
    EXPECT_EQ(CommittedRows("select code from adm_pdb where code in ('35', '36') order by code"),
              (VRows{{L"35"}, {L"36"}}));
    EXPECT_TRUE(Sections("35").empty());
    EXPECT_EQ(Sections("36"), (VRows{{L"1001", L"13", L"0", L"14", L"0"}}));

    ASSERT_FALSE(progress.empty());
    // The range is set to 0 to 0 because the bar pulses instead of showing a share of a known
    // total.
    EXPECT_EQ(progress.front(), (VProgressCall{"SetRange", 0, 0, L""}));
    // The two files and the three rows in each of the three passes.
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(),
                            [](const VProgressCall& call) { return call.operation == "Step"; }),
              2 + 3 * 3);
}
