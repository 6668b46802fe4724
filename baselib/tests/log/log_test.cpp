#include "baselib/log/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string bom = "\xEF\xBB\xBF";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

VTime FixedTime()
{
    VTime t;
    t.year = 2024;
    t.month = 1;
    t.day = 5;
    t.hour = 10;
    t.minute = 7;
    t.second = 30;
    t.millisecond = 45;
    return t;
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("log_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::pair<std::wstring, bool>> Shown(const VLog& log)
    {
        std::vector<std::pair<std::wstring, bool>> result;
        for (std::size_t i = 0; i < log.GetRecordCount(); ++i)
            result.emplace_back(log.GetRecord(i).GetText(), log.GetRecord(i).IsContinuation());
        return result;
    }

    fs::path folder;
};

} // namespace

TEST(LogLineTest, Format)
{
    struct Case
    {
        int level;
        bool continuation;
        std::wstring text;
        std::string line;
    };
    const Case cases[] = {
        {3, false, L"Начало работы", "2024-01-05 10:07:30.045 [  3| info]  Начало работы"},
        {3, true, L"...", "2024-01-05 10:07:30.045 [  3| info>  ..."},
        {1, false, L"x", "2024-01-05 10:07:30.045 [  1|error]  x"},
        {2, false, L"x", "2024-01-05 10:07:30.045 [  2| warn]  x"},
        {4, false, L"x", "2024-01-05 10:07:30.045 [  4|debug]  x"},
        {0, false, L"x", "2024-01-05 10:07:30.045 [  0|     ]  x"},
        {5, true, L"x", "2024-01-05 10:07:30.045 [  5|     >  x"},
        {-12, false, L"x", "2024-01-05 10:07:30.045 [-12|     ]  x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogLine(VLogRecord(c.text, c.level, FixedTime(), c.continuation)), c.line);

    EXPECT_EQ(GetLevelName(1), L"error");
    EXPECT_EQ(GetLevelName(4), L"debug");
    EXPECT_EQ(GetLevelName(5), L"");
}

TEST(LogLineTest, NarrowTextIsUtf8AndStampedNow)
{
    const VTime before = VTime::CurrentTime();
    const VLogRecord record(std::string("\xD0\x9E\xD0\xBA"), 2);
    EXPECT_EQ(record.GetText(), L"Ок");
    EXPECT_EQ(record.GetLevel(), 2);
    EXPECT_FALSE(record.IsContinuation());
    EXPECT_FALSE(record.GetTime() < before);
}

TEST_F(LogTest, MultiLineMessages)
{
    struct Case
    {
        std::wstring message;
        std::vector<std::pair<std::wstring, bool>> lines;
    };
    const Case cases[] = {
        {L"a\n\nb", {{L"a", false}, {L"b", true}}},
        {L"\nfirst\nsecond\n", {{L"first", false}, {L"second", true}}},
        {L"", {}},
        {L"\n\n", {}},
        {L"one\r\ntwo\r\n", {{L"one", false}, {L"two", true}}},
    };
    for (const Case& c : cases)
    {
        VLog log;
        log.Write(VLogRecord(c.message, 3));
        EXPECT_EQ(Shown(log), c.lines);
    }
}

TEST_F(LogTest, FileLinesWithBomAndCrLf)
{
    const fs::path path = folder / "admin[20240105.100730.4711].log";
    VLog log;
    log.Open(path.wstring(), 4);
    EXPECT_EQ(ReadBytes(path), bom);
    EXPECT_EQ(log.GetLevel(), 4);

    log.Write(VLogRecord(L"Начало работы\nвторая строка", 3, FixedTime(), false));
    log.Write(VLogRecord(L"", 1, FixedTime(), false));
    log.Write(VLogRecord(L"отладка", 4, FixedTime(), false));
    EXPECT_EQ(ReadBytes(path), bom +
                                   "2024-01-05 10:07:30.045 [  3| info]  Начало работы\r\n"
                                   "2024-01-05 10:07:30.045 [  3| info>  вторая строка\r\n"
                                   "2024-01-05 10:07:30.045 [  4|debug]  отладка\r\n");
}

TEST_F(LogTest, OpenExistingFileAppends)
{
    const fs::path path = folder / "old.log";
    std::ofstream(path, std::ios::binary) << bom << "earlier\r\n";
    VLog log;
    log.Open(path.wstring(), 3);
    log.Write(VLogRecord(L"later", 1, FixedTime(), false));
    EXPECT_EQ(ReadBytes(path), bom + "earlier\r\n2024-01-05 10:07:30.045 [  1|error]  later\r\n");
}

TEST_F(LogTest, RecordsBeforeOpenStayInMemory)
{
    const fs::path path = folder / "late.log";
    VLog log;
    log.Write(VLogRecord(L"early", 3));
    log.Open(path.wstring(), 4);
    log.Write(VLogRecord(L"late", 3, FixedTime(), false));
    EXPECT_EQ(ReadBytes(path), bom + "2024-01-05 10:07:30.045 [  3| info]  late\r\n");
    ASSERT_EQ(log.GetRecordCount(), 2u);
    EXPECT_EQ(log.GetRecord(0).GetText(), L"early");
}

TEST_F(LogTest, UnwritableFileLosesOnlyTheFileLines)
{
    const fs::path path = folder / "missing" / "x.log";
    VLog log;
    log.Open(path.wstring(), 3);
    EXPECT_FALSE(fs::exists(path));
    log.Write(VLogRecord(L"kept", 3));
    EXPECT_EQ(log.GetRecordCount(), 1u);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(LogTest, OpenFailsWhenTheExistenceTestFails)
{
    // A name longer than the file system allows makes the question itself fail.
    const fs::path path = folder / (std::string(300, 'x') + ".log");
    VLog log;
    EXPECT_THROW(log.Open(path.wstring(), 4), fs::filesystem_error);
    EXPECT_EQ(log.GetLevel(), 4);
    EXPECT_EQ(log.GetPath(), path.wstring());
}

TEST_F(LogTest, LevelFiltersShownRecordsOnly)
{
    const fs::path path = folder / "levels.log";
    VLog log;
    EXPECT_EQ(log.GetLevel(), 3);
    log.Open(path.wstring(), 3);
    const std::pair<std::wstring, int> messages[] = {
        {L"info", 3}, {L"debug", 4}, {L"zero", 0}, {L"five", 5}, {L"error", 1}};
    for (const auto& [text, level] : messages)
        log.Write(VLogRecord(text, level));

    auto texts = [&log] {
        std::vector<std::wstring> result;
        for (std::size_t i = 0; i < log.GetRecordCount(); ++i)
            result.push_back(log.GetRecord(i).GetText());
        return result;
    };
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"info", L"zero", L"error"}));
    log.SetLevel(4);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"info", L"debug", L"zero", L"error"}));
    log.SetLevel(1);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"zero", L"error"}));

    // Every record reaches the file whatever the level.
    std::istringstream lines(ReadBytes(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        ++count;
    EXPECT_EQ(count, 5);

    EXPECT_THROW(log.GetRecord(log.GetRecordCount()), std::out_of_range);
}

TEST_F(LogTest, ConcurrentWritersKeepMessagesTogether)
{
    const fs::path path = folder / "threads.log";
    VLog log;
    log.Open(path.wstring(), 4);
    constexpr int threadCount = 8;
    constexpr int messageCount = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&log, t] {
            for (int m = 0; m < messageCount; ++m)
            {
                const std::wstring id = std::to_wstring(t) + L":" + std::to_wstring(m);
                log.Write(VLogRecord(L"head " + id + L"\ntail " + id, 3));
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    ASSERT_EQ(log.GetRecordCount(), std::size_t{2 * threadCount * messageCount});
    for (std::size_t i = 0; i < log.GetRecordCount(); i += 2)
    {
        const VLogRecord head = log.GetRecord(i);
        const VLogRecord tail = log.GetRecord(i + 1);
        ASSERT_FALSE(head.IsContinuation());
        ASSERT_TRUE(tail.IsContinuation());
        ASSERT_EQ(head.GetText().substr(5), tail.GetText().substr(5));
    }

    std::istringstream lines(ReadBytes(path).substr(bom.size()));
    std::string first;
    std::string second;
    std::map<int, int> perThread;
    int pairs = 0;
    while (std::getline(lines, first) && std::getline(lines, second))
    {
        const std::size_t a = first.find("]  head ");
        const std::size_t b = second.find(">  tail ");
        ASSERT_NE(a, std::string::npos) << first;
        ASSERT_NE(b, std::string::npos) << second;
        ASSERT_EQ(first.substr(a + 8), second.substr(b + 8));
        ASSERT_EQ(first.back(), '\r');
        ++perThread[std::stoi(first.substr(a + 8))];
        ++pairs;
    }
    EXPECT_EQ(pairs, threadCount * messageCount);
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(perThread[t], messageCount);
}

TEST(LogStreamTest, WritesOneRecordToTheProcessLog)
{
    VLog& log = VLog::Instance();
    EXPECT_EQ(&log, &VLog::Instance());
    const std::size_t before = log.GetRecordCount();
    {
        VLogStream message(LOG_LEVEL_ERROR);
        message << L"Значение " << 1.5 << " и " << std::string("\xD1\x8F") << L' ' << 42 << L"\nвторая";
        EXPECT_EQ(log.GetRecordCount(), before);
    }
    ASSERT_EQ(log.GetRecordCount(), before + 2);
    EXPECT_EQ(log.GetRecord(before).GetText(), L"Значение 1.50 и я 42");
    EXPECT_EQ(log.GetRecord(before).GetLevel(), LOG_LEVEL_ERROR);
    EXPECT_EQ(log.GetRecord(before + 1).GetText(), L"вторая");
    EXPECT_TRUE(log.GetRecord(before + 1).IsContinuation());
}

TEST(ProcessLogTest, OutlivesObjectsDestroyedAtExit)
{
    // A fresh process, so that the exit handler is registered before the log is first used:
    // such handlers (and destructors of statics built earlier) run after the end of main. The
    // child runs this test again from the start and finds its file through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* variable = "LOG_TEST_EXIT_FILE";
    if (std::getenv(variable) == nullptr)
        setenv(variable, (fs::temp_directory_path() / ("log_exit_" + std::to_string(::getpid()) + ".log")).c_str(), 1);
    const fs::path file = std::getenv(variable);
    EXPECT_EXIT(
        {
            std::atexit([] { VLogStream(LOG_LEVEL_INFO) << L"Сохранение при выходе"; });
            VLog::Instance().Open(file.wstring(), LOG_LEVEL_DEBUG);
            VLogStream(LOG_LEVEL_INFO) << L"Работа";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string text = ReadBytes(file);
    fs::remove(file);
    unsetenv(variable);
    EXPECT_NE(text.find("]  Работа\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("]  Сохранение при выходе\r\n"), std::string::npos) << text;
}

TEST(LogMemoryTest, DeepTracesReachOnlyTheFile)
{
    VLog log;
    log.SetLevel(LOG_LEVEL_DEBUG);
    log.Write(VLogRecord(L"trace", 100));
    log.Write(VLogRecord(L"debug", LOG_LEVEL_DEBUG));
    log.SetLevel(100);
    ASSERT_EQ(log.GetRecordCount(), 1u);
    EXPECT_EQ(log.GetRecord(0).GetText(), L"debug");
    log.Write(VLogRecord(L"kept while the level asks for it", 100));
    EXPECT_EQ(log.GetRecordCount(), 2u);
}
