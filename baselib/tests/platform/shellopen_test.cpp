#include "baselib/platform/shellopen.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

TEST(ShellOpenTest, TemplateBecomesArgumentVector)
{
    const std::wstring path = L"/tmp/a b/\"q\"; rm -rf x $(y).html";
    const auto args = BuildCommandArguments(L"winword /p\"%f\" \"%f\"  --flag", path);
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "winword");
    EXPECT_EQ(args[1], "/p/tmp/a b/\"q\"; rm -rf x $(y).html");
    EXPECT_EQ(args[2], "/tmp/a b/\"q\"; rm -rf x $(y).html");
    EXPECT_EQ(args[3], "--flag");
    EXPECT_TRUE(BuildCommandArguments(L"", path).empty());
    EXPECT_EQ(BuildCommandArguments(L"viewer", path), std::vector<std::string>{"viewer"});
}

TEST(ShellOpenTest, StartsProgramWithPathAsOneArgument)
{
    const fs::path dir = fs::temp_directory_path() / ("shellopen_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "отчёт; $(touch pwned) \"x\".html";
    std::ofstream(source) << "report";
    const fs::path copy = dir / "copy.html";

    OpenWithShell(L"cp \"%f\" \"" + Utf8ToWString(copy.string()) + L"\"", Utf8ToWString(source.string()));
    for (int i = 0; i < 200 && !fs::exists(copy); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(StartDetachedProcess({"/no/such/program"}));

    // The started program inherits no descriptor of ours beyond the standard three; ours sits
    // far above 3, which the listing program takes for itself.
    const int opened = ::open(source.c_str(), O_RDONLY);
    ASSERT_GE(opened, 0);
    const int inherited = ::fcntl(opened, F_DUPFD, 50);
    ::close(opened);
    ASSERT_GE(inherited, 50);
    const fs::path listing = dir / "fds.txt";
    const fs::path done = dir / "fds.done";
    ASSERT_TRUE(StartDetachedProcess({"/bin/sh", "-c", "ls /proc/self/fd > \"$0\"; touch \"$1\"", listing.string(),
                                      done.string()}));
    for (int i = 0; i < 200 && !fs::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(inherited);
    std::ifstream fds(listing);
    std::vector<int> descriptors;
    for (int fd; fds >> fd;)
        descriptors.push_back(fd);
    EXPECT_FALSE(descriptors.empty());
    EXPECT_TRUE(std::find(descriptors.begin(), descriptors.end(), inherited) == descriptors.end()) << inherited;
    EXPECT_FALSE(StartDetachedProcess({}));
    fs::remove_all(dir);
}
