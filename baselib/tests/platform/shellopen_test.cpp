/*
 * Checks how a command template becomes a program's arguments, and how programs are started,
 * detached or run to their end. The tests start real programs and judge the detached ones by the
 * files they leave in a temporary folder named after the process id. A detached program may still
 * be running when the call returns, so a test waits for a file before it looks at the result. The
 * fallback tests replace PATH through VScopedPath, which decides whether xdg-open can be found.
 */
#include "baselib/platform/shellopen.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

TEST(ShellOpenTest, TemplateBecomesArgumentVector)
{
    const std::wstring path = L"/tmp/a b/\"q\"; rm -rf x $(y).html";
    // Quotes in the template group text and are dropped, so /p"%f" gives one argument with /p
    // directly before the path. Quotes and spaces that come from the path itself neither split nor
    // vanish, and the two spaces before --flag give no empty argument.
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
    // A shell would take this name apart at the space, the semicolon and the quotes; cp finds the
    // source only if the name reaches it whole.
    const fs::path source = dir / "отчёт; $(touch pwned) \"x\".html";
    std::ofstream(source) << "report";
    const fs::path copy = dir / "copy.html";

    OpenWithShell(L"cp \"%f\" \"" + Utf8ToWString(copy.string()) + L"\"", Utf8ToWString(source.string()));
    WaitForFile(copy);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(StartDetachedProcess({"/no/such/program"}));

    // The started program inherits no descriptor of ours beyond the standard three; ours sits
    // far above 3, which the listing program takes for itself.
    const int opened = ::open(source.c_str(), O_RDONLY);
    ASSERT_GE(opened, 0);
    // F_DUPFD gives the lowest free descriptor from 50 up, without the close-on-exec flag, so a
    // started program would inherit it unless the start itself prevents that.
    const int inherited = ::fcntl(opened, F_DUPFD, 50);
    ::close(opened);
    ASSERT_GE(inherited, 50);
    const fs::path listing = dir / "fds.txt";
    const fs::path done = dir / "fds.done";
    // After the script, sh takes the next arguments as $0 and $1, here the listing and the done
    // file. The done file is touched only after ls has ended, so waiting for it means that the
    // listing is complete.
    ASSERT_TRUE(StartDetachedProcess({"/bin/sh", "-c", "ls /proc/self/fd > \"$0\"; touch \"$1\"", listing.string(),
                                      done.string()}));
    WaitForFile(done);
    ::close(inherited);
    std::ifstream fds(listing);
    std::vector<int> descriptors;
    for (int fd; fds >> fd;)
        descriptors.push_back(fd);
    // An empty listing would let the next check pass without proving anything.
    EXPECT_FALSE(descriptors.empty());
    EXPECT_TRUE(std::find(descriptors.begin(), descriptors.end(), inherited) == descriptors.end()) << inherited;
    EXPECT_FALSE(StartDetachedProcess({}));
    fs::remove_all(dir);
}

namespace {

// PATH replaced for the object's life.
class VScopedPath
{
public:
    // getenv gives null for a variable that is not set, and a std::string must not be built from
    // null. The value is copied because setenv may invalidate the pointer.
    explicit VScopedPath(const std::string& value) : old(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        ::setenv("PATH", value.c_str(), 1);
    }
    ~VScopedPath() { ::setenv("PATH", old.c_str(), 1); }
    // A copy would restore PATH a second time at its own end, perhaps over a newer value.
    VScopedPath(const VScopedPath&) = delete;
    VScopedPath& operator=(const VScopedPath&) = delete;

private:
    std::string old;
};

} // namespace

TEST(ShellOpenTest, ATemplateThatCannotStartFallsBackToTheDefaultCommand)
{
    const fs::path dir = fs::temp_directory_path() / ("shellfallback_" + std::to_string(::getpid()));
    fs::create_directories(dir / "bin");
    // The default opener of this test: writes each argument on a line of its own.
    const fs::path opener = dir / "bin" / "xdg-open";
    const fs::path written = dir / "opened.txt";
    // The script writes to a .part file and then renames it, so opened.txt appears only when its
    // content is complete and the wait below cannot end on half a file.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << written.string() << ".part\"\nmv \""
                          << written.string() << ".part\" \"" << written.string() << "\"\n";
    // A file made by ofstream has no execute permission, without which the script could not be
    // started.
    fs::permissions(opener, fs::perms::owner_all);
    const std::string path = (dir / "отчёт 1; \"x\".html").string();
    VLog& log = VLog::Instance();
    const int level = log.GetLevel();
    log.SetLevel(LOG_LEVEL_DEBUG);
    // The log is shared by the whole process, so only the records from this index on belong to
    // this test.
    const std::size_t first = log.GetRecordCount();
    {
        // The test's folder comes first, so its xdg-open is found before an installed one; the
        // system folders stay because the script needs mv.
        const VScopedPath only(dir.string() + "/bin:/bin:/usr/bin");
        OpenWithShell(L"/no/such/viewer \"%f\"", Utf8ToWString(path));
    }
    std::vector<std::wstring> logged;
    for (std::size_t i = first; i < log.GetRecordCount(); ++i)
        logged.push_back(log.GetRecord(i).GetText());
    log.SetLevel(level);
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        L"Не удалось выполнить команду \"/no/such/viewer " + Utf8ToWString(path) +
                            L"\". Попытка открыть отчетную форму командой по умолчанию..."),
              logged.end());
    WaitForFile(written);
    std::ifstream lines(written);
    std::vector<std::string> arguments;
    for (std::string line; std::getline(lines, line);)
        arguments.push_back(line);
    EXPECT_EQ(arguments, std::vector<std::string>{path});
    fs::remove_all(dir);
}

TEST(ShellOpenTest, AFailingDefaultCommandThrowsNamingIt)
{
    // With no programs to be found through PATH, the default command fails after the template's
    // own.
    const VScopedPath nowhere("/nonexistent-folder");
    try
    {
        OpenWithShell(L"/no/such/viewer \"%f\"", L"/tmp/отчёт.html");
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        // rfind from position 0 can match only at the start, so this compares the beginning of the
        // message and leaves open what follows the bracket.
        EXPECT_EQ(std::string(error.what()).rfind("Не удалось выполнить команду по умолчанию. xdg-open /tmp/отчёт.html [", 0), 0u)
            << error.what();
    }
}

// A program run to its end: its exit code, what it wrote to its error output (also past a pipe's
// buffer, which a reader that waited for the end first would never see drained), its arguments
// each as one; a program that cannot be started or that a signal ends gives -1.
TEST(ShellOpenTest, RunsAProgramToItsEndWithItsErrorOutput)
{
    std::string errors = "left from before";
    // printf repeats its format for each argument, which gives "a b|$(c)|". The exact comparison
    // also shows that the earlier text in errors was replaced, not extended.
    EXPECT_EQ(RunProcessToEnd({"/bin/sh", "-c", "printf '%s|' \"$0\" \"$1\" >&2; exit 7", "a b", "$(c)"}, errors), 7);
    EXPECT_EQ(errors, "a b|$(c)|");

    EXPECT_EQ(RunProcessToEnd({"/bin/sh", "-c", "head -c 200000 /dev/zero | tr '\\0' x >&2"}, errors), 0);
    EXPECT_EQ(errors, std::string(200000, 'x'));

    // $$ is the shell's own process id, so the shell ends by a signal and has no exit code to
    // return.
    EXPECT_EQ(RunProcessToEnd({"/bin/sh", "-c", "kill -TERM $$"}, errors), -1);
    EXPECT_EQ(RunProcessToEnd({"/no/such/program"}, errors), -1);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(RunProcessToEnd({}, errors), -1);
}
