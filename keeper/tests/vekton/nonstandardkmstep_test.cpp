/*
 * Checks the import of kilometres whose length is not the standard one. NonStandardKmRow is tried
 * alone on field maps, then ImportKm runs over package rows and a database. While it imports, the
 * step keeps the table's after-insert trigger from firing by a context variable of its
 * transaction, so new rows have no abs_start until UpdateNstKmAbsStart recounts them. The cases
 * follow that through a normal import, refusals, updates and a run broken off halfway.
 */
#include "keeper/vekton/nonstandardkmstep.h"

#include "baselib/core/exception.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/functions/nonstandardkm.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The numbers agree with each other: from metre 1 to metre 1200 is a length of 1199.
const VVektonRowMap KILOMETRE = {{L"UP_NOM", L"90001"}, {L"PUT_NOM", L"1"},    {L"KM", L"12"},
                                 {L"LENGTH", L"1199"},  {L"BEGIN_M", L"1"},   {L"END_M", L"1200"},
                                 {L"ROWSTAMP", L"44"}};

VVektonRowMap KilometreWith(const std::wstring& name, const wchar_t* value)
{
    // The value is a pointer and not a string so that a case can pass nullptr for a field that is
    // NULL.
    return VektonRowWith(KILOMETRE, {{name, value}});
}

// One kilometre of the fixture's direction "90001" on road "17".
VVektonPackageRow Kilometre(const std::wstring& id, const std::wstring& km, const std::wstring& length,
                            const std::wstring& end, const std::wstring& way = L"1")
{
    // The order of the first two fields matters: tests below reach the road as the first element
    // and the direction as element 1. The rowstamp is "7" followed by the id, so id 1 has 71.
    return {{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"PUT_NOM", way},     {"KMID", id},
            {"KM", km},        {"LENGTH", length},   {"BEGIN_M", L"1"},    {"END_M", end},
            {"ROWSTAMP", L"7" + id}};
}

// The kilometre step over the context of a case: the import in the context's transaction, the
// journal in another.
class NonStandardKmStepTest : public VVektonStepTest
{
protected:

    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        // Replaces the file on each call, while the transaction stays open; a second call
        // therefore meets the rows stored by the first.
        builder.Write({"KM", rows});
        return ImportKm(context, journalTransaction);
    }

    VRows Imported(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    // The kilometres of the fixture's way "1": km, start, end, length, bpd_id, whether abs_start is set.
    VRows Kilometres()
    {
        // Shows abs_start merely as set or not set, which is what tells a recounted row from one
        // still waiting. The period is fixed at 1001, so rows stored for another way would not
        // show.
        return Imported("select km, start_m, end_m, len, bpd_id, iif(abs_start is null, 0, 1) from tpl_nst_km "
                        "where tpl_nst_km_period_id = 1001 order by km, bpd_id");
    }
    // The journal: type, code, description, whether a way is named, km, m, rowstamp.
    VRows Journal()
    {
        // The way is reduced to 0 or 1: the tests ask whether a journal row names a way, not which
        // one.
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, iif(adm_way_id is null, 0, 1), km, m, rowstamp "
                      "from srv_report order by id");
    }
    std::wstring TriggerInactive()
    {
        // Reads the trigger's state inside the import's transaction, so switching it off there
        // would show even before a commit. The value 0 means active.
        return Imported("select rdb$trigger_inactive from rdb$triggers "
                        "where rdb$trigger_name = 'TRG_AFTERINS_NON_STD_KM'")
            .at(0)
            .at(0);
    }
};

} // namespace

TEST(NonStandardKmRowTest, TheFieldsGoIntoKmStartEndLengthAndRowstamp)
{
    const VVektonRowResult row = NonStandardKmRow(VektonFieldsOf(KILOMETRE), L"90001 - 1");
    EXPECT_FALSE(row.refused);
    // The values come as km, start, end, length, rowstamp, so the length stands behind the end
    // although the checks take it before the start.
    EXPECT_EQ(VektonValueTexts(row.values), (std::vector<std::wstring>{L"12", L"1", L"1200", L"1199", L"44"}));
    EXPECT_TRUE(row.findings.empty());
    EXPECT_EQ(row.km, 12);
    EXPECT_EQ(row.m, 1);
}

TEST(NonStandardKmRowTest, TheFirstBadFieldRefusesTheKilometre)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
        std::wstring log;
    };
    // The cases follow the order of the checks. A bad KM gives a log text without a kilometre
    // number, as there is none to name; the later ones can say №12 because KM has been read by
    // then.
    const VCase cases[] = {
        {KilometreWith(L"KM", L"12.0"), L"Ошибочный номер километра: 12.0",
         L"Ошибочный номер километра: 12.0. Путь 1, направление 90001. Данный километр не загружен."},
        {KilometreWith(L"LENGTH", nullptr), L"Ошибочная длина километра: NULL",
         L"Ошибочная длина километра: NULL. Путь 1, направление 90001, километр №12. Данный километр не загружен."},
        // A kilometre of no length does not exist: refused here, not by the table's check.
        {KilometreWith(L"LENGTH", L"0"), L"Ошибочная длина километра: 0",
         L"Ошибочная длина километра: 0. Путь 1, направление 90001, километр №12. Данный километр не загружен."},
        {KilometreWith(L"BEGIN_M", L"x"), L"Ошибочный начальный метр: x",
         L"Ошибочный начальный метр: x. Путь 1, направление 90001, километр №12. Данный километр не загружен."},
        {KilometreWith(L"END_M", L"1e3"), L"Ошибочный конечный метр: 1e3",
         L"Ошибочный конечный метр: 1e3. Путь 1, направление 90001, километр №12. Данный километр не загружен."},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = NonStandardKmRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        EXPECT_TRUE(row.values.empty()) << c.text;
        // Built field by field because the journal's text is short while the log's text adds way,
        // direction and kilometre.
        VVektonFinding expected{'E', -7, c.text, c.log, false};
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{expected});
    }
    // Out of the table's range but whole numbers: the database's to refuse.
    EXPECT_FALSE(NonStandardKmRow(VektonFieldsOf(KilometreWith(L"LENGTH", L"10001")), L"90001 - 1").refused);
    // A negative start is still a whole number and passes here. Range limits stay with the
    // database, as the length of 10001 in the step test shows.
    EXPECT_FALSE(NonStandardKmRow(VektonFieldsOf(KilometreWith(L"BEGIN_M", L"-5")), L"90001 - 1").refused);
}

TEST(NonStandardKmRowTest, ARowstampThatIsNoNumberIsWarnedAndStoredNull)
{
    const VVektonRowResult row = NonStandardKmRow(VektonFieldsOf(KilometreWith(L"ROWSTAMP", L"x")), L"90001 - 1");
    EXPECT_FALSE(row.refused);
    // The kilometre is kept and just the rowstamp becomes null, since the other four values do not
    // depend on it.
    EXPECT_EQ(VektonValueTexts(row.values), (std::vector<std::wstring>{L"12", L"1", L"1200", L"1199", L"NULL"}));
    EXPECT_EQ(row.findings,
              std::vector<VVektonFinding>{VektonFinding('W', -7, L"KM: ROWSTAMP не является целым числом: x", false)});
}

TEST_F(NonStandardKmStepTest, AFullImportReplacesThePeriodsKilometresWithTheTriggerLeftOn)
{
    const VVektonStepResult result = Import({Kilometre(L"1", L"12", L"1199", L"1200"), Kilometre(L"2", L"13", L"950", L"951")});
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(result.summary, L"нестандартных километров: 2 из 2");
    // The fixture's km 13 of 900 m is gone; the import's own rows wait for the run's recount.
    EXPECT_EQ(Kilometres(), (VRows{{L"12", L"1", L"1200", L"1199", L"1", L"0"}, {L"13", L"1", L"951", L"950", L"2", L"0"}}));
    EXPECT_EQ(TriggerInactive(), L"0");
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Нестандартные километры: полный импорт", L"0", L"NULL", L"NULL", L"NULL"},
                     {L"I", L"-1", L"Импортировано нестандартных километров: 2 из 2", L"0", L"13", L"1", L"NULL"}}));

    // The recount fills abs_start for the rows the trigger did not handle. It runs in the import's
    // transaction, before the commit, so both are committed together.
    UpdateNstKmAbsStart(database, *context.transaction);
    EXPECT_EQ(Kilometres(), (VRows{{L"12", L"1", L"1200", L"1199", L"1", L"1"}, {L"13", L"1", L"951", L"950", L"2", L"1"}}));
    database->Commit(*context.transaction);
    EXPECT_EQ(Rows("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'TRG_AFTERINS_NON_STD_KM'"),
              (VRows{{L"0"}}));

    const VAprinfo aprinfo = Loaded();
    std::vector<double> starts;
    for (const VAprinfoKmRecord& km : aprinfo.kmList.GetItems())
        starts.push_back(km.base);
    // The starts show the lengths at work: 12001 + 1199 = 13200 for kilometre 13, 13200 + 950 =
    // 14150 for kilometre 14, and then a standard 1000 gives 15150.
    EXPECT_EQ(starts, (std::vector<double>{10001, 11001, 12001, 13200, 14150, 15150}));
}

TEST_F(NonStandardKmStepTest, RefusedKilometresAreJournalledAtTheirPosition)
{
    // One good kilometre, then a second number 12, a length of 0, a length above 10000 and a bad
    // id. Each is refused in its own way, and none may stop the rows after it.
    const VVektonStepResult result =
        Import({Kilometre(L"1", L"12", L"1199", L"1200"), Kilometre(L"2", L"12", L"1000", L"1001"),
                Kilometre(L"3", L"14", L"0", L"1"), Kilometre(L"4", L"15", L"10001", L"10002"),
                Kilometre(L"k1", L"16", L"1000", L"1001")});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 6u);
    // The second kilometre 12 is a whole, valid row, so it reaches the insert and is refused by
    // the database for its repeated number. The message is searched for and not compared whole.
    EXPECT_EQ(journal[1][1], L"-32766");
    EXPECT_NE(journal[1][2].find(L"Номер нестандартного километра должен быть уникальным в пределах пути"),
              std::wstring::npos);
    EXPECT_EQ((std::vector<std::wstring>{journal[1][3], journal[1][4], journal[1][5]}),
              (std::vector<std::wstring>{L"1", L"12", L"1"}));
    // Length 0 never reaches the insert.
    EXPECT_EQ(journal[2], (std::vector<std::wstring>{L"E", L"-7", L"Ошибочная длина километра: 0", L"1", L"14", L"1",
                                                     L"NULL"}));
    // Length 10001 passes the row check and fails at the database, whose limit is 10000; length 0
    // above was stopped earlier with -7.
    EXPECT_EQ(journal[3][1], L"-32766");
    EXPECT_NE(journal[3][2].find(L"Длина нестандартного километра должна быть в пределах от 1 до 10000"),
              std::wstring::npos);
    // A bad id names neither way nor rowstamp.
    EXPECT_EQ(journal[4], (std::vector<std::wstring>{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 7k1", L"0", L"15",
                                                     L"1", L"NULL"}));
    EXPECT_EQ(Kilometres(), (VRows{{L"12", L"1", L"1200", L"1199", L"1", L"0"}}));
}

TEST_F(NonStandardKmStepTest, AnUpdateReplacesAChangedKilometreAndDeletesWithoutReadingIt)
{
    Import({Kilometre(L"1", L"12", L"1199", L"1200"), Kilometre(L"2", L"13", L"950", L"951")});
    // The KM of "x" would be refused if it were read. A withdrawal goes by the id alone, so it
    // must succeed all the same.
    VVektonPackageRow withdrawn = VektonChangedRow(Kilometre(L"2", L"x", L"950", L"951"), L"1");
    const VVektonPackageRow changed = VektonChangedRow(Kilometre(L"1", L"12", L"1099", L"1100"), L"0");
    // Applied twice: one kilometre, not a refusal of its twin.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The old kilometre 12 has to be deleted before the new one is inserted, because a number
        // may occur just once within a way. The second pass repeats this against the row the first
        // pass stored.
        const VVektonStepResult result = Import({changed, withdrawn});
        EXPECT_TRUE(result.updateMode);
        EXPECT_EQ(result.refused, 0u);
        EXPECT_EQ(Kilometres(), (VRows{{L"12", L"1", L"1100", L"1099", L"1", L"0"}}));
    }
    // The journal holds information rows alone, so neither the replacement nor the repeated
    // withdrawal left a warning or an error.
    for (const std::vector<std::wstring>& row : Journal())
        EXPECT_EQ(row[0], L"I") << row[2];
}

TEST_F(NonStandardKmStepTest, AStepBrokenOffLeavesTheTriggerOn)
{
    // A road the database lacks ends the run after the step has kept the trigger from firing.
    VVektonPackageRow row = Kilometre(L"1", L"12", L"1199", L"1200");
    // The first element is SITEID; no road 99 exists in the database.
    row.front().second = L"99";
    builder.Write({"KM", {row}});
    EXPECT_THROW(ImportKm(context, journalTransaction), VSimpleException);
    // The exception leaves the transaction open, so the test ends it here before looking at the
    // trigger from outside.
    database->Rollback(*context.transaction);
    EXPECT_EQ(Rows("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'TRG_AFTERINS_NON_STD_KM'"),
              (VRows{{L"0"}}));
    // The context variable went with the transaction: a new one's insert is counted by the trigger.
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 60, 1, 1001, 1000)");
    // A set abs_start proves that the trigger fired for this insert. Its active flag alone would
    // not show that, since the step holds it back by a variable and not by the flag.
    EXPECT_EQ(Rows("select iif(abs_start is null, 0, 1) from tpl_nst_km where km = 60"), (VRows{{L"1"}}));
}

TEST_F(NonStandardKmStepTest, AWayWithoutAPeriodIsToldOnceWithoutTheWay)
{
    VVektonPackageRow first = Kilometre(L"1", L"12", L"1199", L"1200", L"7");
    VVektonPackageRow second = Kilometre(L"2", L"13", L"950", L"951", L"7");
    // Element 1 is UP_NOM. Both rows must name the same unknown way, so that the single -6 below
    // shows the message is not repeated.
    for (VVektonPackageRow* row : {&first, &second})
        (*row)[1].second = L"99999";
    const VVektonStepResult result = Import({first, second});
    EXPECT_EQ(result.imported, 0u);
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Нестандартные километры: полный импорт", L"0", L"NULL", L"NULL", L"NULL"},
                     {L"E", L"-6", L"Не удалось определить период километров пути 7 направления 99999", L"0", L"NULL",
                      L"NULL", L"NULL"},
                     {L"I", L"-1", L"Импортировано нестандартных километров: 0 из 2", L"0", L"NULL", L"NULL", L"NULL"}}));
}
