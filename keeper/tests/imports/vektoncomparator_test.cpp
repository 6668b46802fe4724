/*
 * Runs registered comparisons on the comparator's worker threads and checks the XML document and
 * the failures they leave. Most cases fix the thread count, register functions under ids, start a
 * chosen set and wait for the end before reading any result. A function reports its progress
 * through references to the fields of its worker's slot: atomic counters and a finished flag, plus
 * a stage and a status guarded by a lock. Recording() builds such functions from a list of
 * findings, and the last case reads the slots and the document while four workers are still
 * writing.
 */
#include "keeper/imports/vektoncomparator.h"

#include "keeper/tests/imports/comparatorthreads.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <locale>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A length of std::nullopt is allowed and appears in the document as an empty attribute.
VKmSide Side(std::int16_t km, std::int16_t start, std::int16_t end, std::optional<std::int16_t> length)
{
    return {km, start, end, length};
}

// A comparison of the test: goes through its stages, counts its rows and records its findings.
VComparisonFunction Recording(std::vector<VComparisonFinding> findings, std::atomic<int>* calls = nullptr)
{
    // The findings are copied into the function, because it runs on a worker and may outlive the
    // caller's list. The calls counter is only pointed to and must live until the run has ended.
    return [findings, calls](VVEKTON_Comparator& comparator, std::atomic<std::int32_t>& done,
                             std::atomic<std::int32_t>& total, std::atomic<bool>& finished, std::int32_t& stage,
                             std::mutex& lock, std::wstring& status) {
        if (calls)
            ++*calls;
        {
            // The stage and the status are plain variables that another thread may be reading, so
            // they change only under the slot's lock. The counters are atomic and need none.
            std::lock_guard<std::mutex> guard(lock);
            stage = 1;
            status = L"Подготовка к сравнению";
        }
        // Set before the first row is counted, so that a reader has something to measure done
        // against.
        total = static_cast<std::int32_t>(findings.size());
        {
            std::lock_guard<std::mutex> guard(lock);
            stage = 2;
        }
        for (const VComparisonFinding& finding : findings)
        {
            // Several workers may be here at once, so AddResult has to stand concurrent calls.
            comparator.AddResult(finding);
            ++done;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            stage = 3;
        }
        // Comes last, after the findings are handed over, because the flag is read as the end of
        // this comparison.
        finished = true;
    };
}

class VektonComparatorTest : public ::testing::Test
{
protected:
    VektonComparatorTest() : database(VAprinfoTestDatabase::Get().Connect()) {}

    std::shared_ptr<VIBDatabase> database;
};

// The number of slots is the smaller of the threads less one and the chosen entities, but at least
// one. So 8 threads with 10 entities give 7, with 3 entities 3, and 2 threads with 3 entities give
// 1. A thread count of 0, which the standard library uses for "unknown", and an empty choice give
// one slot as well.
TEST_F(VektonComparatorTest, WorkersAreTheHardwareThreadsLessOneForAtMostEveryEntity)
{
    struct VCase
    {
        unsigned threads;
        int entities;
        std::size_t slots;
    };
    const VCase cases[] = {{1, 1, 1}, {2, 1, 1}, {8, 1, 1}, {8, 3, 3}, {2, 3, 1}, {8, 10, 7}, {0, 2, 1}, {4, 0, 1}};
    for (const VCase& c : cases)
    {
        // Has to be in place before Start(), which works out the number of workers.
        VThreadCount count(c.threads);
        // The functions registered here do not read the package, so the folder need not exist.
        VVEKTON_Comparator comparator(*database, L"/nonexistent");
        std::set<std::int32_t> chosen;
        for (int id = 0; id < c.entities; ++id)
        {
            comparator.Register(id, L"Сущность " + std::to_wstring(id), Recording({}));
            chosen.insert(id);
        }
        EXPECT_EQ(comparator.Start(chosen), c.slots) << c.threads << " threads, " << c.entities << " entities";
        EXPECT_EQ(comparator.GetSlotCount(), c.slots);
        EXPECT_TRUE(WaitFinished(comparator));
        // Without findings the result is an empty text, not a document with an empty list.
        EXPECT_EQ(comparator.GetResultXml(), "");
        EXPECT_TRUE(comparator.GetFailures().empty());
    }
}

TEST_F(VektonComparatorTest, NotFinishedWhileAComparisonRuns)
{
    VThreadCount count(4);
    VVEKTON_Comparator comparator(*database, L"/nonexistent");
    std::promise<void> release;
    // A comparison is kept as a copyable function object; a shared_future can be captured by copy,
    // while a plain future cannot.
    std::shared_future<void> released = release.get_future().share();
    comparator.Register(0, L"Нестандартные километры",
                        [released](VVEKTON_Comparator&, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                                   std::atomic<bool>& finished, std::int32_t&, std::mutex&, std::wstring&) {
                            released.wait();
                            finished = true;
                        });
    ASSERT_EQ(comparator.Start({0}), 1u);
    EXPECT_FALSE(comparator.IsFinished());
    // Gives the worker time to start and to reach its wait, so the second check meets a running
    // comparison and not just one that has yet to begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(comparator.IsFinished());
    // The worker waits until this call; without it the run could not end.
    release.set_value();
    EXPECT_TRUE(WaitFinished(comparator));
}

// Two threads leave one worker for three entities, which it has to take one after another. The
// separate counters show that none is skipped or compared twice.
TEST_F(VektonComparatorTest, EveryChosenEntityIsComparedOnFewerWorkers)
{
    VThreadCount count(2);
    VVEKTON_Comparator comparator(*database, L"/nonexistent");
    std::atomic<int> calls[3]{};
    for (int id = 0; id < 3; ++id)
        comparator.Register(id, L"Сущность",
                            Recording({{L"90001", std::to_wstring(id + 1), Side(static_cast<std::int16_t>(id), 0, 1000, 1000),
                                        std::nullopt}},
                                      &calls[id]));
    ASSERT_EQ(comparator.Start({0, 1, 2}), 1u);
    ASSERT_TRUE(WaitFinished(comparator));
    for (const auto& c : calls)
        EXPECT_EQ(c.load(), 1);
    const std::string result = comparator.GetResultXml();
    // Each entity reports a way of its own, so its finding can be recognised in the common
    // document.
    for (const char* way : {"napr=\"90001-1\"", "napr=\"90001-2\"", "napr=\"90001-3\""})
        EXPECT_NE(result.find(way), std::string::npos) << way;
    std::lock_guard<std::mutex> guard(comparator.GetSlot(0).lock);
    // The slot still shows the entity compared last. Its done is 1 and not 3, so the counter
    // starts anew for each entity.
    EXPECT_EQ(comparator.GetSlot(0).stage, 3);
    EXPECT_EQ(comparator.GetSlot(0).done.load(), 1);
}

// Ways are sorted as texts, which puts 90001-10 before 90001-2, and a Cyrillic code after the
// digits. Kilometres of one way are gathered under one element even when they were reported apart,
// as 7 and 8 are here.
TEST_F(VektonComparatorTest, TheResultDocumentListsTheWaysAsTexts)
{
    VThreadCount count(4);
    VVEKTON_Comparator comparator(*database, L"/nonexistent");
    // A finding's first side fills the t_ attributes and its second the v_ ones. The km attribute
    // comes from the side that is present and, when both are, from the first: sides 8 and 9 give
    // km="8".
    comparator.Register(0, L"Нестандартные километры",
                        Recording({
                            {L"90001", L"2", std::nullopt, Side(7, 0, 1100, 1100)},
                            {L"90001", L"10", Side(5, 0, 1000, 1000), std::nullopt},
                            {L"90001", L"2", Side(8, 0, 990, std::nullopt), Side(9, 0, 1000, 1000)},
                            {L"90001", L"Б", Side(3, 0, 1000, 1000), std::nullopt},
                        }));
    ASSERT_EQ(comparator.Start({0}), 1u);
    ASSERT_TRUE(WaitFinished(comparator));
    EXPECT_EQ(comparator.GetResultXml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<result>\n"
              "  <kms>\n"
              "    <napr napr=\"90001-10\">\n"
              "      <km km=\"5\" t_start_m=\"0\" t_end_m=\"1000\" t_len=\"1000\" v_start_m=\"\" v_end_m=\"\" v_len=\"\"/>\n"
              "    </napr>\n"
              "    <napr napr=\"90001-2\">\n"
              "      <km km=\"7\" t_start_m=\"\" t_end_m=\"\" t_len=\"\" v_start_m=\"0\" v_end_m=\"1100\" v_len=\"1100\"/>\n"
              "      <km km=\"8\" t_start_m=\"0\" t_end_m=\"990\" t_len=\"\" v_start_m=\"0\" v_end_m=\"1000\" v_len=\"1000\"/>\n"
              "    </napr>\n"
              // A way code beyond ASCII as its UTF-8 characters, not a character reference.
              "    <napr napr=\"90001-\xD0\x91\">\n"
              "      <km km=\"3\" t_start_m=\"0\" t_end_m=\"1000\" t_len=\"1000\" v_start_m=\"\" v_end_m=\"\" v_len=\"\"/>\n"
              "    </napr>\n"
              "  </kms>\n"
              "</result>\n");
}

// A finding needs at least one side to have a kilometre to show. The refusal is an exception with
// a general message and the reason in its details, and nothing of the finding reaches the result.
TEST_F(VektonComparatorTest, AFindingWithoutSidesIsRefused)
{
    VVEKTON_Comparator comparator(*database, L"/nonexistent");
    try
    {
        comparator.AddResult({L"90001", L"1", std::nullopt, std::nullopt});
        ADD_FAILURE();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Сравнение БПД: оба километра не могут быть пустыми!");
    }
    EXPECT_EQ(comparator.GetResultXml(), "");
}

// An exception in one comparison must not take the worker down: it is caught and kept as a failure
// under the entity's name, and the same single worker goes on to the next entity.
TEST_F(VektonComparatorTest, AFailedComparisonEndsAndIsNamed)
{
    VThreadCount count(2);
    VVEKTON_Comparator comparator(*database, L"/nonexistent");
    comparator.Register(0, L"Падающая",
                        [](VVEKTON_Comparator&, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                           std::atomic<bool>&, std::int32_t&, std::mutex&, std::wstring&) {
                            // Thrown before the function could set finished, so the comparator has
                            // to set the flag itself; otherwise the wait below would not succeed.
                            throw std::runtime_error("нет файла");
                        });
    comparator.Register(1, L"Вторая", Recording({{L"90001", L"1", Side(3, 0, 1000, 1000), std::nullopt}}));
    // 5 is chosen but not registered.
    ASSERT_EQ(comparator.Start({0, 1, 5}), 1u);
    ASSERT_TRUE(WaitFinished(comparator));
    EXPECT_TRUE(comparator.GetSlot(0).finished);
    // A failure is named after the registered entity or, where nothing was registered, after the
    // bare id.
    EXPECT_EQ(comparator.GetFailures(),
              (std::vector<std::wstring>{L"Падающая: нет файла", L"5: сравнение не зарегистрировано"}));
    // The finding of the second entity is kept beside the failure of the first.
    EXPECT_NE(comparator.GetResultXml().find("km=\"3\""), std::string::npos);
}

// The comparison opens its own connection and passes back the user and the connection number it
// sees. The user has to be the application's account, and the number must differ from that of the
// fixture's connection.
TEST_F(VektonComparatorTest, WorkersAttachOnTheirOwnWithTheProductsLogin)
{
    VThreadCount count(2);
    VVEKTON_Comparator comparator(*database, L"/package");
    EXPECT_EQ(comparator.GetPackageFolder(), L"/package");
    std::promise<std::vector<std::wstring>> seen;
    comparator.Register(0, L"Соединение",
                        [&seen](VVEKTON_Comparator& self, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                                std::atomic<bool>& finished, std::int32_t&, std::mutex&, std::wstring&) {
                            const std::shared_ptr<VIBDatabase> own = self.ConnectWorker();
                            VIBTransaction reading;
                            own->StartTransaction(reading);
                            VIBDataHandlerParameter rows;
                            own->ExecuteQuery(reading, "select current_user, current_connection from rdb$database",
                                              rows);
                            // The values are taken as texts while the transaction is open and
                            // handed to the test's thread, where they are checked.
                            seen.set_value({rows.GetValue(0, 0).ToString(std::locale::classic()),
                                            rows.GetValue(0, 1).ToString(std::locale::classic())});
                            own->Rollback(reading);
                            finished = true;
                        });
    std::future<std::vector<std::wstring>> answered = seen.get_future();
    comparator.Start({0});
    ASSERT_TRUE(WaitFinished(comparator));
    // Checked first, so that a failed connection shows up with its own text and not merely as a
    // missing answer.
    ASSERT_EQ(comparator.GetFailures(), std::vector<std::wstring>());
    // A comparison that failed early would leave the promise unset, and get() would then block for
    // good; the zero wait turns that into a failed check.
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const std::vector<std::wstring> answer = answered.get();

    VIBTransaction reading;
    database->StartTransaction(reading);
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(reading, "select current_connection from rdb$database", rows);
    database->Rollback(reading);
    std::wstring user(DatabaseAccounts().applicationUser.begin(), DatabaseAccounts().applicationUser.end());
    EXPECT_EQ(answer.at(0), user);
    EXPECT_NE(answer.at(1), rows.GetValue(0, 0).ToString(std::locale::classic()));
}

// Run under ThreadSanitizer: the dialog's reads beside four workers writing.
TEST_F(VektonComparatorTest, FourEntitiesOnFourWorkersBesideTheWaitingDialog)
{
    // Five threads less one give each of the four entities its own worker.
    VThreadCount count(5);
    VVEKTON_Comparator comparator(*database, L"/nonexistent");
    for (int id = 0; id < 4; ++id)
    {
        std::vector<VComparisonFinding> findings;
        for (std::int16_t km = 1; km <= 50; ++km)
            findings.push_back({L"90001", std::to_wstring(id), Side(km, 0, 1000, 1000), Side(km, 0, 1001, 1001)});
        comparator.Register(id, L"Сущность", Recording(findings));
    }
    ASSERT_EQ(comparator.Start({0, 1, 2, 3}), 4u);
    std::size_t polls = 0;
    while (!comparator.IsFinished())
    {
        for (std::size_t i = 0; i < comparator.GetSlotCount(); ++i)
        {
            VComparisonSlot& slot = comparator.GetSlot(i);
            // The counter is atomic and can be read without the lock, while the stage below may be
            // read only under it.
            const std::int32_t done = slot.done;
            EXPECT_LE(done, 50);
            std::lock_guard<std::mutex> guard(slot.lock);
            EXPECT_LE(slot.stage, 3);
        }
        // Called for its overlap with the workers' AddResult; the partial document is dropped.
        comparator.GetResultXml();
        ++polls;
    }
    // At least one look must have fallen within the run, or the concurrent reads were never tried.
    EXPECT_GT(polls, 0u);
    const std::string result = comparator.GetResultXml();
    std::size_t kms = 0;
    // The space after the name keeps the enclosing kms element out of the count.
    for (std::size_t at = result.find("<km "); at != std::string::npos; at = result.find("<km ", at + 1))
        ++kms;
    // Four entities with 50 kilometres each; a finding lost between two threads would lower the
    // sum.
    EXPECT_EQ(kms, 200u);
}

} // namespace
