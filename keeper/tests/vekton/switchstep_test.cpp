#include "keeper/vekton/switchstep.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonrunfixture.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// A trailing switch to the right of frog mark 2 on way "1" of direction "90001".
const VVektonRowMap SWITCH = {{L"UP_NOM", L"90001"}, {L"PUT_NOM", L"1"}, {L"OTB", L"3"},   {L"POSH", L"1"},
                              {L"TYPE", L"2"},       {L"KM", L"12"},     {L"M", L"150"},   {L"NOM", L"7"},
                              {L"ROWSTAMP", L"9"}};

const std::wstring ON_THE_WAY = L". Путь 1, направление 90001.";

VVektonFinding Refusal(const std::wstring& text)
{
    VVektonFinding finding = VektonFinding('E', -7, text, true);
    finding.logText = text + ON_THE_WAY;
    return finding;
}

VVektonFinding UnknownLie()
{
    VVektonFinding finding = VektonFinding('W', -18, L"Положение стрелки не определено.", true);
    finding.logText = L"Положение стрелки не определено" + ON_THE_WAY;
    finding.logLevel = LOG_LEVEL_WARN;
    return finding;
}

} // namespace

TEST(SwitchRowTest, TheSideAndTheLieGiveTheObjectType)
{
    struct VCase
    {
        const wchar_t* otb;
        const wchar_t* posh;
        const wchar_t* side;
        const wchar_t* lie;
        const wchar_t* type;
    };
    const VCase cases[] = {
        {L"3", L"1", L"1", L"-1", L"14"},  {L"1", L"2", L"0", L"1", L"9"},    {L"2", L"1", L"-1", L"-1", L"12"},
        {L"2", L"2", L"-1", L"1", L"11"},  {L"3", L"2", L"1", L"1", L"13"},   {L"1", L"1", L"0", L"-1", L"10"},
        {L"0", L"2", L"0", L"1", L"9"},    {L"-3", L"1", L"0", L"-1", L"10"}, {L"3", L"0", L"1", L"0", L"100"},
        {L"2", L"3", L"-1", L"0", L"100"}, {L"1", L"-1", L"0", L"0", L"100"},
    };
    for (const VCase& c : cases)
    {
        const std::string trace = WStringToUtf8(std::wstring(c.otb) + L"/" + c.posh);
        const VVektonRowResult result =
            SwitchRow(VektonFieldsOf(VektonRowWith(SWITCH, {{L"OTB", c.otb}, {L"POSH", c.posh}})), L"90001 - 1");
        EXPECT_FALSE(result.refused) << trace;
        EXPECT_EQ(VektonValueTexts(result.values), (VTexts{c.side, c.lie, L"12", L"150", L"7", c.type, L"2", L"9"}))
            << trace;
        // A switch of unknown lie is warned and still written.
        EXPECT_EQ(result.findings,
                  std::wstring(c.lie) == L"0" ? std::vector<VVektonFinding>{UnknownLie()} : std::vector<VVektonFinding>{})
            << trace;
        EXPECT_EQ(result.km, 12);
        EXPECT_EQ(result.m, 150);
    }
}

TEST(SwitchRowTest, TheFirstFieldThatIsNoWholeNumberRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::vector<VVektonFinding> findings;
        std::optional<std::int32_t> km;
    };
    const VCase cases[] = {
        // The side stops the row before its lie is read.
        {VektonRowWith(SWITCH, {{L"OTB", L"x"}, {L"POSH", L"y"}}), {Refusal(L"Ошибочный признак отвода: x")},
         std::nullopt},
        {VektonRowWith(SWITCH, {{L"OTB", nullptr}}), {Refusal(L"Ошибочный признак отвода: NULL")}, std::nullopt},
        {VektonRowWith(SWITCH, {{L"POSH", L"1.0"}, {L"TYPE", L"z"}}), {Refusal(L"Ошибочное положение: 1.0")},
         std::nullopt},
        {VektonRowWith(SWITCH, {{L"TYPE", L""}}), {Refusal(L"Ошибочный тип: ")}, std::nullopt},
        // The lie's warning was told before the mark failed.
        {VektonRowWith(SWITCH, {{L"POSH", L"0"}, {L"TYPE", L"2,5"}}), {UnknownLie(), Refusal(L"Ошибочный тип: 2,5")},
         std::nullopt},
        {VektonRowWith(SWITCH, {{L"KM", L"12.0"}}), {Refusal(L"Ошибочный километр: 12.0")}, std::nullopt},
        // No metre with a fraction, in either spelling.
        {VektonRowWith(SWITCH, {{L"M", L"150,5"}}), {Refusal(L"Ошибочный метр: 150,5")}, 12},
        {VektonRowWith(SWITCH, {{L"M", L"150.5"}}), {Refusal(L"Ошибочный метр: 150.5")}, 12},
        {VektonRowWith(SWITCH, {{L"M", nullptr}}), {Refusal(L"Ошибочный метр: NULL")}, 12},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = SwitchRow(VektonFieldsOf(c.row), L"90001 - 1");
        const std::string trace = WStringToUtf8(c.findings.back().text);
        EXPECT_TRUE(result.refused) << trace;
        EXPECT_TRUE(result.values.empty()) << trace;
        EXPECT_EQ(result.findings, c.findings) << trace;
        EXPECT_EQ(result.km, c.km) << trace;
        EXPECT_EQ(result.m, std::nullopt) << trace;
    }
}

TEST(SwitchRowTest, TheNumberAndTheMarkAreStoredAsTheyComeWithinTheColumn)
{
    const std::wstring sixteen(16, L'Я');
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    const VCase cases[] = {
        {VektonRowWith(SWITCH, {{L"NOM", nullptr}}), {L"1", L"-1", L"12", L"150", L"NULL", L"14", L"2", L"9"}, {}},
        {VektonRowWith(SWITCH, {{L"NOM", sixteen.c_str()}, {L"TYPE", L"15"}}),
         {L"1", L"-1", L"12", L"150", sixteen, L"14", L"15", L"9"},
         {}},
        {VektonRowWith(SWITCH, {{L"NOM", L""}, {L"TYPE", L"-4"}}), {L"1", L"-1", L"12", L"150", L"", L"14", L"-4", L"9"}, {}},
        {VektonRowWith(SWITCH, {{L"ROWSTAMP", L"abc"}}),
         {L"1", L"-1", L"12", L"150", L"7", L"14", L"2", L"NULL"},
         {VektonFinding('W', -7, L"STR: ROWSTAMP не является целым числом: abc", false)}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = SwitchRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(VektonValueTexts(result.values), c.values);
        EXPECT_EQ(result.findings, c.findings);
    }
    const VVektonRowResult tooLong =
        SwitchRow(VektonFieldsOf(VektonRowWith(SWITCH, {{L"NOM", (sixteen + L"Я").c_str()}})), L"90001 - 1");
    EXPECT_TRUE(tooLong.refused);
    EXPECT_TRUE(tooLong.values.empty());
    EXPECT_EQ(tooLong.findings,
              std::vector<VVektonFinding>{VektonFinding('E', -7, L"Значение поля NOM длиннее 16 символов", true)});
    // The position is the row's: the journal places the refusal there.
    EXPECT_EQ(tooLong.km, 12);
    EXPECT_EQ(tooLong.m, 150);
}

TEST(SwitchRowTest, TheStepIsTheSwitchRowOfTheTable)
{
    const VVektonStep& step = SwitchStep();
    EXPECT_EQ(step.entity, VVektonEntity::SWITCHES);
    EXPECT_EQ(step.file + L"/" + step.rowElement, L"STR/str");
    EXPECT_EQ(step.table, "TPL_SWITCH");
    EXPECT_EQ(step.idField, L"STRID");
    EXPECT_EQ(step.columns, (std::vector<std::string>{"enu_side_id", "enu_switch_dir_id", "km", "m", "num",
                                                      "enu_point_object_type_id", "enu_cross_mark_id", "rowstamp"}));
}

namespace
{

class SwitchStepTest : public VVektonStepTest
{
protected:
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows,
                             const std::wstring& version = L"2024-05-17 10:42:05")
    {
        builder.Write({"STR", rows, version});
        return RunVektonStep(context, journalTransaction, SwitchStep());
    }
    // The switches of the fixture's way "1": bpd_id, side, lie, object type, mark, km, m, number, rowstamp.
    VRows Switches()
    {
        return RowsOf(*database, *context.transaction,
                      "select s.bpd_id, s.enu_side_id, s.enu_switch_dir_id, s.enu_point_object_type_id, "
                      "s.enu_cross_mark_id, s.km, s.m, s.num, s.rowstamp from tpl_switch s "
                      "join tpl_switch_period p on p.id = s.tpl_switch_period_id where p.adm_way_id = 1001 "
                      "order by s.bpd_id");
    }
    // The name of the id in the table of the schema's fixed rows.
    std::wstring NameOf(const std::string& table, std::int32_t id)
    {
        const VRows rows = RowsOf(*database, *context.transaction,
                                  "select name from " + table + " where id = " + std::to_string(id));
        return rows.empty() ? L"" : rows[0][0];
    }
};

} // namespace

TEST_F(SwitchStepTest, TheIdsAreThoseOfTheSchemasTables)
{
    using namespace VSwitchIds;
    EXPECT_EQ(NameOf("enu_side", SIDE_LEFT), L"Левая");
    EXPECT_EQ(NameOf("enu_side", SIDE_NONE), L"Нет");
    EXPECT_EQ(NameOf("enu_side", SIDE_RIGHT), L"Правая");
    EXPECT_EQ(NameOf("enu_switch_dir", LIE_TRAILING), L"Пошерстная");
    EXPECT_EQ(NameOf("enu_switch_dir", LIE_NONE), L"Нет");
    EXPECT_EQ(NameOf("enu_switch_dir", LIE_FACING), L"Противошерстная");
    EXPECT_EQ(NameOf("enu_point_object_type", STRAIGHT_FACING), L"Стрелка прямо, пш");
    EXPECT_EQ(NameOf("enu_point_object_type", STRAIGHT_TRAILING), L"Стрелка прямо, прш");
    EXPECT_EQ(NameOf("enu_point_object_type", LEFT_FACING), L"Стрелка влево, пш");
    EXPECT_EQ(NameOf("enu_point_object_type", LEFT_TRAILING), L"Стрелка влево, прш");
    EXPECT_EQ(NameOf("enu_point_object_type", RIGHT_FACING), L"Стрелка вправо, пш");
    EXPECT_EQ(NameOf("enu_point_object_type", RIGHT_TRAILING), L"Стрелка вправо, прш");
    EXPECT_EQ(NameOf("enu_point_object_type", UNKNOWN_OBJECT), L"Объект");
}

TEST_F(SwitchStepTest, AFullImportReplacesTheWaysSwitchesAndEveryBadRowEndsOnlyItself)
{
    const VVektonStepResult result = Import({
        VektonSwitchRow(L"1", L"11", L"100"),
        VektonRowSet(VektonRowSet(VektonRowSet(VektonSwitchRow(L"2", L"12", L"400"), "OTB", L"1"), "POSH", L"2"),
                     "TYPE", L"3"),
        VektonRowWithout(VektonRowSet(VektonRowSet(VektonSwitchRow(L"3", L"13", L"200"), "POSH", L"0"), "TYPE", L"15"),
                         "NOM"),
        VektonSwitchRow(L"4", L"14", L"150,5"),
        // Its number is set after the checks, outside the guard of the insert: the next row still goes.
        VektonRowSet(VektonSwitchRow(L"5", L"14", L"600"), "NOM", std::wstring(17, L'7')),
        VektonRowSet(VektonSwitchRow(L"6", L"15", L"100"), "OTB", L"x"),
    });
    EXPECT_FALSE(result.updateMode);
    EXPECT_EQ(result.summary, L"стрелок: 3 из 6");
    EXPECT_EQ(context.GetResultsText(), L" • стрелок: 3 из 6\n");
    // The fixture's own switches of the period are gone.
    EXPECT_EQ(Switches(), (VRows{{L"1", L"1", L"-1", L"14", L"2", L"11", L"100", L"1", L"51"},
                                 {L"2", L"0", L"1", L"9", L"3", L"12", L"400", L"2", L"52"},
                                 {L"3", L"1", L"0", L"100", L"15", L"13", L"200", L"NULL", L"53"}}));
    // A refusal before the kilometre keeps the position of the row before; a bad metre keeps the
    // metre of the row before.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Стрелки: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"W", L"-18", L"Положение стрелки не определено.", L"1001", L"13", L"200", L"53"},
                                {L"E", L"-7", L"Ошибочный метр: 150,5", L"1001", L"14", L"200", L"54"},
                                {L"E", L"-7", L"Значение поля NOM длиннее 16 символов", L"1001", L"14", L"600", L"55"},
                                {L"E", L"-7", L"Ошибочный признак отвода: x", L"1001", L"14", L"600", L"56"},
                                {L"I", L"-1", L"Импортировано стрелок: 3 из 6", L"NULL", L"14", L"600", L"NULL"}}));
}

TEST_F(SwitchStepTest, AnUpdateReplacesAChangedSwitchByItsIdAndDeletesAWithdrawnOne)
{
    Import({VektonSwitchRow(L"1", L"11", L"100"), VektonSwitchRow(L"2", L"12", L"400")});
    const std::vector<VVektonPackageRow> update = {
        VektonChangedRow(VektonRowSet(VektonSwitchRow(L"1", L"11", L"700"), "OTB", L"2"), L"0"),
        VektonChangedRow(VektonSwitchRow(L"2", L"12", L"400"), L"1"),
        VektonChangedRow(VektonRowSet(VektonSwitchRow(L"7x", L"13", L"100"), "ROWSTAMP", L"57"), L"0"),
    };
    // Applied twice: no twin of the changed switch beside it.
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import(update, L"2030-01-01 00:00:00");
        EXPECT_TRUE(result.updateMode);
        EXPECT_EQ(result.summary, L"стрелок: 1 из 3");
        EXPECT_EQ(Switches(), (VRows{{L"1", L"-1", L"-1", L"12", L"2", L"11", L"700", L"1", L"51"}}));
    }
    // A bad id is told without its way but with its ROWSTAMP.
    EXPECT_EQ(RowsOf(*database, journalTransaction,
                     "select type_bug, description, adm_way_id, rowstamp from srv_report where code_bug = -4 order by id"),
              (VRows{{L"E", L"Ошибочный ID у записи с ROWSTAMP = 57", L"NULL", L"57"},
                     {L"E", L"Ошибочный ID у записи с ROWSTAMP = 57", L"NULL", L"57"}}));
}

TEST_F(SwitchStepTest, AWayWithoutAPeriodIsToldOnceWithoutItsWay)
{
    const VVektonStepResult result =
        Import({VektonSwitchRow(L"1", L"11", L"100", L"90002"), VektonSwitchRow(L"2", L"12", L"100", L"90002")});
    EXPECT_EQ(result.summary, L"стрелок: 0 из 2");
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-6", L"Не удалось определить период стрелок пути 1 направления 90002",
                                             L"NULL", L"NULL", L"NULL", L"NULL"}));
}

TEST_F(SwitchStepTest, TheLoaderReadsEverySwitchWithItsMarkAndAnUnknownMarkWithTheDefaultLengths)
{
    const std::vector<VVektonPackageRow> rows = {
        VektonSwitchRow(L"1", L"11", L"100"),
        VektonRowSet(VektonRowSet(VektonRowSet(VektonSwitchRow(L"2", L"12", L"400"), "OTB", L"2"), "POSH", L"2"),
                     "TYPE", L"3"),
        VektonRowSet(VektonRowSet(VektonSwitchRow(L"3", L"13", L"200"), "OTB", L"1"), "TYPE", L"15"),
    };
    // A second import of the same file leaves what the loader reads as it was.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(Import(rows).summary, L"стрелок: 3 из 3");
    database->Commit(*context.transaction);
    const VDebugLogCapture log;
    const VAprinfo aprinfo = Loaded();

    struct VLoaded
    {
        double o;
        std::int32_t side;
        std::int32_t dir;
        std::wstring num;
        std::wstring mark;
        bool operator==(const VLoaded&) const = default;
    };
    std::vector<VLoaded> loaded;
    for (const VAprinfoSwitchRecord& record : aprinfo.switchList.GetItems())
        loaded.push_back({record.o, record.side, record.dir, record.num, record.cross_mark});
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_TRUE((loaded[0] == VLoaded{aprinfo.GetAbsCoord(VWayCoord(11, 100)), 1, -1, L"1", L"1/6"}));
    EXPECT_TRUE((loaded[1] == VLoaded{aprinfo.GetAbsCoord(VWayCoord(12, 400)), -1, 1, L"2", L"1/9"}));
    EXPECT_TRUE((loaded[2] == VLoaded{aprinfo.GetAbsCoord(VWayCoord(13, 200)), 0, -1, L"3", L""}));
    // Mark 15 is not in ENU_CROSS_MARK: 25 m from the point to the frog, 2.5 m beyond each.
    const VAprinfoSwitchRecord& unknown = aprinfo.switchList.GetItems()[2];
    EXPECT_NEAR(unknown.o - 25, unknown.x, 1e-6);
    EXPECT_NEAR(unknown.o + 2.5, unknown.pointEnd, 1e-6);
    EXPECT_NEAR(unknown.x - 2.5, unknown.frogEnd, 1e-6);
    EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_WARN, L"Марка крестовины"),
              (VTexts{L"Марка крестовины стрелки не найдена (enu_cross_mark_id = 15), длины по умолчанию. Стрелка 3, "
                      L"км 13 м 200."}));
}

namespace
{

using SwitchRunTest = VVektonRunTest;

} // namespace

TEST_F(SwitchRunTest, TheRunImportsTheSwitchesItemAndASecondRunLeavesTheSameRows)
{
    WriteNetwork();
    builder.Write({"STR", {VektonSwitchRow(L"1", L"11", L"100"), VektonSwitchRow(L"2", L"12", L"400")}});
    context.checked[static_cast<std::size_t>(VVektonEntity::SWITCHES)] = true;
    const std::string stored = "select s.bpd_id || ' ' || s.km || ' ' || s.m || ' ' || s.enu_point_object_type_id "
                               "from tpl_switch s join tpl_switch_period p on p.id = s.tpl_switch_period_id "
                               "where p.adm_way_id = 1001 order by s.bpd_id";
    for (int time = 0; time < 2; ++time)
    {
        ASSERT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
        EXPECT_EQ(CommittedRows(stored), (VRows{{L"1 11 100 14"}, {L"2 12 400 14"}}));
        EXPECT_TRUE(HasRow(L"I", L"-1", L"Импортировано стрелок: 2 из 2"));
        EXPECT_TRUE(HasEntity(L"str"));
    }
}
