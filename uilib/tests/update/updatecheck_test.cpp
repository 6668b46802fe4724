/*
 * Tests the update from the first check to the start of the installer, against a local HTTP server
 * and a scratch updates folder. The fixture replaces the update hooks, so questions are recorded
 * and answered from a prepared list instead of being shown. A typical test sets the server's
 * answers and the user's answers, calls the check or the download, then looks at the questions,
 * the log records and the files left in the folder. Some steps run on threads of their own; there
 * the test waits for a visible trace before it compares anything.
 */
#include "uilib/update/updatecheck.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "uilib/tests/fixtures/httptestserver.h"
#include "uilib/tests/fixtures/peertestsettings.h"
#include "uilib/update/checkedversion.h"
#include "uilib/update/download.h"
#include "uilib/update/updatehooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The path the check has to ask for. The log lines for a file that was not found repeat it in
// full.
const std::string LATEST_PATH = "/software/sledix/development/x64-windows/latest.xml";
// The test's installer writes a marker beside itself; its standard SHA-1 worked out apart.
const std::string INSTALLER = "#!/bin/sh\necho done > \"$0.ran\"\n";
// Belongs to the exact bytes of INSTALLER, so any change to the script needs a new digest. It is
// in lower case because the comparison tells the cases apart.
const std::string INSTALLER_SHA1 = "eda7ac26cf3ad34dd15b65912170cc1aef7e15cc";

// Values go into the XML as they are, so a test can also pass an empty or badly formed number. The
// default address has no port: requests go to the port in the settings, which SetUp points at the
// test server.
std::string Latest(const std::string& major, const std::string& minor, const std::string& patch,
                   const std::string& url = "http://127.0.0.1/dl/setup.sh")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><software major=\"" + major + "\" minor=\"" + minor +
           "\" patch=\"" + patch + "\" url=\"" + url + "\"/>";
}

// The update server of the test, an updates folder of the test and the hooks of a development
// build; every question is recorded and answered with the next of the answers (-1 when none
// is left). The hooks and settings in force before come back afterwards.
class UpdateTest : public testing::Test
{
protected:
    // The updates folder must exist before a test lists it or writes to it. The hooks capture this
    // fixture, so they may stay in force only while it lives.
    void SetUp() override
    {
        fs::create_directory(updates);
        peers.Set([this](VPeerSettings& settings) {
            settings.updateServer = L"127.0.0.1";
            settings.updatePort = server.GetPort();
        });
        VUpdateHooks hooks;
        hooks.isCheckSwitchedOn = [] { return true; };
        hooks.isInstalled = [] { return true; };
        hooks.buildBranch = [] { return std::wstring(L"development"); };
        hooks.ask = [this](const std::wstring& caption, const std::wstring& message,
                           const std::vector<std::wstring>& choices) {
            // The question may come from the download's own thread, hence the lock. onAsk runs
            // while the mutex is held, so it must not call Questions(), which would lock the same
            // mutex again.
            const std::lock_guard lock(mutex);
            questions.push_back({caption, message, choices});
            if (onAsk)
                onAsk();
            if (answers.empty())
                return -1;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        hooks.openFolder = [this](const std::wstring& folder) {
            const std::lock_guard lock(mutex);
            opened.push_back(folder);
        };
        hooks.updatesFolder = FromFsPath(updates);
        // SetUpdateHooks hands back the hooks that were in force; TearDown needs them to undo the
        // change.
        before = SetUpdateHooks(hooks);
    }

    void TearDown() override { SetUpdateHooks(before); }

    struct VQuestion
    {
        std::wstring caption;
        std::wstring message;
        std::vector<std::wstring> choices;
    };

    // Returns a copy made under the lock, so a test can look at it while another thread may still
    // be asking.
    std::vector<VQuestion> Questions()
    {
        const std::lock_guard lock(mutex);
        return questions;
    }

    // The checksum line is a parameter so that tests can vary its line ending while the installer
    // stays the same.
    void ServeInstaller(const std::string& checksumLine)
    {
        server.SetAnswer("/dl/setup.sh", HttpAnswer(200, INSTALLER, "application/octet-stream"));
        server.SetAnswer("/dl/setup.sh.sha1", HttpAnswer(200, checksumLine, "text/plain"));
    }

    // Sorted because a directory is listed in no fixed order, and the tests compare whole lists of
    // names.
    std::vector<std::string> UpdatesFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(updates))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The same offer that Latest("3", "78", "0") describes, for tests that go straight to the
    // download.
    static VSoftwareVersion Offer() { return {3, 78, 0, L"http://127.0.0.1/dl/setup.sh"}; }

    VScratchFolder folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of declaration.
    const fs::path updates = folder / "updates";
    VHttpTestServer server;
    VPeerTestSettings peers;
    VUpdateHooks before;
    // Guards questions, answers and opened inside the hooks, which can be called from another
    // thread.
    std::mutex mutex;
    std::vector<VQuestion> questions;
    std::vector<int> answers;
    // Runs after a question is recorded and before it is answered, which lets a test change
    // something while the user is still deciding.
    std::function<void()> onAsk;
    std::vector<std::wstring> opened;
};

TEST_F(UpdateTest, TheCheckStartsOnlyInAnInstalledDevelopmentBuildWithTheSwitchOnAndAServer)
{
    struct Case
    {
        const char* name;
        std::wstring server;
        bool switchedOn;
        bool installed;
        std::wstring branch;
        bool starts;
    };
    // Each refused case spoils one condition and keeps the rest good. A server name of blanks
    // counts as none, and the branch must match in case too. The case that starts comes last, so
    // that its request cannot reach the server while the others check that none came.
    const Case cases[] = {
        {"no server", L"", true, true, L"development", false},
        {"blank server", L"  ", true, true, L"development", false},
        {"stable branch", L"127.0.0.1", true, true, L"stable", false},
        {"switched off", L"127.0.0.1", false, true, L"development", false},
        {"not installed", L"127.0.0.1", true, false, L"development", false},
        {"other case of the branch", L"127.0.0.1", true, true, L"Development", false},
        {"all given", L"127.0.0.1", true, true, L"development", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        peers.Clear();
        peers.Set([&c](VPeerSettings& settings) { settings.updateServer = c.server; });
        // Starts from the fixture's hooks and replaces only the three conditions, so the updates
        // folder and the recorded questions stay in place. The captured case belongs to the array,
        // which lives until the test ends.
        VUpdateHooks hooks = GetUpdateHooks();
        hooks.isCheckSwitchedOn = [&c] { return c.switchedOn; };
        hooks.isInstalled = [&c] { return c.installed; };
        hooks.buildBranch = [&c] { return c.branch; };
        SetUpdateHooks(hooks);
        EXPECT_EQ(StartUpdateCheck(), c.starts);
        EXPECT_EQ(peers.Contains(LOG_LEVEL_DEBUG, L"Запущена проверка обновлений..."), c.starts);
        if (c.starts)
        {
            // The thread asks the server of the test, which has no latest.xml.
            EXPECT_TRUE(WaitUntil([this] {
                return peers.Contains(LOG_LEVEL_DEBUG,
                                      L"Не удалось проверить обновления. Не найден файл. "
                                      L"/software/sledix/development/x64-windows/latest.xml");
            }));
        }
        else
            EXPECT_TRUE(server.GetRequests().empty());
    }
}

TEST_F(UpdateTest, TheSwitchAndTheInstallationAreReadFromTheirFiles)
{
    const fs::path debug = folder / ".debug";
    // The option is found although another one stands before it, a tab precedes the equals sign
    // and the lines end in CR LF.
    WriteBytes(debug, "BASE_FONT_SIZE = 0.3\r\nCHECK_FOR_UPDATES\t= 1\r\n");
    EXPECT_TRUE(VDebugOption<debugtags::CHECK_FOR_UPDATES>(debug.string()).value);
    WriteBytes(debug, "CHECK_FOR_UPDATES = 0\n");
    EXPECT_FALSE(VDebugOption<debugtags::CHECK_FOR_UPDATES>(debug.string()).value);

    struct Case
    {
        const char* file;
        bool installed;
    };
    // The name must end in "unins", three digits and ".dat". Something may stand in front, as in
    // xunins123.dat, but two digits, another extension or a further ".bak" do not count.
    for (const Case& c : {Case{"unins000.dat", true}, Case{"xunins123.dat", true}, Case{"unins00.dat", false},
                          Case{"unins000.dat.bak", false}, Case{"unins000.exe", false}, Case{nullptr, false}})
    {
        SCOPED_TRACE(c.file ? c.file : "empty");
        // The file name is part of the folder name, so each case gets a folder of its own and
        // finds no file from an earlier one.
        const fs::path program = folder / ("program" + std::string(c.file ? c.file : ""));
        fs::create_directory(program);
        WriteBytes(program / "admin", "");
        if (c.file)
            WriteBytes(program / c.file, "");
        EXPECT_EQ(IsInstalledIn(FromFsPath(program)), c.installed);
    }
    // The test program has no uninstaller beside it.
    EXPECT_FALSE(IsInstalled());
}

TEST_F(UpdateTest, LatestXmlGivesTheOfferOrTheReasonItGivesNone)
{
    struct Case
    {
        const char* name;
        VHttpTestAnswer answer;
        std::wstring reason;
        VSoftwareVersion version;
    };
    // The software element may sit at any depth, as the nested case shows, and numbers may carry a
    // sign: "+0" reads as 0. Its name must match in case, and a number may not be empty, start
    // with a blank or exceed an int: 2147483648 is one more than the largest. A reply that is cut
    // short by stalling or is 2 MiB too long is reported like a missing file.
    const Case cases[] = {
        {"root", HttpAnswer(200, Latest("3", "78", "0")), L"", {3, 78, 0, L"http://127.0.0.1/dl/setup.sh"}},
        {"nested", HttpAnswer(200, "<a><b/><c><software major=\"-4\" minor=\"+0\" patch=\"12\" url=\"u\"/></c></a>"),
         L"",
         {-4, 0, 12, L"u"}},
        {"other case", HttpAnswer(200, "<Software major=\"4\" minor=\"0\" patch=\"0\"/>"), L"Неправильный формат xml.",
         {}},
        {"not xml", HttpAnswer(200, "major=4"), L"Некорректный документ xml.", {}},
        {"empty patch", HttpAnswer(200, Latest("3", "77", "")), L"Некорректная информация о версии.", {}},
        {"patch with blank", HttpAnswer(200, Latest("3", "77", " 1")), L"Некорректная информация о версии.", {}},
        {"beyond int", HttpAnswer(200, Latest("3", "77", "2147483648")), L"Некорректная информация о версии.", {}},
        {"missing", HttpAnswer(404, ""),
         L"Не найден файл. /software/sledix/development/x64-windows/latest.xml", {}},
        {"too long", HttpAnswer(200, "<software major=\"4\" minor=\"0\" patch=\"0\"/>" + std::string(2 << 20, ' ')),
         L"Не найден файл. /software/sledix/development/x64-windows/latest.xml", {}},
        // A redirect is not followed: its page is not taken for the file.
        {"redirected",
         {"HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/latest.xml\r\nContent-Length: 0\r\n"
          "Connection: close\r\n\r\n",
          false},
         L"Не найден файл. /software/sledix/development/x64-windows/latest.xml", {}},
        {"stalled", {"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<software", true},
         L"Не найден файл. /software/sledix/development/x64-windows/latest.xml", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A stalled connection holds the server: it comes last.
        server.SetAnswer(LATEST_PATH, c.answer);
        peers.Clear();
        const auto start = std::chrono::steady_clock::now();
        const VSoftwareVersion version = CheckForUpdate();
        // The stalled answer promises 500 bytes and never sends them, so only a time limit can end
        // the wait. Three seconds leaves room for that limit and still catches a check that hangs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        // A refused answer must give a default version, so that no half-read numbers or address
        // reach the caller.
        EXPECT_EQ(version.major, c.version.major);
        EXPECT_EQ(version.minor, c.version.minor);
        EXPECT_EQ(version.patch, c.version.patch);
        EXPECT_EQ(version.url, c.version.url);
        // A good answer must leave the log empty, not merely lack the failure line.
        if (c.reason.empty())
            EXPECT_TRUE(peers.Records().empty());
        else
            EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, L"Не удалось проверить обновления. " + c.reason));
    }
}

TEST_F(UpdateTest, NoServerIsNoConnection)
{
    // Nothing listens on a free port, so the connection itself fails, and the reason names the
    // server instead of the file.
    peers.Set([](VPeerSettings& settings) { settings.updatePort = FreeLocalPort(); });
    EXPECT_FALSE(CheckForUpdate().IsKnown());
    EXPECT_TRUE(
        peers.Contains(LOG_LEVEL_DEBUG, L"Не удалось проверить обновления. Нет соединения с сервером. 127.0.0.1"));
}

TEST_F(UpdateTest, OnlyANewerVersionIsOffered)
{
    struct Case
    {
        std::string major, minor, patch;
        bool offered;
        bool notNeeded;
    };
    // These cases rest on a running version of 3.77.29223 and have to move along with it: patch
    // 29224 is offered and 29223 is not. Major counts before minor and minor before patch, so
    // 3.76.30000 is older despite its greater patch. 3.0.0 gives neither a question nor the line
    // saying that no update is needed.
    const Case cases[] = {
        {"3", "78", "0", true, false},      {"4", "0", "0", true, false},       {"3", "77", "29224", true, false},
        {"3", "77", "29223", false, true},  {"3", "76", "30000", false, true},  {"2", "99", "99999", false, true},
        {"3", "0", "0", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.major + "." + c.minor + "." + c.patch);
        server.SetAnswer(LATEST_PATH, HttpAnswer(200, Latest(c.major, c.minor, c.patch)));
        peers.Clear();
        questions.clear();
        // Set anew in each round, because a question uses up its answer and a round without a
        // question leaves it behind. Index 1 is the choice to be reminded later.
        answers = {1};
        CheckForUpdateAndAsk();
        // Stops the test on a wrong count, since the lines below read the first question by index.
        ASSERT_EQ(Questions().size(), c.offered ? 1u : 0u);
        EXPECT_EQ(peers.Contains(LOG_LEVEL_DEBUG, L"Обновление ПМО не требуется."), c.notNeeded);
        if (!c.offered)
            continue;
        const std::wstring text = Utf8ToWString(c.major + "." + c.minor + "." + c.patch);
        EXPECT_EQ(Questions()[0].caption, L"Обновление ПО");
        EXPECT_EQ(Questions()[0].message, L"Доступно обновление ПМО. Версия: " + text);
        EXPECT_EQ(Questions()[0].choices,
                  (std::vector<std::wstring>{L"Загрузить обновление", L"Напомнить позже", L"Пропустить эту версию"}));
        // "Напомнить позже" changes nothing.
        EXPECT_FALSE(fs::exists(updates / ".checked"));
        EXPECT_TRUE(server.GetRequests().size() >= 1);
    }
}

TEST_F(UpdateTest, ASkippedVersionIsNotOfferedAgain)
{
    server.SetAnswer(LATEST_PATH, HttpAnswer(200, Latest("3", "78", "0")));
    // Index 2 skips the version. The version is then written to .checked as plain text without a
    // line end, and ReadCheckedVersion gives the same text back.
    answers = {2};
    CheckForUpdateAndAsk();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(ReadBytes(updates / ".checked"), "3.78.0");
    EXPECT_EQ(ReadCheckedVersion(), L"3.78.0");

    // The same version now only leaves a warning in the log. The count stays at 1, so the user was
    // not asked a second time.
    CheckForUpdateAndAsk();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_WARN, L"Используется устаревшая версия ПО. Доступно обновление 3.78.0."));

    // A newer one is offered again.
    server.SetAnswer(LATEST_PATH, HttpAnswer(200, Latest("3", "79", "0")));
    // No answers are left, so this question gets -1, as if it had been closed; only the fact that
    // it was asked matters here.
    CheckForUpdateAndAsk();
    EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(UpdateTest, AnOfferWhoseAddressNamesNoFileIsRefused)
{
    // The last part of the path becomes the file's name in the updates folder, so it has to be a
    // real name. A trailing slash or a bare server gives none, and ".." would mean the folder
    // above. The last address has no scheme or server.
    for (const std::string url : {"http://127.0.0.1/dl/", "http://127.0.0.1/dl/..", "http://127.0.0.1", "setup.sh"})
    {
        SCOPED_TRACE(url);
        peers.Clear();
        server.SetAnswer(LATEST_PATH, HttpAnswer(200, Latest("3", "78", "0", url)));
        CheckForUpdateAndAsk();
        EXPECT_TRUE(Questions().empty());
        EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, L"Некорректный url: " + Utf8ToWString(url)));
        // Called directly as well, because the download must refuse such an address by itself and
        // not rely on the check before it.
        DownloadAndInstallUpdate({3, 78, 0, Utf8ToWString(url)});
        EXPECT_TRUE(Questions().empty());
    }
    EXPECT_TRUE(UpdatesFiles().empty());
}

TEST_F(UpdateTest, ChoosingTheDownloadFetchesVerifiesAndInstalls)
{
    server.SetAnswer(LATEST_PATH, HttpAnswer(200, Latest("3", "78", "0")));
    // The CR LF at the end of the checksum line must not disturb the comparison.
    ServeInstaller(INSTALLER_SHA1 + "  setup.sh\r\n");
    // The first 0 chooses the download and the second the installation. Both are set before the
    // check, because the second question comes from another thread.
    answers = {0, 0};
    CheckForUpdateAndAsk();
    // The download runs on a thread of its own.
    ASSERT_TRUE(WaitUntil([this] { return fs::exists(updates / "setup.sh.ran"); }));
    // The marker is written by the installer itself, so once it exists both questions have been
    // asked and answered.
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[1].message, L"Обновление загружено и готово к установке.");
    EXPECT_EQ(Questions()[1].choices,
              (std::vector<std::wstring>{L"Установить обновление", L"Открыть менеджер файлов", L"Отложить установку"}));
    EXPECT_EQ(ReadBytes(updates / "setup.sh"), INSTALLER);
    EXPECT_EQ(UpdatesFiles(), (std::vector<std::string>{"setup.sh", "setup.sh.ran", "setup.sh.sha1"}));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, L"Файл успешно загружен: " + FromFsPath(updates / "setup.sh")));
}

TEST_F(UpdateTest, AnInstallerAlreadyThereIsVerifiedAnewAndTheOtherChoices)
{
    ServeInstaller(INSTALLER_SHA1 + "  setup.sh");
    // With the file already in place the installer is not fetched again, but its checksum file is,
    // and the file is compared with it before anything is asked.
    WriteBytes(updates / "setup.sh", INSTALLER);
    // Index 2 puts the installation off. DownloadAndInstallUpdate returns only when it has
    // finished, so the results can be checked at once.
    answers = {2};
    DownloadAndInstallUpdate(Offer());
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, L"Файл уже загружен: " + FromFsPath(updates / "setup.sh")));
    ASSERT_EQ(Questions().size(), 1u);
    // "Отложить установку" keeps the files and skips the version.
    EXPECT_EQ(ReadBytes(updates / ".checked"), "3.78.0");
    EXPECT_EQ(UpdatesFiles(), (std::vector<std::string>{".checked", "setup.sh", "setup.sh.sha1"}));

    // Index 1 opens the updates folder and must not start the installer, so no marker may appear.
    answers = {1};
    DownloadAndInstallUpdate(Offer());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], FromFsPath(updates));
    EXPECT_FALSE(fs::exists(updates / "setup.sh.ran"));

    // A file already there that does not match is deleted, and nothing is asked.
    WriteBytes(updates / "setup.sh", INSTALLER + "echo more\n");
    DownloadAndInstallUpdate(Offer());
    // Still 2, one from each run before: the mismatch ends the third run before it asks. The
    // checksum file goes together with the installer, and only .checked stays.
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Контрольная сумма не совпадает."));
    EXPECT_EQ(UpdatesFiles(), (std::vector<std::string>{".checked"}));
}

TEST_F(UpdateTest, AFailedDownloadOrCheckLeavesNoInstaller)
{
    struct Case
    {
        const char* name;
        VHttpTestAnswer installer;
        std::string checksum;
        int level;
        std::wstring line;
    };
    const VHttpTestAnswer whole = HttpAnswer(200, INSTALLER, "application/octet-stream");
    // The first three cases fail at the checksum and are logged as errors; the others fail while
    // loading and are logged at debug level. " *" instead of two blanks makes the line malformed,
    // while a digest in upper case is well formed but does not match. In the cut off case 1000
    // bytes are promised and the connection closes after the first line, so a short file must not
    // pass for a whole one.
    const Case cases[] = {
        {"binary marker", whole, INSTALLER_SHA1 + " *setup.sh", LOG_LEVEL_ERROR, L"Некорректный файл контрольной суммы."},
        {"upper case", whole, "EDA7AC26CF3AD34DD15B65912170CC1AEF7E15CC  setup.sh", LOG_LEVEL_ERROR,
         L"Контрольная сумма не совпадает."},
        {"other digest", whole, "a9993e364706816aba3e25717850c26c9cd0d89d  setup.sh", LOG_LEVEL_ERROR,
         L"Контрольная сумма не совпадает."},
        {"cut off", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n#!/bin/sh\n", false},
         INSTALLER_SHA1 + "  setup.sh", LOG_LEVEL_DEBUG, L"Не удалось загрузить файл: http://127.0.0.1/dl/setup.sh"},
        {"missing", HttpAnswer(404, ""), INSTALLER_SHA1 + "  setup.sh", LOG_LEVEL_DEBUG,
         L"Не удалось загрузить файл: http://127.0.0.1/dl/setup.sh"},
        {"checksum file beyond a reply", whole, INSTALLER_SHA1 + "  setup.sh\n" + std::string(2 << 20, '#'),
         LOG_LEVEL_DEBUG, L"Не удалось загрузить файл: http://127.0.0.1/dl/setup.sh.sha1"},
        // Not followed, and its page is never taken for the installer.
        {"redirected",
         {"HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/setup.sh\r\nContent-Length: 9\r\n"
          "Connection: close\r\n\r\n#!/bin/sh",
          false},
         INSTALLER_SHA1 + "  setup.sh", LOG_LEVEL_DEBUG,
         L"Сервер ответил перенаправлением 302 на http://elsewhere.example/setup.sh"},
        // A stalled connection holds the server: it comes last.
        {"stalled", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n#!/bin/sh\n", true}, INSTALLER_SHA1 + "  setup.sh",
         LOG_LEVEL_DEBUG, L"Не удалось загрузить файл: http://127.0.0.1/dl/setup.sh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        peers.Clear();
        server.SetAnswer("/dl/setup.sh", c.installer);
        server.SetAnswer("/dl/setup.sh.sha1", HttpAnswer(200, c.checksum, "text/plain"));
        // This answer would start the installation if a question were asked, so a wrong step would
        // not stay hidden behind a closed question.
        answers = {0};
        const auto start = std::chrono::steady_clock::now();
        DownloadAndInstallUpdate(Offer());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_TRUE(peers.Contains(c.level, c.line));
        EXPECT_TRUE(Questions().empty());
        // In some cases the installer had arrived in full before the failure, so an empty folder
        // shows that it was removed again.
        EXPECT_TRUE(UpdatesFiles().empty());
    }
}

// The file matches when the question is asked and no longer matches when the answer comes. The
// checksum must therefore be compared again after the answer, just before the start; a single
// check before the question would let the replaced file run.
TEST_F(UpdateTest, AnInstallerChangedAfterItsCheckIsNeverStarted)
{
    ServeInstaller(INSTALLER_SHA1 + "  setup.sh");
    answers = {0};
    // While the user decides, the file is replaced.
    onAsk = [this] { WriteBytes(updates / "setup.sh", "#!/bin/sh\necho forged > \"$0.ran\"\n"); };
    DownloadAndInstallUpdate(Offer());
    ASSERT_EQ(Questions().size(), 1u);
    // A started script would need a moment to write its marker. Without the pause, its absence
    // would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(updates / "setup.sh.ran"));
    EXPECT_TRUE(UpdatesFiles().empty());
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Контрольная сумма не совпадает."));
}

TEST_F(UpdateTest, TheChecksumIsTheStandardSha1)
{
    WriteBytes(folder / "abc", "abc");
    struct Case
    {
        std::string line;
        bool matches;
    };
    // A valid line has 40 hex digits, exactly two blanks and then the name; anything after the
    // first line is ignored. One blank, three blanks, 39 digits or an empty file fail, although
    // the digits given belong to the right digest.
    const Case cases[] = {
        {"a9993e364706816aba3e25717850c26c9cd0d89d  abc", true},
        {"a9993e364706816aba3e25717850c26c9cd0d89d  abc\r\nsecond line", true},
        {"a9993e364706816aba3e25717850c26c9cd0d89d abc", false},
        {"a9993e364706816aba3e25717850c26c9cd0d89d   abc", false},
        {"a9993e364706816aba3e25717850c26c9cd0d89  abc", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        WriteBytes(folder / "abc.sha1", c.line);
        EXPECT_EQ(VerifyFileChecksum(FromFsPath(folder / "abc"), FromFsPath(folder / "abc.sha1")), c.matches);
    }
    // The cases above log errors of their own, so the records are dropped before looking for the
    // line about a file that cannot be read.
    peers.Clear();
    EXPECT_FALSE(VerifyFileChecksum(FromFsPath(folder / "none"), FromFsPath(folder / "abc.sha1")));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось проверить контрольную сумму файла."));
}

TEST_F(UpdateTest, ADownloadNeedsAnAddressWithAServerAndAPath)
{
    // The three addresses lack a server, lack a path and use another scheme, in that order. All
    // are refused as malformed before any connection is tried.
    for (const wchar_t* url : {L"http:///setup.sh", L"http://127.0.0.1", L"ftp://127.0.0.1/setup.sh"})
    {
        SCOPED_TRACE(url);
        peers.Clear();
        EXPECT_FALSE(DownloadFile(url, FromFsPath(updates / "setup.sh")));
        EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, std::wstring(L"Некорректный url: ") + url));
    }
    // This address is well formed, so the failure now comes from the port, where nothing listens,
    // and the log names the server.
    peers.Set([](VPeerSettings& settings) { settings.updatePort = FreeLocalPort(); });
    EXPECT_FALSE(DownloadFile(L"http://127.0.0.1/dl/setup.sh", FromFsPath(updates / "setup.sh")));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_DEBUG, L"Нет соединения с сервером: 127.0.0.1"));
    EXPECT_TRUE(UpdatesFiles().empty());

    // An installer beyond the largest download is not taken.
    ServeInstaller(INSTALLER_SHA1 + "  setup.sh");
    // The limit is one byte less than the installer. The port is set back too, since the step
    // before pointed it at a dead one.
    peers.Set([this](VPeerSettings& settings) {
        settings.updatePort = server.GetPort();
        settings.maxDownloadSize = INSTALLER.size() - 1;
    });
    EXPECT_FALSE(DownloadFile(L"http://127.0.0.1/dl/setup.sh", FromFsPath(updates / "setup.sh")));
    EXPECT_TRUE(UpdatesFiles().empty());
    // The limit is inclusive: a file of exactly that size is taken. Only this field changes, and
    // the port set above stays in force.
    peers.Set([this](VPeerSettings& settings) { settings.maxDownloadSize = INSTALLER.size(); });
    EXPECT_TRUE(DownloadFile(L"http://127.0.0.1/dl/setup.sh", FromFsPath(updates / "setup.sh")));
    // DownloadFile stores just the file it was asked for. The checksum file is fetched by
    // DownloadAndInstallUpdate, so it does not appear here although the server offers it.
    EXPECT_EQ(UpdatesFiles(), std::vector<std::string>{"setup.sh"});
}
}
