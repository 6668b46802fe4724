/*
 * Checks how OpenProgramLog names, sets up and opens a log, on real files in the temp directory.
 * One test matches the file name and the bytes of one record against patterns. The other sets the
 * environment variable that gives the record limit, first to a number and then to a word that is
 * refused. Each test makes its own folder, with the process id in its name, and removes it at the
 * end.
 */
#include "t6flib/files/programlog.h"

#include "baselib/core/exception.h"
#include "baselib/settings/logrecordlimit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;

TEST(ProgramLogTest, OpensADatedFileInTheLogFolder)
{
    const fs::path folder = fs::temp_directory_path() / ("programlog_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    VLog log;
    const std::wstring path = OpenProgramLog(log, VFileName(FromFsPath(folder) + L"/"), L"admin");
    EXPECT_EQ(log.GetLevel(), LOG_LEVEL_DEBUG);
    EXPECT_EQ(log.GetPath(), path);
    const VFileName file(path);
    EXPECT_EQ(file.GetFolder(), FromFsPath(folder) + L"/");
    EXPECT_TRUE(std::regex_match(file.GetName(),
                                 std::wregex(L"admin\\[\\d{8}\\.\\d{6}\\." + std::to_wstring(::getpid()) + L"\\]\\.log")));

    log.Write(VLogRecord(L"Начало работы", LOG_LEVEL_DEBUG));
    // The log is still open here, so the record must be in the file once Write returns. Binary
    // mode keeps the byte order mark and the \r\n visible to the checks below.
    std::ifstream in(file.GetFsPath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_TRUE(std::regex_match(bytes.substr(3), std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                                                             "\\[  4\\|debug\\]  Начало работы\r\n")))
        << bytes;
    fs::remove_all(folder);
}

TEST(ProgramLogTest, TakesTheRecordLimitFromTheEnvironment)
{
    const fs::path folder = fs::temp_directory_path() / ("programlog_limit_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    ASSERT_EQ(setenv(LOG_RECORD_LIMIT_VARIABLE, "3", 1), 0);
    VLog log;
    OpenProgramLog(log, VFileName(FromFsPath(folder) + L"/"), L"report");
    EXPECT_EQ(log.GetRecordLimit(), 3u);

    // A bad setting stops the start before a file is made.
    ASSERT_EQ(setenv(LOG_RECORD_LIMIT_VARIABLE, "many", 1), 0);
    VLog refused;
    EXPECT_THROW(OpenProgramLog(refused, VFileName(FromFsPath(folder) + L"/"), L"keeper"), VException);
    EXPECT_EQ(refused.GetPath(), L"");
    // The one file is the "report" log from above; a second would mean that the refused call had
    // made its file before reading the limit.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // The environment belongs to the whole process, so a value left behind would reach tests that
    // run later.
    unsetenv(LOG_RECORD_LIMIT_VARIABLE);
    fs::remove_all(folder);
}
