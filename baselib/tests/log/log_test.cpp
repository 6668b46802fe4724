/*
 * Exercises the log by writing records and reading them back through the indices held in memory,
 * through the bytes of the log file, and through the process log that streams write to. Tests that
 * need a file work in a folder of their own, made and removed by the fixture. Tests on the process
 * log first take its record count and check indices relative to it, because that log is shared by
 * the whole process. Later tests bound the memory, change the level and run several threads, to
 * pin down which index names which record.
 */
#include "baselib/log/log.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte order mark. A newly created log file starts with it, so comparisons of whole
// files prepend it and line-by-line readers cut it off first.
const std::string bom = "\xEF\xBB\xBF";

// One-digit month, day and minute and a two-digit millisecond make the zero padding visible: the
// stamp must come out as 2024-01-05 10:07:30.045.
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
        // The process id and the test name together keep test processes that run at the same time
        // out of each other's folders.
        folder = fs::temp_directory_path() /
                 ("log_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, since an old file
        // would be appended to. A missing folder is no error here.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Pairs the text of each shown record with its continuation flag. It starts at the first held
    // index, not at 0, because GetRecord throws for records that have dropped out.
    std::vector<std::pair<std::wstring, bool>> Shown(const VLog& log)
    {
        std::vector<std::pair<std::wstring, bool>> result;
        for (std::size_t i = log.GetFirstRecordIndex(); i < log.GetRecordCount(); ++i)
            result.emplace_back(log.GetRecord(i).GetText(), log.GetRecord(i).IsContinuation());
        return result;
    }

    // The texts of the shown records held in memory, oldest first.
    static std::vector<std::wstring> Texts(const VLog& log)
    {
        std::vector<std::wstring> result;
        for (std::size_t i = log.GetFirstRecordIndex(); i < log.GetRecordCount(); ++i)
            result.push_back(log.GetRecord(i).GetText());
        return result;
    }

    // Counts what getline returns, so a last line without a line break would count too. The byte
    // order mark shares the first line and adds none of its own.
    static int CountLines(const fs::path& path)
    {
        std::istringstream lines(ReadBytes(path));
        std::string line;
        int count = 0;
        while (std::getline(lines, line))
            ++count;
        return count;
    }

    fs::path folder;
};

} // namespace

// The level number is right-aligned in three columns and its name in five, so the text starts in
// the same column for the levels tried here. A continuation differs only in having ">" where the
// first line has "]". A level without a name leaves five blanks, and -12 just fills the number's
// columns.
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
    // The record takes its time itself, so the test can only bound it from below by a time read
    // beforehand.
    const VTime before = VTime::CurrentTime();
    const VLogRecord record(std::string("\xD0\x9E\xD0\xBA"), 2);
    EXPECT_EQ(record.GetText(), L"Ок");
    EXPECT_EQ(record.GetLevel(), 2);
    EXPECT_FALSE(record.IsContinuation());
    EXPECT_FALSE(record.GetTime() < before);
}

// A message is split at line breaks and empty lines are dropped. The first line that is left
// becomes the head and the others continuations: "\nfirst\nsecond\n" gives "first" as head
// although a break precedes it. A message of nothing but breaks leaves no record at all.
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
        // A new log for each case, so that Shown lists the lines of this message alone.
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
    // The mark is written by Open itself, before there is any record.
    EXPECT_EQ(ReadBytes(path), bom);
    EXPECT_EQ(log.GetLevel(), 4);

    log.Write(VLogRecord(L"Начало работы\nвторая строка", 3, FixedTime(), false));
    // An empty message adds no line to the file either, not even a bare stamp.
    log.Write(VLogRecord(L"", 1, FixedTime(), false));
    log.Write(VLogRecord(L"отладка", 4, FixedTime(), false));
    // The file is read while the log is still open, so Write must have passed its lines on by the
    // time it returns, not when the log is destroyed.
    EXPECT_EQ(ReadBytes(path), bom +
                                   "2024-01-05 10:07:30.045 [  3| info]  Начало работы\r\n"
                                   "2024-01-05 10:07:30.045 [  3| info>  вторая строка\r\n"
                                   "2024-01-05 10:07:30.045 [  4|debug]  отладка\r\n");
}

TEST_F(LogTest, OpenExistingFileAppends)
{
    const fs::path path = folder / "old.log";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // log opens the same file.
    std::ofstream(path, std::ios::binary) << bom << "earlier\r\n";
    VLog log;
    log.Open(path.wstring(), 3);
    log.Write(VLogRecord(L"later", 1, FixedTime(), false));
    // The earlier bytes stay as they are, and no second byte order mark appears between them and
    // the new line.
    EXPECT_EQ(ReadBytes(path), bom + "earlier\r\n2024-01-05 10:07:30.045 [  1|error]  later\r\n");
}

// Open does not write out what memory already holds: the early record keeps index 0 but is absent
// from the file.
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
    // The parent folder does not exist and Open does not create it. The failure raises nothing,
    // and the log goes on in memory.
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
    // The level and the path are already set when the exception leaves Open. A new log has level
    // 3, so the 4 can only come from this call.
    EXPECT_EQ(log.GetLevel(), 4);
    EXPECT_EQ(log.GetPath(), path.wstring());
}

// A record is shown when its level is not above that of the log, so level 0 passes at each level
// tried. Changing the level lists the records anew: "debug" (4) is hidden at 3, appears at 4 and
// is gone again at 1, while "five" stays hidden throughout.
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

    EXPECT_EQ(Texts(log), (std::vector<std::wstring>{L"info", L"zero", L"error"}));
    log.SetLevel(4);
    EXPECT_EQ(Texts(log), (std::vector<std::wstring>{L"info", L"debug", L"zero", L"error"}));
    log.SetLevel(1);
    EXPECT_EQ(Texts(log), (std::vector<std::wstring>{L"zero", L"error"}));

    // Every record reaches the file whatever the level.
    EXPECT_EQ(CountLines(path), 5);

    // Valid indices end one below the count, so the count itself is already out of range.
    EXPECT_THROW(log.GetRecord(log.GetRecordCount()), std::out_of_range);
}

// Write must add both lines of a message as one step, in memory and in the file. If another thread
// could get in between, a head would be followed by a foreign tail and the pairwise checks would
// fail.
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

    // 2 * 8 * 200 = 3200 records. The loop below starts at index 0, so it also needs the default
    // record limit to be at least that high.
    ASSERT_EQ(log.GetRecordCount(), std::size_t{2 * threadCount * messageCount});
    for (std::size_t i = 0; i < log.GetRecordCount(); i += 2)
    {
        const VLogRecord head = log.GetRecord(i);
        const VLogRecord tail = log.GetRecord(i + 1);
        ASSERT_FALSE(head.IsContinuation());
        ASSERT_TRUE(tail.IsContinuation());
        // "head " and "tail " are both five characters long, so what remains is the thread and
        // message id, which must agree.
        ASSERT_EQ(head.GetText().substr(5), tail.GetText().substr(5));
    }

    std::istringstream lines(ReadBytes(path).substr(bom.size()));
    std::string first;
    std::string second;
    std::map<int, int> perThread;
    int pairs = 0;
    // Takes the file two lines at a time. An odd line at the end would not be counted as a pair.
    while (std::getline(lines, first) && std::getline(lines, second))
    {
        const std::size_t a = first.find("]  head ");
        const std::size_t b = second.find(">  tail ");
        ASSERT_NE(a, std::string::npos) << first;
        ASSERT_NE(b, std::string::npos) << second;
        // "]  head " and ">  tail " are eight bytes each. The rest is the id with its closing
        // "\r", which getline leaves in place.
        ASSERT_EQ(first.substr(a + 8), second.substr(b + 8));
        ASSERT_EQ(first.back(), '\r');
        // stoi stops at the colon, so "3:17" counts for thread 3.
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
    // The process log may already hold records of other tests, so the indices below are relative
    // to this count.
    const std::size_t before = log.GetRecordCount();
    {
        VLogStream message(LOG_LEVEL_ERROR);
        // Mixes the kinds of operand a stream takes: a double comes out with two decimals (1.5 as
        // "1.50"), and the narrow string is read as UTF-8, its two bytes giving one letter.
        message << L"Значение " << 1.5 << " и " << std::string("\xD1\x8F") << L' ' << 42 << L"\nвторая";
        // The stream only collects text so far. The record is written when the stream is destroyed
        // at the end of the block.
        EXPECT_EQ(log.GetRecordCount(), before);
    }
    ASSERT_EQ(log.GetRecordCount(), before + 2);
    EXPECT_EQ(log.GetRecord(before).GetText(), L"Значение 1.50 и я 42");
    EXPECT_EQ(log.GetRecord(before).GetLevel(), LOG_LEVEL_ERROR);
    EXPECT_EQ(log.GetRecord(before + 1).GetText(), L"вторая");
    EXPECT_TRUE(log.GetRecord(before + 1).IsContinuation());
}

// Flush writes the collected text as a record, empties the stream and keeps its level. The next
// text therefore starts a record of its own, without the earlier text in front.
TEST(LogStreamTest, FlushWritesTheTextSoFarAndTheStreamGoesOn)
{
    VLog& log = VLog::Instance();
    const std::size_t before = log.GetRecordCount();
    {
        VLogStream message(LOG_LEVEL_WARN);
        message << L"Файл: " << 2;
        message.Flush();
        ASSERT_EQ(log.GetRecordCount(), before + 1);
        EXPECT_EQ(log.GetRecord(before).GetText(), L"Файл: 2");
        EXPECT_EQ(log.GetRecord(before).GetLevel(), LOG_LEVEL_WARN);
        message << L"Кадров: " << 3.25;
        message.Flush();
        ASSERT_EQ(log.GetRecordCount(), before + 2);
        EXPECT_EQ(log.GetRecord(before + 1).GetText(), L"Кадров: 3.25");
        // Left unflushed, so that the destructor has to write this last piece.
        message << L"Конец";
    }
    ASSERT_EQ(log.GetRecordCount(), before + 3);
    EXPECT_EQ(log.GetRecord(before + 2).GetText(), L"Конец");
    EXPECT_EQ(log.GetRecord(before + 2).GetLevel(), LOG_LEVEL_WARN);
    // A stream flushed last writes nothing more at its end.
    {
        VLogStream message(LOG_LEVEL_INFO);
        message << L"Один";
        message.Flush();
    }
    ASSERT_EQ(log.GetRecordCount(), before + 4);
    EXPECT_EQ(log.GetRecord(before + 3).GetText(), L"Один");
}

TEST(ProcessLogTest, OutlivesObjectsDestroyedAtExit)
{
    // A fresh process, so that the exit handler is registered before the log is first used:
    // such handlers (and destructors of statics built earlier) run after the end of main. The
    // child runs this test again from the start and finds its file through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* variable = "LOG_TEST_EXIT_FILE";
    // The parent finds the variable unset and names the file by its own process id. The child
    // inherits the variable and must not build a name itself: its id differs, and the parent would
    // then look for another file.
    if (std::getenv(variable) == nullptr)
        setenv(variable, (fs::temp_directory_path() / ("log_exit_" + std::to_string(::getpid()) + ".log")).c_str(), 1);
    const fs::path file = std::getenv(variable);
    // The statement runs in the child alone; the parent waits for exit code 0. Exit handlers run
    // in reverse order of registration, so the handler registered first writes its record after
    // anything registered during the log's first use has run. Both lines must still reach the
    // file.
    EXPECT_EXIT(
        {
            std::atexit([] { VLogStream(LOG_LEVEL_INFO) << L"Сохранение при выходе"; });
            VLog::Instance().Open(file.wstring(), LOG_LEVEL_DEBUG);
            VLogStream(LOG_LEVEL_INFO) << L"Работа";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The child has ended by now, so the file also contains what its exit handler wrote.
    const std::string text = ReadBytes(file);
    fs::remove(file);
    unsetenv(variable);
    EXPECT_NE(text.find("]  Работа\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("]  Сохранение при выходе\r\n"), std::string::npos) << text;
}

// Memory takes a record at debug level even while it is hidden, but a deeper one only if the level
// in force asks for it. The first record at 100 is written under debug and is lost to memory, so
// raising the level afterwards cannot bring it back.
TEST(LogMemoryTest, DeepTracesReachOnlyTheFile)
{
    VLog log;
    log.SetLevel(LOG_LEVEL_DEBUG);
    log.Write(VLogRecord(L"trace", 100));
    log.Write(VLogRecord(L"debug", LOG_LEVEL_DEBUG));
    log.SetLevel(100);
    // Compares the number of shown records rather than the count, because a level change may list
    // them under new indices.
    ASSERT_EQ(log.GetRecordCount() - log.GetFirstRecordIndex(), 1u);
    EXPECT_EQ(log.GetRecord(log.GetFirstRecordIndex()).GetText(), L"debug");
    log.Write(VLogRecord(L"kept while the level asks for it", 100));
    EXPECT_EQ(log.GetRecordCount() - log.GetFirstRecordIndex(), 2u);
}

TEST_F(LogTest, KeepsTellsWhetherARecordWouldGoAnywhere)
{
    VLog log;
    log.SetLevel(LOG_LEVEL_INFO);
    EXPECT_TRUE(log.Keeps(LOG_LEVEL_ERROR));
    // Debug is hidden at info but still held, since a later level change can show it.
    EXPECT_TRUE(log.Keeps(LOG_LEVEL_DEBUG));
    EXPECT_FALSE(log.Keeps(100));
    log.SetLevel(100);
    EXPECT_TRUE(log.Keeps(100));
    EXPECT_FALSE(log.Keeps(101));
    log.SetLevel(LOG_LEVEL_INFO);
    // A file takes every record.
    log.Open((folder / "keeps.log").wstring(), LOG_LEVEL_INFO);
    EXPECT_TRUE(log.Keeps(1000));
}

namespace {

// The text of the std::out_of_range that GetRecord throws for the index; empty when it returns.
std::string GetRecordFailure(const VLog& log, std::size_t index)
{
    // GetRecord throws the same type for a dropped index and for one not yet given out, so the
    // callers tell the two apart by the message.
    try
    {
        log.GetRecord(index);
    }
    catch (const std::out_of_range& error)
    {
        return error.what();
    }
    return {};
}

// "r4", "r6", ... for the numbers.
std::vector<std::wstring> Names(std::initializer_list<int> numbers)
{
    std::vector<std::wstring> result;
    for (int n : numbers)
        result.push_back(L"r" + std::to_wstring(n));
    return result;
}

} // namespace

TEST_F(LogTest, FileKeepsEveryLineMemoryTheLatest)
{
    const fs::path path = folder / "bounded.log";
    VLog log;
    EXPECT_EQ(log.GetRecordLimit(), VLog::DEFAULT_RECORD_LIMIT);
    log.SetRecordLimit(5);
    log.Open(path.wstring(), LOG_LEVEL_INFO);
    // Writes the numbers from "from" up to but not including "to", so consecutive calls join
    // without a gap.
    auto write = [&log](int from, int to) {
        for (int i = from; i < to; ++i)
            log.Write(VLogRecord(L"r" + std::to_wstring(i), LOG_LEVEL_INFO));
    };

    write(0, 10);
    // Ten records at a limit of 5 drop indices 0 to 4. The count goes on rising and is the index
    // of the next record, not the number held.
    EXPECT_EQ(log.GetFirstRecordIndex(), 5u);
    EXPECT_EQ(log.GetRecordCount(), 10u);
    EXPECT_EQ(Texts(log), Names({5, 6, 7, 8, 9}));
    EXPECT_NE(GetRecordFailure(log, 4).find("no longer held"), std::string::npos);
    EXPECT_NE(GetRecordFailure(log, 10).find("does not exist"), std::string::npos);

    // An index names the same record for as long as it is held.
    write(10, 14);
    // With 14 written, 9 to 13 are held and r9 is the oldest; one more record pushes it out.
    EXPECT_EQ(log.GetRecord(9).GetText(), L"r9");
    write(14, 15);
    EXPECT_NE(GetRecordFailure(log, 9).find("no longer held"), std::string::npos);
    EXPECT_EQ(Texts(log), Names({10, 11, 12, 13, 14}));

    // A lower limit drops the oldest at once; a limit of 0 is refused.
    log.SetRecordLimit(2);
    EXPECT_EQ(Texts(log), Names({13, 14}));
    EXPECT_THROW(log.SetRecordLimit(0), VException);
    // The refused call must leave the limit of 2 in force.
    EXPECT_EQ(log.GetRecordLimit(), 2u);

    std::istringstream lines(ReadBytes(path).substr(bom.size()));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        // Line n must end in "rn", which proves order and completeness together. Taking the
        // smaller size keeps the subtraction from wrapping when a line is shorter than expected.
        const std::string tail = "]  r" + std::to_string(count++) + "\r";
        ASSERT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
    }
    EXPECT_EQ(count, 15);
}

TEST_F(LogTest, LevelChangeAfterDropsListsTheHeldRecords)
{
    // The limit counts hidden records too, whereas indices go to shown ones only. That is why six
    // held records give just three texts at level 3.
    VLog log;
    log.SetRecordLimit(6);
    // Even numbers at info, odd ones at debug: the pane shows only the even ones at level 3.
    auto write = [&log](int from, int to) {
        for (int i = from; i < to; ++i)
            log.Write(VLogRecord(L"r" + std::to_wstring(i), i % 2 == 0 ? LOG_LEVEL_INFO : LOG_LEVEL_DEBUG));
    };
    write(0, 10);
    // Held: r4..r9; shown ones got the indices 0..4 (r0, r2, r4, r6, r8).
    EXPECT_EQ(log.GetFirstRecordIndex(), 2u);
    EXPECT_EQ(log.GetRecordCount(), 5u);
    EXPECT_EQ(Texts(log), Names({4, 6, 8}));

    // The level in force changes nothing, so marks stay valid.
    log.SetLevel(LOG_LEVEL_INFO);
    EXPECT_EQ(log.GetFirstRecordIndex(), 2u);
    EXPECT_EQ(log.GetRecord(3).GetText(), L"r6");

    // Listed anew under indices never given out before.
    log.SetLevel(LOG_LEVEL_DEBUG);
    // The old list ended before index 5, so the new one starts there and gives r4 to r9 the
    // indices 5 to 10.
    EXPECT_EQ(log.GetFirstRecordIndex(), 5u);
    EXPECT_EQ(Texts(log), Names({4, 5, 6, 7, 8, 9}));
    EXPECT_NE(GetRecordFailure(log, 3).find("no longer held"), std::string::npos);

    write(10, 11);
    // r10 takes index 11 and pushes out r4 at 5, so r5 at index 6 is now the oldest.
    EXPECT_EQ(Texts(log), Names({5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(log.GetRecord(6).GetText(), L"r5");
    log.SetLevel(LOG_LEVEL_INFO);
    EXPECT_EQ(Texts(log), Names({6, 8, 10}));

    // Open changes the level without filtering the held records; a later level change does.
    VLog early;
    early.Write(VLogRecord(L"debug", LOG_LEVEL_DEBUG));
    early.Open((folder / "early.log").wstring(), LOG_LEVEL_DEBUG);
    EXPECT_TRUE(Texts(early).empty());
    // Open has already set this level, yet the call must still list the held record. SetLevel
    // therefore cannot return early merely because the number is unchanged.
    early.SetLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(Texts(early), (std::vector<std::wstring>{L"debug"}));
}

// The limit counts lines, not messages. The first message has five non-empty lines, of which c, d
// and e stay; they remain continuations although their head is gone. Then f and g push out c and
// d. The file gets all 5 + 2 = 7.
TEST_F(LogTest, MultiLineMessagesDropLineByLine)
{
    const fs::path path = folder / "lines.log";
    VLog log;
    log.SetRecordLimit(3);
    log.Open(path.wstring(), LOG_LEVEL_INFO);
    log.Write(VLogRecord(L"a\nb\n\nc\nd\ne", LOG_LEVEL_INFO));
    EXPECT_EQ(Shown(log), (std::vector<std::pair<std::wstring, bool>>{{L"c", true}, {L"d", true}, {L"e", true}}));
    log.Write(VLogRecord(L"f\ng", LOG_LEVEL_INFO));
    EXPECT_EQ(Shown(log), (std::vector<std::pair<std::wstring, bool>>{{L"e", true}, {L"f", false}, {L"g", true}}));
    EXPECT_EQ(CountLines(path), 7);
}

TEST_F(LogTest, ConcurrentWritersAndAReaderByIndex)
{
    const fs::path path = folder / "bounded_threads.log";
    constexpr std::size_t limit = 50;
    constexpr int threadCount = 4;
    constexpr int messageCount = 500;
    VLog log;
    log.SetRecordLimit(limit);
    log.Open(path.wstring(), LOG_LEVEL_INFO);

    std::atomic<bool> done = false;
    // The reader alone touches this map and the fault text until it is joined, so neither needs a
    // lock.
    std::map<std::size_t, std::wstring> seen;
    std::string fault;
    std::thread reader([&] {
        // One more pass after the writers end, so that the reader always reads the last records.
        for (bool last = false; !last && fault.empty();)
        {
            // Read before the pass, not after it: if it is already true, the writers have finished
            // and this pass covers the final records. Read at the end, it could stop the loop with
            // the last records unseen.
            last = done;
            // At no moment are more than limit records held, so the first index, asked after
            // the count, is at least the count less the limit.
            const std::size_t count = log.GetRecordCount();
            const std::size_t first = log.GetFirstRecordIndex();
            // Written as a sum because count - limit would wrap around while fewer than 50 records
            // exist.
            if (first + limit < count)
                fault = "held " + std::to_string(first) + ".." + std::to_string(count);
            for (std::size_t i = first; i < count && fault.empty(); ++i)
            {
                try
                {
                    const std::wstring text = log.GetRecord(i).GetText();
                    // emplace leaves an existing entry alone and returns it, so a second sight of
                    // an index is compared with the text first seen there.
                    const auto [place, added] = seen.emplace(i, text);
                    if (!added && place->second != text)
                        fault = "index " + std::to_string(i) + " named two records";
                }
                catch (const std::out_of_range& error)
                {
                    // Only a record that has dropped out meanwhile may be missing.
                    if (i >= log.GetFirstRecordIndex())
                        fault = error.what();
                }
            }
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < threadCount; ++t)
        writers.emplace_back([&log, t] {
            for (int m = 0; m < messageCount; ++m)
            {
                const std::wstring id = std::to_wstring(t) + L":" + std::to_wstring(m);
                log.Write(VLogRecord(L"head " + id + L"\ntail " + id, LOG_LEVEL_INFO));
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    // Set only after the writers are joined, so a reader that sees true knows that nothing more
    // will be written.
    done = true;
    reader.join();

    constexpr std::size_t total = 2 * threadCount * messageCount;
    EXPECT_EQ(log.GetRecordCount(), total);
    // 2 * 4 * 500 = 4000 records, of which the indices 3950 to 3999 are held.
    EXPECT_EQ(log.GetFirstRecordIndex(), total - limit);
    EXPECT_EQ(fault, "");
    for (std::size_t i = total - limit; i < total; ++i)
    {
        // Earlier indices may have dropped before the reader reached them, but its last pass must
        // have met each of these 50.
        ASSERT_EQ(seen.count(i), 1u) << i;
        EXPECT_EQ(seen.at(i), log.GetRecord(i).GetText()) << i;
    }
    // Every message's lines take neighbouring indices, head first.
    for (const auto& [index, text] : seen)
    {
        // Each message adds exactly two lines, so heads fall on even indices whatever the order of
        // the threads.
        const bool head = index % 2 == 0;
        EXPECT_TRUE(text.starts_with(head ? L"head " : L"tail ")) << index;
        // The tail may have dropped out between the two reads, so it is checked only if it was
        // seen.
        if (head && seen.count(index + 1) != 0)
        {
            EXPECT_EQ(seen.at(index + 1), L"tail " + text.substr(5)) << index;
        }
    }
    EXPECT_EQ(CountLines(path), static_cast<int>(total));
}

// Memory must give back the exact characters, even lone surrogates, values past the last code and
// a nul, which survives in the sample because its length of 12 is passed. The file may differ, as
// it has to be valid UTF-8.
TEST_F(LogTest, HeldTextsReadBackAsWritten)
{
    // Texts with no UTF-8 form among ones with it, through drops from the front, so that each
    // record's text is found after texts of the other kind have gone.
    const std::wstring texts[] = {
        L"Создано новое направление: id = '1001', code ='17001', name ='Москва - Тверь'",
        L"ascii only",
        std::wstring(L"lone \xD800 surrogate"),
        L"\U0001F600 beyond the basic plane",
        std::wstring(L"pair \xD83D\xDE00 as two characters"),
        std::wstring(L"nul \0 inside", 12),
        std::wstring(1, static_cast<wchar_t>(0x110000)) + L" past the last code",
        std::wstring(1, static_cast<wchar_t>(-1)),
        L"x",
    };
    const fs::path path = folder / "texts.log";
    VLog log;
    log.SetRecordLimit(4);
    log.Open(path.wstring(), LOG_LEVEL_INFO);
    std::vector<std::wstring> written;
    // The middle round writes at debug while the log stands at info, so its records are held
    // hidden and must come back intact when the level is raised.
    for (int round = 0; round < 3; ++round)
        for (const std::wstring& text : texts)
        {
            log.Write(VLogRecord(text, round == 1 ? LOG_LEVEL_DEBUG : LOG_LEVEL_INFO, FixedTime(), false));
            written.push_back(text);
            const std::size_t held = std::min<std::size_t>(written.size(), 4);
            // Raised so that the comparison covers each held record, hidden ones too. The level
            // goes back to info before the next write.
            log.SetLevel(LOG_LEVEL_DEBUG);
            ASSERT_EQ(Texts(log), std::vector<std::wstring>(written.end() - held, written.end())) << written.size();
            const VLogRecord last = log.GetRecord(log.GetRecordCount() - 1);
            EXPECT_EQ(last.GetLevel(), round == 1 ? LOG_LEVEL_DEBUG : LOG_LEVEL_INFO);
            EXPECT_EQ(last.GetTime().millisecond, 45);
            log.SetLevel(LOG_LEVEL_INFO);
        }

    // The file has every line in UTF-8 as before: a pair joined, a character with no form replaced.
    const std::string lines = ReadBytes(path);
    EXPECT_NE(lines.find("]  pair \xF0\x9F\x98\x80 as two characters\r\n"), std::string::npos);
    EXPECT_NE(lines.find("]  lone \xEF\xBF\xBD surrogate\r\n"), std::string::npos);
    // Nine texts in three rounds give 27 lines; neither the limit of 4 nor the level takes any
    // away.
    EXPECT_EQ(CountLines(path), 27);
}
