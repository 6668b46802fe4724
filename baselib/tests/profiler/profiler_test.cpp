/*
 * Checks a scope that reports a start line and, when it ends, its wall time, and a shared profiler
 * that sums times by label until a report. The sinks passed in collect or count the lines, so
 * their order and text can be compared. Scope times are tested against bounds because a sleep may
 * last longer than asked; the profiler gets fixed durations, so its text is compared exactly.
 */
#include "baselib/profiler/profiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>
#include <vector>

TEST(ProfileScopeTest, ReportsStartAndWallTime)
{
    std::vector<std::string> lines;
    {
        VProfileScope scope("Формирование ведомости: km", [&lines](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Замер времени: Формирование ведомости: km");
        // Sleeping uses no processor time: a processor-time clock would report about 0 here.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    ASSERT_EQ(lines.size(), 2u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[1], match, std::regex("Выполнено за ([0-9.]+) с"))) << lines[1];
    const double seconds = std::stod(match[1].str());
    EXPECT_GE(seconds, 0.12);
    EXPECT_LT(seconds, 5.0);
    // An unrounded time such as 0.120345 would take eight characters.
    EXPECT_LE(match[1].str().size(), 7u); // whole milliseconds, default stream notation
}

TEST(ProfileScopeTest, StartLineIsNotMeasured)
{
    std::vector<std::string> lines;
    std::chrono::steady_clock::duration slept{};
    const auto start = std::chrono::steady_clock::now();
    {
        VProfileScope scope("slow sink", [&](const std::string& line) {
            // Only the first call, the start line, finds the vector empty and pauses.
            if (lines.empty())
            {
                const auto before = std::chrono::steady_clock::now();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // The pause is measured, since the sleep may last well over 100 milliseconds.
                slept = std::chrono::steady_clock::now() - before;
            }
            lines.push_back(line);
        });
    }
    const std::chrono::duration<double> whole = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(lines.size(), 2u);
    const double seconds = std::stod(lines[1].substr(std::string("Выполнено за ").size()));
    // The scope's time leaves out the sink's pause however long the machine keeps the thread
    // waiting; the report is in whole milliseconds.
    EXPECT_LE(seconds, (whole - slept).count() + 0.001) << lines[1];
}

TEST(ProfileScopeTest, EmptySinkRefusesTheScope)
{
    // The start line is written during construction, so an empty sink is called, and fails, at
    // once.
    EXPECT_THROW(VProfileScope("x", VProfileSink()), std::bad_function_call);
    // A sink that fails on the end line does not escape the destructor.
    int calls = 0;
    // A destructor is noexcept by default, so an exception leaving it would end the whole test
    // program.
    EXPECT_NO_THROW({
        VProfileScope scope("x", [&calls](const std::string&) {
            if (++calls == 2)
                throw std::runtime_error("sink down");
        });
    });
    EXPECT_EQ(calls, 2);
}

TEST(ProfilerTest, Report)
{
    VProfiler& profiler = VProfiler::Instance();
    EXPECT_EQ(&profiler, &VProfiler::Instance());
    int calls = 0;
    profiler.Report([&calls](const std::string&) { ++calls; });
    // Without entries not even the heading is written. The profiler is shared, so this holds only
    // while nothing has been added to it before.
    EXPECT_EQ(calls, 0);

    profiler.Add("decode", std::chrono::milliseconds(1500));
    profiler.Add("decode", std::chrono::milliseconds(500));
    profiler.Add("detect", std::chrono::microseconds(125000));
    std::vector<std::string> lines;
    profiler.Report([&lines](const std::string& line) { lines.push_back(line); });
    // The two decode times add up to 1500 + 500 = 2000 milliseconds, shown as 2.
    EXPECT_EQ(lines, (std::vector<std::string>{"Сводка замеров времени:", "Метка: decode", "Вызовов: 2, время: 2 с",
                                               "Метка: detect", "Вызовов: 1, время: 0.125 с"}));
}
