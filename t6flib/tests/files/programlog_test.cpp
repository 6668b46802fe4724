#include "t6flib/files/programlog.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
    std::ifstream in(file.GetFsPath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_TRUE(std::regex_match(bytes.substr(3), std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                                                             "\\[  4\\|debug\\]  Начало работы\r\n")))
        << bytes;
    fs::remove_all(folder);
}
