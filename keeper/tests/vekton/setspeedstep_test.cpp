/*
 * Checks how one VUS record is spread over two tables: its ordinary speeds go to apr_speed and
 * each train kind with a value to a row of apr_speed_tr. SetSpeedRow and ReadTrainKindSpeeds are
 * first tried on plain fields, then SetSpeedStep is run on written packages and the tables and the
 * journal are read back. Both tables share the record's bounds and id, but each has its own
 * periods, and a failure in one need not stop the other. Summaries therefore count speeds rather
 * than records. Derived fixtures commit extra periods or rows before the step runs, and triggers
 * make chosen deletions fail.
 */
#include "keeper/vekton/setspeedstep.h"

#include "keeper/imports/importperiods.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "keeper/vekton/vektonsteps.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// The tail of a finding about a bound or a speed, built from the way text "90001 - 1" that the
// cases hand over. It starts with its own space.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// A record that passes in each field and names no train kind. Its stretch lies within km 11, from
// metre 100 to metre 900, and cases change single fields of it.
const VVektonRowMap GOOD = {{L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"100"}, {L"END_KM", L"11"}, {L"END_M", L"900"},
                            {L"VPASS", L"120"},   {L"VGR", L"80"},      {L"VPOR", L"60"},   {L"ROWSTAMP", L"17"}};

} // namespace

TEST(SetSpeedRowTest, TheStretchAndTheThreeSpeedsGoIntoTheirColumns)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    // A bad speed and a bad bound weigh differently. A speed that is no whole number, such as
    // "80.5" or "-", is told as an error, yet only its own column becomes NULL and the row is
    // kept. A nullptr in a case stands for an absent field, as against the empty text, which
    // passes silently. Findings follow the order of the columns, VGR before VPOR.
    const VCase cases[] = {
        {GOOD, {L"11", L"100", L"11", L"900", L"120", L"80", L"60", L"17"}, {}},
        // An empty speed is none, silently; an absent one reads NULL and is told.
        {VektonRowWith(GOOD, {{L"VPASS", L""}}), {L"11", L"100", L"11", L"900", L"NULL", L"80", L"60", L"17"}, {}},
        {VektonRowWith(GOOD, {{L"VPASS", L"x"}}),
         {L"11", L"100", L"11", L"900", L"NULL", L"80", L"60", L"17"},
         {VektonFinding('E', -7, L"Ошибочная скорость (пасс): x" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"VPASS", nullptr}}),
         {L"11", L"100", L"11", L"900", L"NULL", L"80", L"60", L"17"},
         {VektonFinding('E', -7, L"Ошибочная скорость (пасс): NULL" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"VGR", L"80.5"}, {L"VPOR", L"-"}}),
         {L"11", L"100", L"11", L"900", L"120", L"NULL", L"NULL", L"17"},
         {VektonFinding('E', -7, L"Ошибочная скорость (груз): 80.5" + WAY, true),
          VektonFinding('E', -7, L"Ошибочная скорость (прж): -" + WAY, true)}},
        // Bounds are stored as read, in any order.
        {VektonRowWith(GOOD, {{L"BEGIN_KM", L"12"}, {L"ROWSTAMP", L"x"}}),
         {L"12", L"100", L"11", L"900", L"120", L"80", L"60", L"NULL"},
         {VektonFinding('W', -7, L"VUS: ROWSTAMP не является целым числом: x", false)}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = SetSpeedRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_EQ(row.findings, c.findings);
        // Taken from the case's own first value because one case moves the start to km 12.
        EXPECT_EQ(row.km, std::stoi(c.values[0]));
        EXPECT_EQ(row.m, 100);
    }
    // With a bad bound and a bad speed in one record only the bound is told: the refusal leaves no
    // values, and "y" in VPASS gets no finding of its own.
    const VVektonRowResult bad = SetSpeedRow(VektonFieldsOf(VektonRowWith(GOOD, {{L"END_M", L"x"}, {L"VPASS", L"y"}})),
                                             L"90001 - 1");
    EXPECT_TRUE(bad.refused);
    EXPECT_TRUE(bad.values.empty());
    EXPECT_EQ(bad.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, L"Ошибочный конечный метр: x" + WAY, true)});
}

TEST(SetSpeedRowTest, ATrainKindTakesPartOnlyWithAValue)
{
    struct VCase
    {
        VVektonRowMap row;
        // Kind, speed (-1: none).
        std::vector<std::pair<std::size_t, int>> speeds;
        std::vector<VVektonFinding> findings;
    };
    // The check for "no value" goes by the text and not by the number: "0" leaves the kind out,
    // while "00" is a value and is read as speed 0. The text "NULL" counts as none too. A value
    // that cannot be read still yields an entry, without a speed, so that its finding has
    // somewhere to go.
    const VCase cases[] = {
        {VektonRowWith(GOOD, {{L"VTARV", L"200"}, {L"VMIRN", L"210"}, {L"VVELTON", L"220"}, {L"VNORIDA", L"230"},
                              {L"VNORIDA_NK", L"240"}}),
         {{0, 200}, {1, 210}, {2, 220}, {3, 230}, {4, 240}},
         {}},
        // Absent, empty and "0" alike are no value.
        {GOOD, {}, {}},
        {VektonRowWith(GOOD, {{L"VTARV", L""}, {L"VMIRN", L"0"}, {L"VNORIDA", L"NULL"}}), {}, {}},
        {VektonRowWith(GOOD, {{L"VMIRN", L"y"}, {L"VNORIDA_NK", L"00"}}),
         {{1, -1}, {4, 0}},
         {VektonFinding('E', -7, L"Ошибочная скорость (Мирена): y" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"VVELTON", L"2.5"}}),
         {{2, -1}},
         {VektonFinding('E', -7, L"Ошибочная скорость (Вельтон): 2.5" + WAY, true)}},
    };
    for (const VCase& c : cases)
    {
        std::vector<std::pair<std::size_t, int>> speeds;
        std::vector<VVektonFinding> findings;
        // Only kinds that take part are returned, so the place in the result is not the kind's
        // number; speed.kind carries it.
        for (const VTrainKindSpeed& speed : ReadTrainKindSpeeds(VektonFieldsOf(c.row), L"90001 - 1"))
        {
            // -1 stands in for a missing speed so that pairs can be compared; no case has it as a
            // real speed.
            speeds.emplace_back(speed.kind, speed.speed.value_or(-1));
            findings.insert(findings.end(), speed.findings.begin(), speed.findings.end());
        }
        EXPECT_EQ(speeds, c.speeds);
        EXPECT_EQ(findings, c.findings);
    }
}

TEST(SetSpeedRowTest, TheTrainKindsAreThePeriodTablesOfTheirTrains)
{
    struct VKind
    {
        std::wstring field;
        std::string periodTable;
        int trainType;
        std::wstring genitive;
    };
    // The order is part of the rule: the kind numbers of the case above are places in this list,
    // VTARV being 0 and VNORIDA_NK 4. The train type does not follow the place, since VMIRN at 1
    // has type 6 and VVELTON at 2 has type 5.
    const std::vector<VKind> expected = {{L"VTARV", "___SPEED_TARVEL___", 4, L"Тарвела"},
                                         {L"VMIRN", "___SPEED_MIRENA___", 6, L"Мирены"},
                                         {L"VVELTON", "___SPEED_VELTON___", 5, L"Вельтона"},
                                         {L"VNORIDA", "___SPEED_NORIDA___", 7, L"Норида"},
                                         {L"VNORIDA_NK", "___SPEED_NORIDA_NK___", 8, L"Норида с наклоном кузова"}};
    // Has to hold before the loop, which indexes both lists up to the expected size.
    ASSERT_EQ(VektonTrainKinds().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VTrainKind& kind = VektonTrainKinds()[i];
        EXPECT_EQ(kind.field, expected[i].field);
        EXPECT_EQ(kind.periodTable, expected[i].periodTable);
        EXPECT_EQ(kind.trainType, expected[i].trainType);
        EXPECT_EQ(kind.genitive, expected[i].genitive);
        // The period lookup knows the name as the table of that kind of train.
        const std::optional<VPeriodTable> table = FindPeriodTable(kind.periodTable);
        // Stops the case here if the name is unknown, as the next lines read through the optional.
        ASSERT_TRUE(table) << kind.periodTable;
        // All five names lead to one table; only the train type keeps the kinds' periods apart.
        EXPECT_EQ(table->table, "APR_SPEED_TR_PERIOD");
        EXPECT_EQ(table->trainType, kind.trainType);
    }
    const VVektonStep& step = VektonStepOf(VVektonEntity::SPEEDS);
    EXPECT_EQ(step.file, L"VUS");
    EXPECT_EQ(step.entityName, "vus");
    EXPECT_EQ(step.table, "APR_SPEED");
    EXPECT_EQ(step.idField, L"VUSID");
    // The step's columns and the row's values have to be equal in number, so a column added to one
    // side needs its value on the other. The way text can be empty because GOOD gives no finding
    // that would quote it.
    EXPECT_EQ(step.columns.size(), SetSpeedRow(VektonFieldsOf(GOOD), L"").values.size());
}

namespace
{

class SetSpeedFrameCasesTest : public VVektonFrameCasesTest
{
protected:
    // The three ordinary speeds are handed along as further fields because a record without them
    // would get an error for each absent one.
    SetSpeedFrameCasesTest()
        : VVektonFrameCasesTest(SetSpeedStep(), {{"VPASS", L"120"}, {"VGR", L"80"}, {"VPOR", L"60"}})
    {
    }
};

} // namespace

TEST_F(SetSpeedFrameCasesTest, TheFrameCasesOfTheStep)
{
    // The cases themselves are in the base class; this one only supplies the step and its fields.
    ExpectFrameCases();
}

namespace
{

// The set speeds over a copy whose deletions of APR_SPEED refuse bpd_id 99 and of APR_SPEED_TR
// bpd_id 98, with the statements of the case committed before.
class SetSpeedStepTest : public VVektonStepTest
{
protected:
    // The base needs the full list while it is being constructed, so a lambda called on the spot
    // builds it. The exception comes first because both triggers name it, and the statements of a
    // derived class follow after them.
    explicit SetSpeedStepTest(const std::vector<std::string>& more = {})
        : VVektonStepTest([&more] {
              std::vector<std::string> statements = {
                  "create exception speed_case_refused 'Удаление отклонено базой'",
                  "create trigger speed_case_delete for apr_speed before delete as begin "
                  "if (old.bpd_id = 99) then exception speed_case_refused; end",
                  "create trigger speed_case_tr_delete for apr_speed_tr before delete as begin "
                  "if (old.bpd_id = 98) then exception speed_case_refused; end"};
              statements.insert(statements.end(), more.begin(), more.end());
              return statements;
          }())
    {
    }

    // A row of way "1" over kilometre km from m 100 to m 900, ROWSTAMP 17, speeds 120/80/60, with
    // the fields of `more` set.
    static VVektonPackageRow Speed(const std::wstring& id, const std::wstring& km,
                                   const VVektonPackageRow& more = {}, const std::wstring& way = L"1")
    {
        // Start and end share the one kilometre, so a call with "11" covers 11/100 to 11/900. A
        // case that needs a longer stretch sets END_KM through `more`.
        VVektonPackageRow row{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"PUT_NOM", way},   {"VUSID", id},
                              {"BEGIN_KM", km},  {"BEGIN_M", L"100"},  {"END_KM", km},     {"END_M", L"900"},
                              {"VPASS", L"120"}, {"VGR", L"80"},       {"VPOR", L"60"},    {"ROWSTAMP", L"17"}};
        for (const auto& [name, value] : more)
        {
            // The row is a list of pairs, not a map: without removing the old field first, the
            // name would appear twice in the record.
            row = VektonRowWithout(std::move(row), name);
            row.emplace_back(name, value);
        }
        return row;
    }
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        // Each call writes the VUS file anew, while the tables keep what earlier imports of the
        // case have stored.
        builder.Write({"VUS", rows});
        return RunVektonStep(context, journalTransaction, SetSpeedStep());
    }
    // The ordinary rows of a way: bpd_id, bounds, the three speeds, rowstamp.
    VRows Ordinary(const std::string& way = "1001")
    {
        // Ordered by the start of the stretch and not by id, so a row replaced on the same stretch
        // keeps its place. Cases that look at front() rely on this.
        return RowsOf(*database, *context.transaction,
                      "select s.bpd_id, s.start_km, s.start_m, s.end_km, s.end_m, s.speed1, s.speed2, s.speed3, "
                      "s.rowstamp from apr_speed s join apr_speed_period p on p.id = s.apr_speed_period_id "
                      "where p.adm_way_id = " + way + " order by s.start_km, s.start_m");
    }
    // The train kinds' rows of a way: the kind, bpd_id, bounds, speed, rowstamp.
    VRows TrainKinds(const std::string& way = "1001")
    {
        // Ordered by train type first, which puts the fixture's row of type 13 after the types 4
        // to 8 that the file can write.
        return RowsOf(*database, *context.transaction,
                      "select p.enu_type_train_id, t.bpd_id, t.start_km, t.start_m, t.end_km, t.end_m, t.speed, "
                      "t.rowstamp from apr_speed_tr t join apr_speed_tr_period p on p.id = t.apr_speed_tr_period_id "
                      "where p.adm_way_id = " + way + " order by p.enu_type_train_id, t.start_km, t.start_m");
    }
    // The journal from row `from` on: type, code, description, way id, km, m, rowstamp.
    VRows JournalFrom(std::size_t from)
    {
        // The bound is clamped to the size, so asking beyond the last row gives an empty list
        // instead of an invalid iterator. Passing 1 skips the opening line of a case's first
        // import.
        const VRows rows = Journal();
        return VRows(rows.begin() + static_cast<std::ptrdiff_t>(std::min(from, rows.size())), rows.end());
    }
};

// The fixture's kind 13 row, which no train kind of the file touches.
const std::vector<std::wstring> EXPERIMENTAL = {L"13", L"NULL", L"14", L"1", L"15", L"1", L"200", L"NULL"};

} // namespace

TEST_F(SetSpeedStepTest, ARowWritesItsOrdinaryAndTrainKindSpeedsUnderTheirPeriods)
{
    const VVektonStepResult result = Import({Speed(L"5", L"11", {{"VTARV", L"200"}})});
    // One record makes two speeds, the ordinary row and the one of VTARV, and both count.
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(result.summary, L"скоростей: 2 из 2");
    // The fixture's ordinary rows are replaced.
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"11", L"100", L"11", L"900", L"120", L"80", L"60", L"17"}}));
    // VTARV is stored under train type 4 with the bounds, id and ROWSTAMP of its record.
    EXPECT_EQ(TrainKinds(), (VRows{{L"4", L"5", L"11", L"100", L"11", L"900", L"200", L"17"}, EXPERIMENTAL}));
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Скорости: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"I", L"-1", L"Импортировано скоростей: 2 из 2", L"NULL", L"11", L"100", L"NULL"}}));
}

TEST_F(SetSpeedStepTest, AnOrdinarySpeedThatIsNoNumberIsToldAndStoredNull)
{
    Import({Speed(L"5", L"11", {{"VPASS", L"x"}, {"VGR", L""}})});
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"11", L"100", L"11", L"900", L"NULL", L"NULL", L"60", L"17"}}));
    // The unreadable VPASS is told but the empty VGR is not, and the count stays at 1 of 1 because
    // the row itself was stored.
    EXPECT_EQ(JournalFrom(1), (VRows{{L"E", L"-7", L"Ошибочная скорость (пасс): x Направление-путь: 90001 - 1", L"1001",
                                      L"11", L"100", L"17"},
                                     {L"I", L"-1", L"Импортировано скоростей: 1 из 1", L"NULL", L"11", L"100", L"NULL"}}));
}

TEST_F(SetSpeedStepTest, AWayWhoseRowsAllFailKeepsItsSpeeds)
{
    const VRows stored = Ordinary();
    const VRows kinds = TrainKinds();
    // The bad bound belongs to the whole record: VTARV is neither written nor counted, so the
    // total is 1 and not 2.
    EXPECT_EQ(Import({Speed(L"5", L"11", {{"BEGIN_M", L"x"}, {"VTARV", L"200"}})}).summary, L"скоростей: 0 из 1");
    EXPECT_EQ(Ordinary(), stored);
    EXPECT_EQ(TrainKinds(), kinds);
    // Shows that there were rows to keep; two empty lists would have compared equal as well.
    EXPECT_EQ(stored.size(), 3u);
}

namespace
{

// A Мирена period of way "1" holding one row (bpd_id 700).
class SetSpeedStoredKindTest : public SetSpeedStepTest
{
protected:
    // The period is inserted before the row that refers to it. Its dates run from 2000 to 9999, so
    // it is the current one of type 6 when the import looks for it.
    SetSpeedStoredKindTest()
        : SetSpeedStepTest({"insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
                            "values (2001, 1001, '2000-01-01', '9999-12-31', 6)",
                            "insert into apr_speed_tr (id, apr_speed_tr_period_id, start_km, start_m, end_km, end_m, "
                            "speed, bpd_id) values (2001, 2001, 20, 1, 20, 500, 250, 700)"})
    {
    }
    // Lists the periods themselves, since a period opened without any rows would not show in
    // TrainKinds().
    VRows Periods()
    {
        return RowsOf(*database, *context.transaction,
                      "select enu_type_train_id from apr_speed_tr_period where adm_way_id = 1001 "
                      "order by enu_type_train_id");
    }
};

// The inserted row as TrainKinds() returns it. The last value is NULL because the insert gives no
// rowstamp.
const std::vector<std::wstring> STORED_MIRENA = {L"6", L"700", L"20", L"1", L"20", L"500", L"250", L"NULL"};

} // namespace

TEST_F(SetSpeedStoredKindTest, AKindWithoutAValueLeavesItsPeriodAlone)
{
    struct VCase
    {
        VVektonPackageRow row;
        std::wstring summary;
        VRows findings;
    };
    // "0", the empty text and an absent field add nothing to the total, whereas "y" does: it is
    // counted as met but not as imported, hence 1 of 2.
    const VCase cases[] = {
        {Speed(L"5", L"11", {{"VMIRN", L"0"}}), L"скоростей: 1 из 1", {}},
        {Speed(L"5", L"11", {{"VMIRN", L""}}), L"скоростей: 1 из 1", {}},
        {Speed(L"5", L"11"), L"скоростей: 1 из 1", {}},
        // A value that is no number is met and told; nothing of the kind is written or emptied.
        {Speed(L"5", L"11", {{"VMIRN", L"y"}}),
         L"скоростей: 1 из 2",
         {{L"E", L"-7", L"Ошибочная скорость (Мирена): y Направление-путь: 90001 - 1", L"1001", L"11", L"100", L"17"}}},
    };
    for (const VCase& c : cases)
    {
        // One past the present size, which skips the opening line of the coming import. The
        // closing line is dropped from the end below, leaving just the findings between them.
        const std::size_t from = Journal().size() + 1;
        EXPECT_EQ(Import({c.row}).summary, c.summary);
        VRows findings = JournalFrom(from);
        findings.pop_back();
        EXPECT_EQ(findings, c.findings) << c.summary;
        // Holds after each case, though the ordinary rows of the way are replaced every time: the
        // two tables are emptied independently.
        EXPECT_EQ(TrainKinds(), (VRows{STORED_MIRENA, EXPERIMENTAL}));
        // No period of another kind was opened.
        EXPECT_EQ(Periods(), (VRows{{L"6"}, {L"13"}}));
    }
    // A value replaces the kind's rows of the way.
    Import({Speed(L"5", L"11", {{"VMIRN", L"210"}})});
    // A readable value is what empties the kind's period: row 700 gives way to the record's 210,
    // and the row of type 13 stays.
    EXPECT_EQ(TrainKinds(), (VRows{{L"6", L"5", L"11", L"100", L"11", L"900", L"210", L"17"}, EXPERIMENTAL}));
}

namespace
{

// Тарвел periods of ways "1" and "2", each holding one row (bpd_id 700 and 701).
class SetSpeedTwoWaysTest : public SetSpeedStepTest
{
protected:
    // Both ways get a current period of type 4 with one stored row, so that emptying can be told
    // apart from way to way.
    SetSpeedTwoWaysTest()
        : SetSpeedStepTest({"insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
                            "values (2001, 1001, '2000-01-01', '9999-12-31', 4)",
                            "insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
                            "values (2002, 1002, '2000-01-01', '9999-12-31', 4)",
                            "insert into apr_speed_tr (id, apr_speed_tr_period_id, start_km, start_m, end_km, end_m, "
                            "speed, bpd_id) values (2001, 2001, 20, 1, 20, 500, 250, 700)",
                            "insert into apr_speed_tr (id, apr_speed_tr_period_id, start_km, start_m, end_km, end_m, "
                            "speed, bpd_id) values (2002, 2002, 21, 1, 21, 500, 250, 701)"})
    {
    }
};

} // namespace

TEST_F(SetSpeedTwoWaysTest, AFullImportEmptiesEachPeriodOnceAndAKindsOnlyWhereTheFileHasIt)
{
    // The records of way "1" stand on both sides of the one of way "2". If coming back to a way
    // emptied its period again, id 5 would be lost when id 7 arrives.
    const VVektonStepResult result = Import({Speed(L"5", L"11", {{"VTARV", L"200"}}), Speed(L"6", L"21", {}, L"2"),
                                             Speed(L"7", L"12", {{"VTARV", L"210"}})});
    // Three ordinary speeds and two of VTARV make five.
    EXPECT_EQ(result.summary, L"скоростей: 5 из 5");
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"11", L"100", L"11", L"900", L"120", L"80", L"60", L"17"},
                                 {L"7", L"12", L"100", L"12", L"900", L"120", L"80", L"60", L"17"}}));
    EXPECT_EQ(Ordinary("1002"), (VRows{{L"6", L"21", L"100", L"21", L"900", L"120", L"80", L"60", L"17"}}));
    EXPECT_EQ(TrainKinds(), (VRows{{L"4", L"5", L"11", L"100", L"11", L"900", L"200", L"17"},
                                   {L"4", L"7", L"12", L"100", L"12", L"900", L"210", L"17"},
                                   EXPERIMENTAL}));
    // Way "2" names no Тарвел speed: its rows stay.
    EXPECT_EQ(TrainKinds("1002"), (VRows{{L"4", L"701", L"21", L"1", L"21", L"500", L"250", L"NULL"}}));

    // A second import of the same file leaves the same rows.
    const VRows ordinary = Ordinary();
    const VRows kinds = TrainKinds();
    const VRows second = Ordinary("1002");
    // The periods now hold this import's own rows. They have to be emptied afresh in the new run,
    // or each row would be there twice.
    EXPECT_EQ(Import({Speed(L"5", L"11", {{"VTARV", L"200"}}), Speed(L"6", L"21", {}, L"2"),
                      Speed(L"7", L"12", {{"VTARV", L"210"}})})
                  .summary,
              L"скоростей: 5 из 5");
    EXPECT_EQ(Ordinary(), ordinary);
    EXPECT_EQ(TrainKinds(), kinds);
    EXPECT_EQ(Ordinary("1002"), second);
}

namespace
{

// Way "1" with two current ordinary periods, way "2" with two current Тарвел periods.
class SetSpeedNoPeriodTest : public SetSpeedStepTest
{
protected:
    // A second current period makes the choice ambiguous, and the step treats that as no period at
    // all. Way "1" is given the doubt in its ordinary periods, way "2" in those of type 4.
    SetSpeedNoPeriodTest()
        : SetSpeedStepTest({"insert into apr_speed_period (id, adm_way_id, start_date, end_date) "
                            "values (2001, 1001, '2001-01-01', '9999-12-31')",
                            "insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
                            "values (2002, 1002, '2000-01-01', '9999-12-31', 4)",
                            "insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
                            "values (2003, 1002, '2001-01-01', '9999-12-31', 4)"})
    {
    }
};

} // namespace

TEST_F(SetSpeedNoPeriodTest, AWayWithoutAPeriodOfAKindIsToldOnceAndGetsNothingOfIt)
{
    const VRows stored = Ordinary();
    const VVektonStepResult result =
        Import({Speed(L"5", L"11", {{"VTARV", L"200"}}), Speed(L"6", L"21", {{"VTARV", L"200"}}, L"2"),
                Speed(L"7", L"12", {{"VTARV", L"210"}}), Speed(L"8", L"22", {{"VTARV", L"210"}}, L"2")});
    // Each record of way "1" counts once, as its train kinds are not reached without an ordinary
    // period; each record of way "2" counts twice. That makes six, of which the two ordinary rows
    // of way "2" are imported.
    EXPECT_EQ(result.summary, L"скоростей: 2 из 6");
    // Two records meet each missing period but it is told once. The first error comes before any
    // bounds were read and has no position; the second follows the reading of record 6 and stands
    // at 21/100.
    EXPECT_EQ(JournalFrom(1),
              (VRows{{L"E", L"-6", L"Не удалось определить период скоростей пути 1 направления 90001", L"1001", L"NULL",
                      L"NULL", L"NULL"},
                     {L"E", L"-6", L"Не удалось определить период скоростей Тарвела пути 2 направления 90001", L"1002",
                      L"21", L"100", L"NULL"},
                     {L"I", L"-1", L"Импортировано скоростей: 2 из 6", L"NULL", L"22", L"100", L"NULL"}}));
    // Way "1" keeps what it had; way "2" has its ordinary rows alone.
    EXPECT_EQ(Ordinary(), stored);
    EXPECT_EQ(Ordinary("1002"), (VRows{{L"6", L"21", L"100", L"21", L"900", L"120", L"80", L"60", L"17"},
                                       {L"8", L"22", L"100", L"22", L"900", L"120", L"80", L"60", L"17"}}));
    EXPECT_EQ(TrainKinds("1002"), VRows{});
    // VTARV of way "1" is not stored either: a way without its ordinary period gets none of its
    // train kinds.
    EXPECT_EQ(TrainKinds(), VRows{EXPERIMENTAL});
}

TEST_F(SetSpeedStepTest, ABadBoundWritesNothingAndARefusedOrdinaryRowKeepsItsTrainKinds)
{
    const VVektonStepResult result = Import(
        {Speed(L"5", L"11", {{"END_M", L"x"}, {"VTARV", L"200"}}), Speed(L"6", L"12", {{"VPASS", L"200"}, {"VTARV", L"210"}})});
    // The record with the bad bound counts once, the other twice, and only the latter's train kind
    // speed is stored.
    EXPECT_EQ(result.summary, L"скоростей: 1 из 3");
    // The fixture's rows are gone although nothing took their place: record 6 could be read, so
    // the period was emptied before the database refused the insert.
    EXPECT_EQ(Ordinary(), VRows{});
    EXPECT_EQ(TrainKinds(), (VRows{{L"4", L"6", L"12", L"100", L"12", L"900", L"210", L"17"}, EXPERIMENTAL}));
    const VRows journal = JournalFrom(1);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0], (VRows::value_type{L"E", L"-7", L"Ошибочный конечный метр: x Направление-путь: 90001 - 1",
                                             L"1001", L"11", L"100", L"17"}));
    // Type and code are joined into one text, so a single comparison covers both. The description
    // comes from the database, so only a part of it is looked for.
    EXPECT_EQ(journal[1].at(0) + journal[1].at(1), L"E-32766");
    EXPECT_NE(journal[1].at(2).find(L"Скорость не должна превышать 160 км/ч для пассажирских"), std::wstring::npos)
        << journal[1].at(2);
    EXPECT_EQ(journal[1].at(4) + L"/" + journal[1].at(5), L"12/100");
    // One row, so only the ordinary insert was refused. Its statement is kept in the journal, and
    // the position 0 expected below requires the text to begin with it.
    const VRows sql = RowsOf(*database, journalTransaction, "select sql_string from srv_report where code_bug = -32766");
    ASSERT_EQ(sql.size(), 1u);
    EXPECT_EQ(sql[0][0].find(L"insert into APR_SPEED (apr_speed_period_id, start_km"), 0u) << sql[0][0];
}

TEST_F(SetSpeedStepTest, AnUpdateReplacesAndWithdrawsTheRowsOfAnIdInBothTables)
{
    // Ids 98 and 99 are chosen for the triggers: deleting 98 fails in apr_speed_tr and deleting 99
    // in apr_speed. The import itself succeeds, since it only stores them.
    Import({Speed(L"5", L"11", {{"VTARV", L"200"}}), Speed(L"98", L"12", {{"VTARV", L"210"}}),
            Speed(L"99", L"13", {{"VTARV", L"220"}})});
    // A changed record applied twice leaves one row of its id in each table.
    const VVektonPackageRow changed = VektonChangedRow(Speed(L"5", L"11", {{"VPASS", L"100"}, {"VTARV", L"190"}}), L"0");
    Import({changed});
    EXPECT_EQ(Import({changed}).summary, L"скоростей: 2 из 2");
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"11", L"100", L"11", L"900", L"100", L"80", L"60", L"17"},
                                 {L"98", L"12", L"100", L"12", L"900", L"120", L"80", L"60", L"17"},
                                 {L"99", L"13", L"100", L"13", L"900", L"120", L"80", L"60", L"17"}}));
    EXPECT_EQ(TrainKinds(), (VRows{{L"4", L"5", L"11", L"100", L"11", L"900", L"190", L"17"},
                                   {L"4", L"98", L"12", L"100", L"12", L"900", L"210", L"17"},
                                   {L"4", L"99", L"13", L"100", L"13", L"900", L"220", L"17"},
                                   EXPERIMENTAL}));

    // A changed row the database refuses in one table leaves that table's stored rows of the id
    // and still replaces the other's.
    Import({VektonChangedRow(Speed(L"5", L"11", {{"VPASS", L"110"}, {"VTARV", L"400"}}), L"0")});
    // The refused 400 leaves the old 190 of the train kind, while the ordinary row has moved on to
    // 110. Within one table the old row goes only if the new one comes in.
    EXPECT_EQ(Ordinary().front(), (VRows::value_type{L"5", L"11", L"100", L"11", L"900", L"110", L"80", L"60", L"17"}));
    EXPECT_EQ(TrainKinds().front(), (VRows::value_type{L"4", L"5", L"11", L"100", L"11", L"900", L"190", L"17"}));
    Import({VektonChangedRow(Speed(L"5", L"11", {{"VPASS", L"200"}, {"VTARV", L"180"}}), L"0")});
    // The mirrored case: VPASS 200 is refused, so 110 stays, and the train kind still changes to
    // 180.
    EXPECT_EQ(Ordinary().front(), (VRows::value_type{L"5", L"11", L"100", L"11", L"900", L"110", L"80", L"60", L"17"}));
    EXPECT_EQ(TrainKinds().front(), (VRows::value_type{L"4", L"5", L"11", L"100", L"11", L"900", L"180", L"17"}));
    EXPECT_EQ(Ordinary().size(), 3u);
    // Three rows of the file's records and the fixture's row of type 13; no replacement left a
    // second row behind.
    EXPECT_EQ(TrainKinds().size(), 4u);

    // A withdrawal the database refuses in one table still goes on in the other.
    const std::size_t from = Journal().size();
    const VVektonStepResult withdrawn = Import({VektonChangedRow(Speed(L"5", L"11"), L"1"),
                                                VektonChangedRow(Speed(L"98", L"12"), L"1"),
                                                VektonChangedRow(Speed(L"99", L"13"), L"1")});
    // Withdrawals raise the total but are not counted as imported, whether they succeed or not.
    EXPECT_EQ(withdrawn.imported, 0u);
    // All three records have ROWSTAMP 17, so the warnings are told apart by order and by the "TR:
    // " in front of the one for apr_speed_tr. They have no position, as a withdrawal reads no
    // bounds.
    EXPECT_EQ(JournalFrom(from),
              (VRows{{L"I", L"-1", L"Скорости: обновление", L"NULL", L"NULL", L"NULL", L"NULL"},
                     {L"W", L"-5", L"TR: Ошибка удаления записи с ROWSTAMP = 17", L"1001", L"NULL", L"NULL", L"17"},
                     {L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 17", L"1001", L"NULL", L"NULL", L"17"},
                     {L"I", L"-1", L"Импортировано скоростей: 0 из 3", L"NULL", L"NULL", L"NULL", L"NULL"}}));
    // Id 5 is gone from both tables. Id 99 remains only here and id 98 only among the train kinds,
    // each where its deletion was refused.
    EXPECT_EQ(Ordinary(), (VRows{{L"99", L"13", L"100", L"13", L"900", L"120", L"80", L"60", L"17"}}));
    EXPECT_EQ(TrainKinds(), (VRows{{L"4", L"98", L"12", L"100", L"12", L"900", L"210", L"17"}, EXPERIMENTAL}));
}

TEST_F(SetSpeedStepTest, ABadIdIsToldAndAnUpdateTakesOnlyRowsNewerThanTheStoredVersion)
{
    // A full import looks at no later row's ISDELETE.
    Import({Speed(L"x", L"11"), VektonChangedRow(Speed(L"5", L"12"), L"1")});
    // The id is checked before the bounds are read, so the error has the way and the ROWSTAMP but
    // no kilometre or metre.
    EXPECT_EQ(JournalFrom(1).front(), (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 17", L"1001",
                                                         L"NULL", L"NULL", L"17"}));
    // The second record is marked as deleted and is stored all the same, because the file was
    // taken as a full import.
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"12", L"100", L"12", L"900", L"120", L"80", L"60", L"17"}}));

    // Stored without a refusal, the file's version passes older rows of an update by.
    Import({Speed(L"5", L"12")});
    const VVektonPackageRow older =
        VektonChangedRow(Speed(L"5", L"12", {{"VPASS", L"90"}, {"VTARV", L"200"}}), L"0", L"2020-01-01 00:00:00");
    // Passed over for its date of 2020, the record still counts once in the total, and neither 90
    // nor 200 is stored.
    EXPECT_EQ(Import({older}).summary, L"скоростей: 0 из 1");
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"12", L"100", L"12", L"900", L"120", L"80", L"60", L"17"}}));
    // The flag lifts the date comparison alone: the same record now goes in with both of its
    // speeds.
    context.ignoreDates = true;
    EXPECT_EQ(Import({older}).summary, L"скоростей: 2 из 2");
    EXPECT_EQ(Ordinary(), (VRows{{L"5", L"12", L"100", L"12", L"900", L"90", L"80", L"60", L"17"}}));
    EXPECT_EQ(TrainKinds(), (VRows{{L"4", L"5", L"12", L"100", L"12", L"900", L"200", L"17"}, EXPERIMENTAL}));
}

TEST_F(SetSpeedStepTest, TheLoaderReadsTheSpeedsOfEveryCategoryThatCame)
{
    // The fixture way's whole section, so that the loader finds no gap.
    Import({Speed(L"5", L"10", {{"BEGIN_M", L"1"}, {"END_KM", L"12"}, {"END_M", L"500"}, {"VTARV", L"200"}}),
            Speed(L"6", L"12", {{"BEGIN_M", L"500"}, {"END_KM", L"15"}, {"END_M", L"500"}, {"VTARV", L"200"}})});
    // The rows have been visible only inside the import's transaction; after the commit other
    // transactions can read them too.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // With an empty list the loop below would check nothing and the case would pass.
    ASSERT_FALSE(aprinfo.speedList.GetItems().empty());
    for (const VAprinfoSpeedRecord& record : aprinfo.speedList.GetItems())
    {
        // Categories 0, 1 and 2 are the ordinary speeds in the order VPASS, VGR, VPOR. Category 4
        // is the VTARV speed, the same number as that kind's train type.
        EXPECT_EQ(record.spd.GetSpeed(0), 120) << record.base;
        EXPECT_EQ(record.spd.GetSpeed(1), 80) << record.base;
        EXPECT_EQ(record.spd.GetSpeed(2), 60) << record.base;
        EXPECT_EQ(record.spd.GetSpeed(4), 200) << record.base;
    }
    EXPECT_EQ(aprinfo.speedList.GetItems().front().base, 10001);
    EXPECT_EQ(aprinfo.speedList.GetItems().back().end, 15599);
}
