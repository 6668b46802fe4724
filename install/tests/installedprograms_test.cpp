#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "keeper/tests/app/keeperprogramtest.h"
#include "live/tests/app/liveprogramtest.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files below a folder by their paths inside it.
std::set<std::string> FilesBelow(const fs::path& folder)
{
    std::set<std::string> files;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, missing))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(folder).string());
    return files;
}

using namespace std::chrono_literals;

const fs::path SAMPLE_INM = "2026_10_13_way1.inm";

// What the installed sample maker says when it made the whole sample, as every program's first
// start makes it.
std::string WholeSampleSaid(const fs::path& sample)
{
    return "Пример создан в " + sample.string() +
           ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
           "Файл INM для имитации поездки: " + (sample / SAMPLE_INM).string() + "\n";
}

const std::string MAKING_SAID = "Создание примера: база данных и поездки (около полуминуты)…\n";

// The rows of the sample's repair project that the report forms program reports on.
std::int64_t RepairProjects(const fs::path& sample)
{
    VIBDatabase database;
    database.Connect("", (sample / "sample.fdb").string().c_str(), "SYSDBA", "", true);
    std::int64_t count = 0;
    {
        VTransactionGuard transaction(database);
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction.Get(),
                              "select count(*) from repair_project p inner join repair_estim e on "
                              "e.repair_project_id = p.id where p.enu_repair_type_id = 5 and "
                              "p.start_date = '2026-10-20' and p.end_date = '2026-11-05'",
                              rows);
        count = rows.GetValue(0, 0).GetInt64();
        transaction.Commit();
    }
    database.Disconnect();
    return count;
}

class InstalledProgramsTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the programs' windows need an X display: run the tests under xvfb-run";
    }

    // "cmake --install" of the build into the folder's "prefix".
    fs::path Install() const
    {
        const fs::path prefix = folder / "prefix";
        RunProgram({"cmake", "--install", SLEDIX_BINARY_DIR, "--prefix", prefix.string()}, 300s);
        return prefix;
    }

    // Starts the installed program over the home from a working folder elsewhere, with the build
    // tree named nowhere, before the command `before` (empty, or "setpriv" with an account);
    // waits until it connected to the database (the home's sample unless named), ends it by SIGTERM (exit code 0) and gives
    // what it said.
    std::string StartOnSample(const fs::path& prefix, const std::string& program, const fs::path& home,
                              const std::vector<std::string>& before = {},
                              const std::vector<std::string>& environment = {}, fs::path database = {}) const
    {
        if (database.empty())
            database = home / "Sledix3" / "sample" / "sample.fdb";
        const fs::path work = folder / "work";
        fs::create_directories(work);
        std::vector<std::string> command = before;
        command.insert(command.end(), {"env", "-C", work.string(), (prefix / "bin" / ("sledix-" + program)).string()});
        std::vector<std::string> variables = {"HOME=" + home.string(), "SLEDIX_SAMPLE_PROGRAM="};
        variables.insert(variables.end(), environment.begin(), environment.end());
        const fs::path logFolder = home / "Sledix3" / "log";
        // The program's earlier logs go first, so that the one left is this run's.
        std::error_code none;
        for (const fs::directory_entry& log : fs::directory_iterator(logFolder, none))
            if (log.path().filename().string().rfind(program + "[", 0) == 0)
                fs::remove(log.path());
        std::future<std::string> run = std::async(std::launch::async, [&] {
            return RunProgram(command, 3 * PROGRAM_BUSY_LIMIT, variables);
        });
        const std::string connected = "Соединение с БД: " + database.string() + "(";
        EXPECT_TRUE(WaitForProgramLogText(logFolder, program, connected, run, 2 * PROGRAM_BUSY_LIMIT)) << connected;
        const pid_t pid = ProgramLogPid(logFolder, program);
        EXPECT_GT(pid, 0);
        if (pid > 0)
            EXPECT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_EQ(run.wait_for(PROGRAM_BUSY_LIMIT), std::future_status::ready);
        return run.get();
    }
};

} // namespace

// "cmake --install" into a prefix puts the commands of the project's own names in bin and every
// shipped file in share/sledix. Each installed command, started over a fresh home from a working
// folder elsewhere, with the build tree named nowhere (nor the run command's sample maker), takes
// its files from share/sledix (its log names the folder, and the report forms program the shipped
// form it lists beside the user's copy), makes the sample with the installed
// sample maker, whole whichever program comes first (said on its output), opens its main window on it
// (its log names the sample's database) and ends with exit code 0 on SIGTERM.
TEST_F(InstalledProgramsTest, EachInstalledProgramStartsOnTheSampleWithTheInstalledFiles)
{
    const fs::path prefix = Install();

    std::set<std::string> commands;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix / "bin"))
        commands.insert(entry.path().filename().string());
    EXPECT_EQ(commands, (std::set<std::string>{"sledix-admin", "sledix-keeper", "sledix-live", "sledix-report",
                                               "sledix-sample"}));
    const fs::path share = prefix / "share" / "sledix";
    const std::set<std::string> installed = FilesBelow(share);
    std::set<std::string> expected = FilesBelow(fs::path(SLEDIX_SOURCE_DIR) / "share");
    expected.insert({"sql/create.sql", "sql/insert.sql", "xsl/vekton_comparison.xsl", "vekton_roads.txt", "admin.png",
                     "report.png", "live.png", "keeper.png"});
    for (const std::string& file : expected)
        EXPECT_EQ(installed.count(file), 1u) << file;
    EXPECT_EQ(installed.count("template/oversteps.xml"), 1u);
    EXPECT_EQ(installed.count("graphics/geometry.xml"), 1u);

    const fs::path work = folder / "work";
    fs::create_directories(work);
    struct Case
    {
        const char* program;
        std::string window;
        // A shipped form that the program lists at its start, given a copy in the user's folder:
        // the program then names the shipped file it left out for the user's.
        std::string listedForm;
    };
    const Case cases[] = {
        {"admin", "^Следикс ", ""},
        {"report", "^(Построение отчетных форм|Отчетные формы )", "template/oversteps.xml"},
        {"live", LIVE_MAIN_WINDOW, ""},
        {"keeper", KEEPER_MAIN_WINDOW, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        const fs::path home = folder / (std::string("home_") + c.program);
        if (std::string(c.program) == "live")
            WriteLiveTestSettings(home / "Sledix3" / "config");
        if (!c.listedForm.empty())
        {
            fs::create_directories(home / "Sledix3" / "template");
            fs::copy_file(share / c.listedForm, home / "Sledix3" / c.listedForm);
        }
        const fs::path command = prefix / "bin" / (std::string("sledix-") + c.program);
        const std::vector<std::string> environment = {"HOME=" + home.string(), "SLEDIX_SAMPLE_PROGRAM="};
        std::future<std::string> run = std::async(std::launch::async, [&] {
            return RunProgram({"env", "-C", work.string(), command.string()}, 3 * PROGRAM_BUSY_LIMIT, environment);
        });
        const fs::path logFolder = home / "Sledix3" / "log";
        const fs::path sample = home / "Sledix3" / "sample";
        const std::string connected = "Соединение с БД: " + (sample / "sample.fdb").string() + "(";
        ASSERT_TRUE(WaitForProgramLogText(logFolder, c.program, connected, run, 2 * PROGRAM_BUSY_LIMIT)) << connected;
        FindProgramWindow(c.window, PROGRAM_BUSY_LIMIT);
        if (!c.listedForm.empty())
        {
            const std::string shipped = "поставляемая не загружена (" + (share / c.listedForm).string() + ")";
            EXPECT_TRUE(WaitForProgramLogText(logFolder, c.program, shipped, run, PROGRAM_BUSY_LIMIT)) << shipped;
        }
        EXPECT_TRUE(ProgramLogHolds(logFolder, c.program, "Папка файлов программы: " + share.string() + "/"));
        const pid_t pid = ProgramLogPid(logFolder, c.program);
        ASSERT_GT(pid, 0);
        const std::string said = MAKING_SAID + WholeSampleSaid(sample);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(run.wait_for(PROGRAM_BUSY_LIMIT), std::future_status::ready);
        EXPECT_EQ(run.get(), said);
        const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
        EXPECT_EQ(::ReadBytes(home / "Sledix3" / "config" / ".databases"),
                  "Database=" + entry + "\nDatabase1=" + entry + "\n");
        EXPECT_TRUE(ProgramLogHolds(logFolder, c.program, "Получен сигнал завершения " + std::to_string(SIGTERM)));
    }
    // The programs wrote nothing into their working folder.
    EXPECT_TRUE(fs::is_empty(work));
}

// A fresh home where the evaluation program starts first: its sample holds the other programs'
// parts as well. The on-board program then finds the sample listed, makes nothing and opens on
// it beside the ride's INM file (the frames of the sample's first trip); the report forms program
// opens on it with the repair project to report on.
TEST_F(InstalledProgramsTest, TheFirstProgramMakesTheWholeSampleThatTheOthersThenUse)
{
    const fs::path prefix = Install();
    const fs::path home = folder / "home";
    const fs::path sample = home / "Sledix3" / "sample";
    WriteLiveTestSettings(home / "Sledix3" / "config");
    EXPECT_EQ(StartOnSample(prefix, "admin", home), MAKING_SAID + WholeSampleSaid(sample));
    const fs::path inm = sample / SAMPLE_INM;
    ASSERT_TRUE(fs::is_regular_file(inm));
    const std::uintmax_t size = fs::file_size(inm);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(size % 512, 0u);

    EXPECT_EQ(StartOnSample(prefix, "live", home), "");
    EXPECT_EQ(StartOnSample(prefix, "report", home), "");
    EXPECT_EQ(fs::file_size(inm), size);
    EXPECT_EQ(RepairProjects(sample), 1);
}

namespace {

// The version of version.cpp as the update check names it: "<version>.<build number>".
std::string SourceVersion()
{
    std::ifstream file(fs::path(SLEDIX_SOURCE_DIR) / "baselib" / "core" / "version.cpp");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch version;
    std::smatch build;
    if (!std::regex_search(text, version, std::regex("PROGRAM_VERSION = \"([0-9.]+)\"")) ||
        !std::regex_search(text, build, std::regex("BUILD_NUMBER = ([0-9]+);")))
        return "?";
    return version[1].str() + "." + build[1].str();
}

} // namespace

// Without a display each installed command answers "--help" with its usage in Russian and
// "--version" with its version, exit code 0; an argument it does not take gives the usage on its
// error output and exit code 2. Nothing of the user's is made.
TEST_F(InstalledProgramsTest, EachInstalledCommandAnswersHelpAndVersionWithoutADisplay)
{
    const fs::path prefix = Install();
    const fs::path home = folder / "home";
    const std::vector<std::string> environment = {"HOME=" + home.string()};
    for (const std::string program : {"admin", "report", "live", "keeper"})
    {
        SCOPED_TRACE(program);
        const std::string command = "sledix-" + program;
        const std::vector<std::string> bare = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                               (prefix / "bin" / command).string()};
        auto with = [&bare](const std::string& argument) {
            std::vector<std::string> line = bare;
            line.push_back(argument);
            return line;
        };
        const std::string help = RunProgram(with("--help"), 30s, environment);
        EXPECT_EQ(help.rfind("Использование: " + command + " [--help | --version]\n", 0), 0u) << help;
        EXPECT_NE(help.find("~/Sledix3/sample"), std::string::npos) << help;
        EXPECT_EQ(RunProgram(with("--version"), 30s, environment), command + " " + SourceVersion() + "\n");
        try
        {
            RunProgram(with("--bogus"), 30s, environment);
            ADD_FAILURE() << "--bogus was taken";
        }
        catch (const std::runtime_error& refused)
        {
            const std::string text = refused.what();
            EXPECT_NE(text.find("exit code 2"), std::string::npos) << text;
            EXPECT_NE(text.find(command + ": неизвестный аргумент «--bogus»"), std::string::npos) << text;
            EXPECT_NE(text.find("Использование: " + command), std::string::npos) << text;
        }
    }
    EXPECT_FALSE(fs::exists(home));
}

namespace {

// An account that the machine's user and group lists do not name.
bool Unnamed(uid_t id)
{
    return ::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr;
}

// "setpriv" running a command as the account, its own group and the further group (none: -1).
std::vector<std::string> AsAccount(uid_t account, gid_t group)
{
    const std::string id = std::to_string(account);
    std::vector<std::string> line = {"setpriv", "--reuid=" + id, "--regid=" + id};
    line.push_back(group == static_cast<gid_t>(-1) ? std::string("--clear-groups") : "--groups=" + std::to_string(group));
    return line;
}

} // namespace

// An office workstation: the package's entry (usr/lib/tmpfiles.d/sledix.conf, here made by
// systemd-tmpfiles in a root folder of the test's own, whose group file names the group) makes
// the lock folder that the accounts of group sledix share. A first account of the group makes
// its sample with the engine; a second one, with a fresh home, then starts the installed
// evaluation program, which makes and opens its own sample beside the first account's lock
// files, and then opens a database of the office that the first account made; an account
// outside the group is told which folder stops it and what to do, not only the
// engine's words.
TEST_F(InstalledProgramsTest, EveryAccountOfTheGroupOpensItsOwnAndSharedDatabasesThroughOneLockFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the other accounts need root to start the programs as them";
    const uid_t first = 61871, second = 61872, outsider = 61873;
    const gid_t group = 61870;
    for (const uid_t id : {first, second, outsider, static_cast<uid_t>(group)})
        if (!Unnamed(id))
            GTEST_SKIP() << "the machine names the account or group " << id;
    const fs::path prefix = Install();
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);

    const fs::path system = folder / "system";
    fs::create_directories(system / "etc");
    std::ofstream(system / "etc" / "passwd") << "root:x:0:0:root:/root:/bin/sh\n";
    std::ofstream(system / "etc" / "group") << "root:x:0:\nsledix:x:" << group << ":\n";
    RunProgram({"systemd-tmpfiles", "--root=" + system.string(), "--create",
                (prefix / "lib" / "tmpfiles.d" / "sledix.conf").string()},
               60s);
    const fs::path lock = system / "run" / "sledix";
    struct stat made{};
    ASSERT_EQ(::stat(lock.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 02770u);
    EXPECT_EQ(made.st_gid, group);

    const auto homeOf = [&](uid_t account) {
        const fs::path home = folder / ("home_" + std::to_string(account));
        fs::create_directories(home);
        EXPECT_EQ(::chown(home.c_str(), account, account), 0);
        return home;
    };
    const std::string locks = "FIREBIRD_LOCK=" + lock.string();
    const fs::path sampleMaker = prefix / "bin" / "sledix-sample";
    const fs::path firstHome = homeOf(first);
    std::vector<std::string> making = AsAccount(first, group);
    making.insert(making.end(), {sampleMaker.string(), "--repair", "--inm"});
    EXPECT_EQ(RunProgram(making, 3 * PROGRAM_BUSY_LIMIT, {"HOME=" + firstHome.string(), locks}),
              WholeSampleSaid(firstHome / "Sledix3" / "sample"));
    bool firstAccountsFile = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(lock))
    {
        struct stat file{};
        ASSERT_EQ(::stat(entry.path().c_str(), &file), 0);
        firstAccountsFile = firstAccountsFile || file.st_uid == first;
        EXPECT_EQ(file.st_gid, group) << entry.path();
    }
    EXPECT_TRUE(firstAccountsFile) << "the first account left no lock file";

    const fs::path secondHome = homeOf(second);
    std::vector<std::string> display;
    if (const char* authority = std::getenv("XAUTHORITY"); authority && *authority)
    {
        const fs::path copy = secondHome / ".Xauthority";
        fs::copy_file(authority, copy);
        EXPECT_EQ(::chown(copy.c_str(), second, second), 0);
        display.push_back("XAUTHORITY=" + copy.string());
    }
    display.push_back(locks);
    EXPECT_EQ(StartOnSample(prefix, "admin", secondHome, AsAccount(second, group), display),
              MAKING_SAID + WholeSampleSaid(secondHome / "Sledix3" / "sample"));
    EXPECT_EQ(RepairProjects(secondHome / "Sledix3" / "sample"), 1);

    // A database of the office that both accounts use, in a folder of the group with the setgid
    // bit: the first account makes it, the second one's program opens it from its list.
    const fs::path office = folder / "office";
    fs::create_directories(office);
    ASSERT_EQ(::chown(office.c_str(), 0, group), 0);
    ASSERT_EQ(::chmod(office.c_str(), 02770), 0);
    const fs::path shared = office / "Sledix3" / "sample";
    EXPECT_EQ(RunProgram(making, 3 * PROGRAM_BUSY_LIMIT, {"HOME=" + office.string(), locks}), WholeSampleSaid(shared));
    const fs::path list = secondHome / "Sledix3" / "config" / ".databases";
    const std::string entry = "Офис;;" + (shared / "sample.fdb").string() + ";" + (shared / "trips").string();
    ::WriteBytes(list, "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(StartOnSample(prefix, "admin", secondHome, AsAccount(second, group), display, shared / "sample.fdb"), "");

    const fs::path outsiderHome = homeOf(outsider);
    std::vector<std::string> refused = AsAccount(outsider, static_cast<gid_t>(-1));
    refused.push_back(sampleMaker.string());
    try
    {
        RunProgram(refused, PROGRAM_BUSY_LIMIT, {"HOME=" + outsiderHome.string(), locks});
        ADD_FAILURE() << "an account outside the group made a sample";
    }
    catch (const std::runtime_error& failure)
    {
        const std::string text = failure.what();
        EXPECT_NE(text.find("Нет доступа к папке блокировок Firebird. " + lock.string() +
                            ": нет права записи в папку. Все программы, открывающие одну базу данных, хранят свои "
                            "блокировки в одной папке."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("в группу sledix (sudo adduser"), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(outsiderHome / "Sledix3" / "sample"));
}
