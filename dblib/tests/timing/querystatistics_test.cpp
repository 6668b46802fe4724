/*
 * Checks how statement times are collected, kept and written to the log, and that passwords are
 * masked on the way. The statistics are one object for the whole process, so the tests empty the
 * kept list with TakeSlowest or compare with a count or total read beforehand. Log output is
 * checked by taking LogMark before the action and reading only the records written after it.
 */
#include "dblib/timing/querystatistics.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace
{

std::vector<std::wstring> SummaryLines(std::size_t mark)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& text : LogTextsSince(mark))
        lines.push_back(text);
    return lines;
}

} // namespace

TEST(QueryStatisticsTest, SummaryKeepsTheTenSlowestAndTheTotal)
{
    VQueryStatistics& statistics = VQueryStatistics::Instance();
    // This empties the list of earlier tests' statements but doesn't reset the total, hence the
    // totalBefore baseline.
    statistics.TakeSlowest();
    const double totalBefore = statistics.GetTotal();
    // Twelve times from 12 ms down to 1 ms are added, so the last two arrive when ten slower ones
    // are already kept and must not push any out.
    for (int ms = 12; ms >= 1; --ms)
        statistics.Add(ms / 1000.0, "SELECT " + std::to_string(ms));
    EXPECT_EQ(10u, statistics.GetSlowestCount());

    const std::size_t mark = LogMark();
    LogQueryStatistics();
    const std::vector<std::wstring> lines = SummaryLines(mark);
    // Two heading lines, ten statements and the total.
    ASSERT_EQ(13u, lines.size());
    EXPECT_EQ(L"Статистика времени выполнения запросов:", lines[0]);
    EXPECT_EQ(L"10 запросов с наибольшим временем выполнения:", lines[1]);
    // The kept statements are listed from fastest to slowest: i = 0 expects 3 ms and i = 9 expects
    // 12 ms.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ((boost::wformat(L"[0.%03d sec.] SELECT %d") % (i + 3) % (i + 3)).str(), lines[2 + i]);
    // The sum of 1 to 12 is 78 ms, so the total also counts the two statements that aren't listed.
    EXPECT_EQ((boost::wformat(L"Суммарное время выполнения запросов: %0.3f sec.") % (totalBefore + 0.078)).str(),
              lines[12]);

    // A second summary lists only what ran since; the total keeps growing.
    statistics.Add(0.5, "SELECT late");
    const std::size_t second = LogMark();
    LogQueryStatistics();
    const std::vector<std::wstring> again = SummaryLines(second);
    ASSERT_EQ(4u, again.size());
    EXPECT_EQ(L"1 запросов с наибольшим временем выполнения:", again[1]);
    EXPECT_EQ(L"[0.500 sec.] SELECT late", again[2]);
    EXPECT_NEAR(totalBefore + 0.578, statistics.GetTotal(), 1e-9);

    const std::size_t empty = LogMark();
    LogQueryStatistics();
    const std::vector<std::wstring> none = SummaryLines(empty);
    ASSERT_EQ(3u, none.size());
    EXPECT_EQ(L"0 запросов с наибольшим временем выполнения:", none[1]);
}

TEST(QueryStatisticsTest, TimerLogsTheStatementAndItsTime)
{
    const std::size_t countBefore = VQueryStatistics::Instance().GetSlowestCount();
    const std::size_t mark = LogMark();
    {
        // The block ends the timer's life before the log is read, since the elapsed time is known
        // only then.
        VQueryTimer timer("UPDATE T SET A = 1", 0x2a);
    }
    const std::vector<std::wstring> lines = LogTextsSince(mark);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(L"UPDATE T SET A = 1 [0x2a]", lines[0]);
    // The prefix leaves the last digit open, so a run shown as 0.000 to 0.009 seconds passes.
    EXPECT_TRUE(lines[1].starts_with(L"[0.00")) << lines[1];
    // The list grows by one unless it was already full, which depends on the tests that ran
    // before.
    EXPECT_EQ(std::min<std::size_t>(countBefore + 1, VQueryStatistics::MaxKept),
              VQueryStatistics::Instance().GetSlowestCount());
}

TEST(QueryStatisticsTest, PasswordsNeverReachTheLog)
{
    EXPECT_EQ(L"CREATE USER TORV6 PASSWORD '***' GRANT ADMIN ROLE",
              MaskPasswords(L"CREATE USER TORV6 PASSWORD 'QAZW7' GRANT ADMIN ROLE"));
    // A doubled quote belongs to the literal. Stopping at the first one would leave the end of the
    // password visible.
    EXPECT_EQ(L"alter user x password '***'", MaskPasswords(L"alter user x password 'it''s'"));
    // Here the word is itself inside a string, so it is no keyword and nothing is masked.
    EXPECT_EQ(L"SELECT 'PASSWORD' FROM T", MaskPasswords(L"SELECT 'PASSWORD' FROM T"));
    EXPECT_EQ(L"Create User u PassWord '***'", MaskPasswords(L"Create User u PassWord 'x'"));

    const std::size_t mark = LogMark();
    {
        VQueryTimer timer("ALTER USER TORV6 PASSWORD 'QAZW7'", 1);
    }
    VQueryStatistics::Instance().Add(0.0, "ignored");
    const std::size_t summary = LogMark();
    LogQueryStatistics();
    // The first mark covers what the timer logs by itself, the second the summary that lists the
    // kept statements.
    for (std::size_t start : {mark, summary})
        EXPECT_FALSE(LogContains(LogTextsSince(start), L"QAZW7"));
}

// The statements come as UTF-8 and are widened only once kept: the summary shows them whole, their
// passwords masked.
TEST(QueryStatisticsTest, AKeptStatementIsShownWidenedAndMasked)
{
    VQueryStatistics& statistics = VQueryStatistics::Instance();
    statistics.TakeSlowest();
    // Times this long are sure to be kept. The slower one is added first, yet the summary lists it
    // last.
    statistics.Add(2000.0, "SELECT 'Путь №1' FROM T");
    statistics.Add(1000.0, "ALTER USER U PASSWORD 'секрет'");
    const std::size_t mark = LogMark();
    LogQueryStatistics();
    const std::vector<std::wstring> lines = SummaryLines(mark);
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(L"[1000.000 sec.] ALTER USER U PASSWORD '***'", lines[2]);
    EXPECT_EQ(L"[2000.000 sec.] SELECT 'Путь №1' FROM T", lines[3]);
}

TEST(QueryStatisticsTest, StatementsOfSeveralThreadsAreAllCounted)
{
    VQueryStatistics& statistics = VQueryStatistics::Instance();
    const double totalBefore = statistics.GetTotal();
    std::vector<std::thread> threads;
    // Four threads with 500 additions of 0.5 seconds each make the 1000 seconds expected below.
    // The lambda takes t by value because the loop goes on changing it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&statistics, t] {
            for (int i = 0; i < 500; ++i)
                statistics.Add(0.5, "SELECT " + std::to_string(t));
        });
    for (std::thread& thread : threads)
        thread.join();
    // A lost update would miss by half a second.
    EXPECT_NEAR(totalBefore + 1000.0, statistics.GetTotal(), 1e-6);
    EXPECT_EQ(VQueryStatistics::MaxKept, statistics.GetSlowestCount());
    // The half-second entries are removed so that they don't fill the list for a test that runs
    // later in this process.
    statistics.TakeSlowest();
}
