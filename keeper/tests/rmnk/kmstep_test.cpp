/*
 * Non-standard kilometres from a KM table are imported in a step and checked for what is stored,
 * what is journalled and what happens to the trigger that fills abs_start. The step leaves the
 * start empty for its own rows, and UpdateNstKmAbsStart fills it later, before the commit.
 * Meanwhile the trigger has to stay active for other attachments, also when the step fails or is
 * stopped. Rows reads inside the open transaction, CommittedRows only what has been committed, and
 * the tests use the difference.
 */
#include "keeper/rmnk/rmnkkmstep.h"

#include "baselib/core/exception.h"
#include "dblib/functions/nonstandardkm.h"
#include "keeper/imports/importperiods.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

class RmnkKmStepTest : public VRmnkStepTest
{
protected:
    // The numbers are passed as text so that a test can hand in a malformed one such as "abc".
    static VRow Kilometre(const std::string& km, const std::string& beginM, const std::string& endM,
                          const std::string& way = "2")
    {
        return {{"up_nom", "90001"}, {"put_nom", way}, {"km", km}, {"begin_m", beginM}, {"end_m", endM}};
    }

    // The state of the kilometres' trigger as another attachment sees it.
    std::wstring TriggerInactive()
    {
        // The value 0 means active. A missing trigger makes at(0) throw and does not pass for an
        // active one.
        return CommittedRows("select rdb$trigger_inactive from rdb$triggers "
                             "where rdb$trigger_name = 'TRG_AFTERINS_NON_STD_KM'")
            .at(0)
            .at(0);
    }

    // The period of way 2 that the step opened.
    std::string NewPeriod()
    {
        // Way 2 is adm_way_id 1002. Without a period for it at(0) throws, so this is called only
        // after the step has stored something.
        return WStringToUtf8(Rows("select id from tpl_nst_km_period where adm_way_id = 1002").at(0).at(0));
    }

    // The imported kilometres of way 2 with their cached start.
    VRows Imported(bool committed = false)
    {
        // The tests take the cached start by its position, 4, so the order of the columns matters.
        const std::string sql = "select k.km, k.start_m, k.end_m, k.len, k.abs_start from tpl_nst_km k "
                                "join tpl_nst_km_period p on p.id = k.tpl_nst_km_period_id "
                                "where p.adm_way_id = 1002 order by k.km";
        return committed ? CommittedRows(sql) : Rows(sql);
    }
};

} // namespace

TEST_F(RmnkKmStepTest, KilometresAreInsertedOrJournalledInTheirOwnWords)
{
    // One row for each outcome: km 20 is stored, km 21 has an unreadable start, km 22 runs from 5
    // to 5 and has no length, and km 23 starts at 0, which the database refuses.
    WriteTable("KM", {Kilometre("20", "1", "1001"), Kilometre("21", "abc", "900"), Kilometre("22", "5", "5"),
                      Kilometre("23", "0", "1000")});

    const VRmnkStepResult result = RMNK_ImportKm(context, counters);

    EXPECT_EQ(result.summary, L"нестандартных километров: 1 из 4");
    // Refused rows count as done too, so the progress reaches the end of the table.
    EXPECT_EQ(counters.done.load(), 4u);
    const std::string period = NewPeriod();
    // The lower bound on the id leaves out the kilometres that were in the database before the
    // step.
    EXPECT_EQ(Rows("select tpl_nst_km_period_id, km, start_m, end_m, len from tpl_nst_km where id >= " +
                   std::to_string(FIRST_NEW_ID)),
              (VRows{{Utf8ToWString(period), L"20", L"1", L"1001", L"NULL"}}));
    const VRows journalled = Journal();
    // Three refused rows in the order of the table, then the closing summary.
    ASSERT_EQ(journalled.size(), 4u);
    EXPECT_EQ(journalled[0], (std::vector<std::wstring>{L"E", L"-7", L"Ошибочный начальный метр: abc", L"1002", L""}));
    EXPECT_EQ(journalled[1],
              (std::vector<std::wstring>{L"W", L"-7", L"Несуществующий километр 22 не загружен: длина 0 не допускается схемой БД",
                                         L"1002", L""}));
    // A refused kilometre names its direction alone: no way id, but its kilometre and start.
    EXPECT_EQ(journalled[2][1], L"-32766");
    EXPECT_NE(journalled[2][2].find(L"Начальный метр нестандартного километра не должен быть меньше единицы"),
              std::wstring::npos)
        << WStringToUtf8(journalled[2][2]);
    EXPECT_EQ(journalled[2][3], L"NULL");
    // The journal keeps the refused statement with its values filled in, so the row can be
    // recognised without its way.
    EXPECT_EQ(journalled[2][4], L"insert into TPL_NST_KM (tpl_nst_km_period_id, km, start_m, end_m, len) values (" +
                                    Utf8ToWString(period) + L", 23, 0, 1000, NULL)");
    EXPECT_EQ(CommittedRows("select km, m from srv_report where code_bug = -32766"), (VRows{{L"23", L"0"}}));
    EXPECT_EQ(journalled[3][2], L"Импортировано нестандартных километров: 1 из 4");
}

TEST_F(RmnkKmStepTest, TheTriggerStaysOnForOthersAndTheRunFillsTheStartsItLeft)
{
    WriteTable("KM", {Kilometre("20", "1", "1001"), Kilometre("21", "1", "901"), Kilometre("22", "1", "1101")});
    // The rows' period is asked for after the step has set the import's transaction apart.
    std::vector<std::wstring> duringStep;
    // The original handler is copied before it is replaced. The new one calls the copy; going
    // through context.periodProcessing would make it call itself.
    const VRmnkPeriodProcessing processing = context.periodProcessing;
    context.periodProcessing = [&, processing](VSrvReporter& reporter, const std::wstring& direction,
                                               const std::wstring& way, const std::string& table, VIBTransaction& in,
                                               std::wstring& id) {
        duringStep.push_back(TriggerInactive());
        return processing(reporter, direction, way, table, in, id);
    };
    EXPECT_EQ(RMNK_ImportKm(context, counters).inserted, 3u);
    // A single entry for three rows: the period of a way is asked for once and then reused.
    EXPECT_EQ(duringStep, (std::vector<std::wstring>{L"0"}));

    // While the package is open: switched on for every attachment, firing for another's kilometre.
    EXPECT_EQ(TriggerInactive(), L"0");
    {
        // A second attachment plays another user who edits while the import's transaction is still
        // open.
        const std::shared_ptr<VIBDatabase> other = copy.Connect();
        VIBTransaction editing;
        other->StartTransaction(editing);
        other->ExecuteImmediate(editing, "insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m) "
                                         "values (1001, 60, 1, 1001)");
        VIBDataHandlerParameter start;
        other->ExecuteQuery(editing, "select abs_start from tpl_nst_km where tpl_nst_km_period_id = 1001 and km = 60",
                            start);
        ASSERT_EQ(start.GetRowCount(), 1u);
        EXPECT_FALSE(start.GetValue(0, 0).IsNull());
        // The other user's kilometre must not stay, as km 60 served only to see the trigger fire.
        other->Rollback(editing);
    }
    // The import's own rows still have no start here, which shows that the trigger passed them by.
    for (const std::vector<std::wstring>& row : Imported())
        EXPECT_EQ(row.at(4), L"NULL") << WStringToUtf8(row.at(0));

    // The starts are filled in the import's transaction before it commits, so others never see the
    // kilometres without them.
    UpdateNstKmAbsStart(database, transaction);
    database->Commit(transaction);
    EXPECT_EQ(TriggerInactive(), L"0");
    const VRows imported = Imported(true);
    ASSERT_EQ(imported.size(), 3u);

    // The same kilometres inserted one by one, the trigger filling each.
    database->StartTransaction(transaction);
    const std::string period = NewPeriod();
    // The imported rows are removed first, so the same three kilometres can be inserted again
    // under the same period.
    Run("delete from tpl_nst_km where tpl_nst_km_period_id = " + period);
    for (const char* values : {"20, 1, 1001", "21, 1, 901", "22, 1, 1101"})
        Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m) values (" + period + ", " + values +
            ")");
    const VRows oneByOne = Imported();
    ASSERT_EQ(oneByOne.size(), 3u);
    // Both lists are ordered by kilometre, so equal positions hold the same one.
    for (std::size_t k = 0; k < imported.size(); ++k)
    {
        // Checked apart from the comparison below, because two missing starts would also be equal.
        EXPECT_NE(imported[k].at(4), L"NULL");
        EXPECT_EQ(imported[k], oneByOne[k]);
    }
}

TEST_F(RmnkKmStepTest, ABrokenOrCancelledStepLeavesTheTriggerOn)
{
    VRmnkPackageTable parts;
    // One row to a part spreads the two kilometres over more than one part, and the break makes
    // the step throw while reading them.
    parts.partRows = 1;
    parts.fault = VRmnkPartBreak::CUT_SHORT;
    WriteTable("KM", {Kilometre("20", "1", "1001"), Kilometre("21", "1", "901")}, parts);
    EXPECT_THROW(RMNK_ImportKm(context, counters), VSimpleException);
    // Looked at twice: while the failed import's transaction is still open, and after its
    // rollback.
    EXPECT_EQ(TriggerInactive(), L"0");
    database->Rollback(transaction);
    EXPECT_EQ(TriggerInactive(), L"0");

    database->StartTransaction(transaction);
    // The table is written again without the break, so only the stop flag can end the step now.
    WriteTable("KM", {Kilometre("20", "1", "1001")});
    context.stop = true;
    VRmnkStepCounters cancelled;
    // A stop shows as another exception type than a damaged package does.
    EXPECT_THROW(RMNK_ImportKm(context, cancelled), VUserException);
    EXPECT_EQ(TriggerInactive(), L"0");
}

TEST_F(RmnkKmStepTest, OnlyTheImportsTransactionPassesTheTriggerBy)
{
    // Without the import's setting the trigger fills the start, with it it leaves it.
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m) values (1001, 60, 1, 1001)");
    // The setting is made between two inserts of one transaction, so the two kilometres differ in
    // nothing else that matters to the trigger.
    SuspendNstKmTrigger(database, transaction);
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m) values (1001, 61, 1, 1001)");
    EXPECT_EQ(Rows("select km, iif(abs_start is null, 1, 0) from tpl_nst_km where tpl_nst_km_period_id = 1001 and km >= 60 "
                   "order by km"),
              (VRows{{L"60", L"0"}, {L"61", L"1"}}));
}
