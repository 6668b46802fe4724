/*
 * Runs import steps through RunOnStepThread and checks what it returns: nullopt when the step went
 * through, otherwise the text of the break. Real steps read a package file that WriteHoles must
 * lay down first, and work on two transactions opened by the fixture, one for the data and one for
 * the journal. Small lambdas stand in for steps that throw or never start. Three of the tests also
 * check that the context's running flag is down once the call returns.
 */
#include "keeper/vekton/vektonstepthread.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/core/exception.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektoncontextfixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>

namespace
{

class VektonStepThreadTest : public VVektonContextTest
{
protected:
    VektonStepThreadTest()
    {
        context.startWait = std::chrono::milliseconds(1);
        context.pollPeriod = std::chrono::milliseconds(1);
        database->StartTransaction(*context.transaction);
        database->StartTransaction(journalTransaction);
        context.directionNames = {{"90001", "Направление"}};
    }
    ~VektonStepThreadTest() override
    {
        // Both transactions are dropped, not committed, so rows and journal lines still pending do
        // not outlive the test.
        database->Rollback(journalTransaction);
        database->Rollback(*context.transaction);
    }

    // Hole i lies on km 11 from metre i to i + 1: a count of 3 gives 1-2, 2-3 and 3-4 under NAKLID
    // 1 to 3.
    void WriteHoles(const std::wstring& road, int count)
    {
        VVektonPackageTable table{"NAKL", {}};
        for (int i = 1; i <= count; ++i)
            table.rows.push_back({{"SITEID", road},
                                  {"UP_NOM", L"90001"},
                                  {"PUT_NOM", L"1"},
                                  {"NAKLID", std::to_wstring(i)},
                                  {"TYPE", L"1"},
                                  {"BEGIN_KM", L"11"},
                                  {"BEGIN_M", std::to_wstring(i)},
                                  {"END_KM", L"11"},
                                  {"END_M", std::to_wstring(i + 1)},
                                  {"ROWSTAMP", L"1"}});
        VVektonPackageBuilder(folder.GetPath()).Write(table);
    }

    VIBTransaction journalTransaction;
};

} // namespace

TEST_F(VektonStepThreadTest, TheStepRunsOnItsThreadAndEndsItsFlag)
{
    WriteHoles(L"17", 3);
    VVektonStepResult result;
    const auto failure = RunOnStepThread(
        context, VektonStepBody(context, journalTransaction, VektonStepOf(VVektonEntity::BOLTSLOT), result), {});
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(result.summary, L"диаметров отверстий: 3 из 3");
    EXPECT_FALSE(context.IsRunning());
    EXPECT_EQ(context.GetRows().done, 3u);
}

TEST_F(VektonStepThreadTest, WhatAStepThrowsIsTheBreakAndTheThreadIsJoined)
{
    struct VCase
    {
        std::function<void()> thrower;
        std::wstring reason;
    };
    // An empty second text adds nothing to the reason, a filled one follows after ": ". The thrown
    // int is no std::exception, so it can only end in the general text.
    const VCase cases[] = {
        {[] { throw std::bad_alloc(); }, L"недостаточно памяти"},
        {[] { throw VSimpleException(L"Соединение потеряно", L"", V_SOURCE); }, L"Соединение потеряно"},
        {[] { throw VSimpleException(L"Ошибка базы данных", L"lock conflict", V_SOURCE); },
         L"Ошибка базы данных: lock conflict"},
        {[] { throw std::runtime_error("broken"); }, L"broken"},
        {[] { throw 5; }, L"неизвестная ошибка"},
    };
    for (const VCase& c : cases)
    {
        const auto failure = RunOnStepThread(
            context,
            [&](const std::atomic<bool>&) {
                // The flag has to go up before the throw, or the break would be told as a step
                // that never started. The lambda never lowers it, so the check below shows that
                // RunOnStepThread does.
                context.SetRunning(true);
                c.thrower();
            },
            {});
        EXPECT_EQ(failure, c.reason);
        EXPECT_FALSE(context.IsRunning());
    }
}

TEST_F(VektonStepThreadTest, AStepThatNeverStartsIsABreak)
{
    const auto failure = RunOnStepThread(context, [](const std::atomic<bool>&) {}, {});
    EXPECT_EQ(failure, L"шаг импорта не начал работу");
    EXPECT_FALSE(context.IsRunning());
}

TEST_F(VektonStepThreadTest, AFileOfAnotherRoadIsABreakOfTheStep)
{
    WriteHoles(L"99", 1);
    VVektonStepResult result;
    const auto failure = RunOnStepThread(
        context, VektonStepBody(context, journalTransaction, VektonStepOf(VVektonEntity::BOLTSLOT), result), {});
    EXPECT_EQ(failure, L"В БД ТОРВ-6 отсутствуют дорога с номером 99");
    EXPECT_EQ(RowsOf(*database, *context.transaction, "select count(*) from apr_boltslot where bpd_id = 1"),
              (std::vector<std::vector<std::wstring>>{{L"0"}}));
}
