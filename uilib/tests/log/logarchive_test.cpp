/*
 * Packs a scratch log folder and config folder into a ZIP with ArchiveLogs, then reads the ZIP
 * back through libzip and compares entry names and bytes. The fixture builds the folders anew for
 * each of its tests, with files of known age and known passwords, and records message boxes: a run
 * that succeeds through Archive() must leave the record empty, a failed one must leave a single
 * box. The two tests without the fixture call RemoveSecretValues and DefaultLogArchiveName
 * directly.
 */
#include "uilib/log/logarchive.h"

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The entries of an archive by name, with their contents (empty for folders).
std::map<std::string, std::string> ReadArchive(const fs::path& path)
{
    // The map keeps its keys in byte order, which lets a test compare the names with a sorted list
    // whatever the order in the archive.
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
    {
        ADD_FAILURE() << "the archive does not open: " << path;
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        // The raw flag returns the name bytes as stored, without conversion, so a Cyrillic name
        // matches only when the archive holds the same bytes as the literal.
        const std::string name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        std::string content;
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0))
        {
            char buffer[4096];
            zip_int64_t read = 0;
            // zip_fread returns the number of bytes read and 0 at the end of the entry; a file of
            // 5000 bytes takes two rounds, 4096 and 904.
            while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
                content.append(buffer, std::size_t(read));
            zip_fclose(file);
        }
        entries[name] = content;
    }
    // Discarding closes the archive without writing anything back to the file.
    zip_discard(archive);
    return entries;
}

const char* const OPTION_FILE = "// Экспорт рубок и стыков : Сервер FTP []\r\n"
                                "RAILS_FTP_ADDRESS=ftp.grk.local\r\n"
                                "// Экспорт рубок и стыков : Пароль FTP []\r\n"
                                "RAILS_FTP_PASSWORD=Test-Ftp-Secret\r\n"
                                "RAILS_FTP_USER=HRXQTL8350\r\n";
// The same text as OPTION_FILE except for one emptied value: the key, the equals sign, the line
// ends and the comment naming the password all stay.
const char* const OPTION_FILE_ARCHIVED = "// Экспорт рубок и стыков : Сервер FTP []\r\n"
                                         "RAILS_FTP_ADDRESS=ftp.grk.local\r\n"
                                         "// Экспорт рубок и стыков : Пароль FTP []\r\n"
                                         "RAILS_FTP_PASSWORD=\r\n"
                                         "RAILS_FTP_USER=HRXQTL8350\r\n";

// A log folder with files written today, 3 days and 400 days ago, and a config folder with an
// option file, a database list and a file of account credentials.
class LogArchiveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // create_directory makes one level only, so the scratch folder must exist by now and both
        // folders must be made before files go into them.
        fs::create_directory(logFolder);
        fs::create_directory(configFolder);
        WriteAged(logFolder / "ladmir[today].log", "today\r\n", 0);
        WriteAged(logFolder / "журнал.log", "сегодня\r\n", 0);
        WriteAged(logFolder / "ladmir[3 days].log", "three days\r\n", 3);
        WriteAged(logFolder / "ladmir[400 days].log", "old\r\n", 400);
        WriteBytes(configFolder / "export.options", OPTION_FILE);
        // The real account passwords go in under two different keys, so that the search for
        // secrets below looks for values that were truly there.
        WriteBytes(configFolder / ".databases",
                   "[Рабочая]\nServer=\nPath=/data/work.fdb\nPassword=" + DatabaseAccounts().applicationPassword +
                       "\nPass=" + DatabaseAccounts().administratorPassword + "\n");
        // Holds nothing but credentials, which is the case where the whole file stays out of the
        // archive.
        WriteBytes(configFolder / ".accounts", "ApplicationUser=TORV6\nApplicationPassword=Account-Secret\n");
    }

    // Sets the age of a file. Older files get one more hour, so 3 days means 73 hours and the file
    // is clearly past the day limit; a file of 0 days gets the present time.
    static void WriteAged(const fs::path& path, const std::string& bytes, int days)
    {
        WriteBytes(path, bytes);
        // Has to follow the write, which would set the time to now again.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24) * days -
                                      std::chrono::minutes(days > 0 ? 60 : 0));
    }

    std::map<std::string, std::string> Archive(int days)
    {
        // The number of days in the name gives each call within a test its own file. The archive
        // lies beside the two folders and not inside them, so it is not among the files to pack.
        const fs::path path = folder / ("archive" + std::to_string(days) + ".zip");
        EXPECT_TRUE(ArchiveLogs(nullptr, path.wstring(), days, VFileName(logFolder.wstring()),
                                VFileName(configFolder.wstring())));
        EXPECT_TRUE(boxes.GetBoxes().empty());
        return ReadArchive(path);
    }

    // Must stay ahead of the two paths: members are initialised in the order of declaration, and
    // both paths are built from it.
    VScratchFolder folder;
    const fs::path logFolder = folder / "log";
    const fs::path configFolder = folder / "config";
    VMessageBoxRecorder boxes;
};

TEST_F(LogArchiveTest, TakesTheLogFilesOfTheDaysAndEverySettingsFile)
{
    struct Case
    {
        int days;
        std::vector<std::string> logEntries;
    };
    // The file 73 hours old is outside 1 day but inside 7. The one of 400 days is outside 365 too,
    // so no row lists it.
    const Case cases[] = {
        {1, {"log/ladmir[today].log", "log/журнал.log"}},
        {7, {"log/ladmir[3 days].log", "log/ladmir[today].log", "log/журнал.log"}},
        {365, {"log/ladmir[3 days].log", "log/ladmir[today].log", "log/журнал.log"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.days);
        const std::map<std::string, std::string> entries = Archive(c.days);
        std::vector<std::string> names;
        for (const auto& [name, content] : entries)
            names.push_back(name);
        // Folders have entries of their own, ending in a slash. The accounts file is missing here
        // on purpose of the check: it must not be packed.
        std::vector<std::string> expected = {"config/", "config/.databases", "config/export.options", "log/"};
        expected.insert(expected.end(), c.logEntries.begin(), c.logEntries.end());
        // Gives the order of the map's keys: '3' comes before 't', and the Cyrillic name comes
        // last because strings compare their bytes as unsigned.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        // at() throws for a missing key; the comparison of names has already reported a missing
        // entry.
        if (entries.count("log/журнал.log"))
        {
            EXPECT_EQ(entries.at("log/журнал.log"), "сегодня\r\n");
        }
    }
}

TEST_F(LogArchiveTest, CarriesNoPasswordAndLeavesTheFilesOnDiskAsTheyWere)
{
    // A span of 365 days brings in the log file of 3 days ago as well, so the search below covers
    // more entries.
    const std::map<std::string, std::string> entries = Archive(365);
    EXPECT_EQ(entries.at("config/export.options"), OPTION_FILE_ARCHIVED);
    EXPECT_EQ(entries.at("config/.databases"), "[Рабочая]\nServer=\nPath=/data/work.fdb\nPassword=\nPass=\n");
    EXPECT_EQ(entries.count("config/.accounts"), 0u);
    for (const auto& [name, content] : entries)
    {
        SCOPED_TRACE(name);
        for (const std::string& secret : {std::string("Test-Ftp-Secret"), std::string("Account-Secret"),
                                          DatabaseAccounts().applicationPassword,
                                          DatabaseAccounts().administratorPassword})
            EXPECT_EQ(content.find(secret), std::string::npos) << secret;
    }
    // Values are emptied in the archived copy only; the files on disk must keep their passwords.
    EXPECT_EQ(ReadBytes(configFolder / "export.options"), OPTION_FILE);
    EXPECT_NE(ReadBytes(configFolder / ".accounts").find("Account-Secret"), std::string::npos);
}

TEST_F(LogArchiveTest, AnEmptyLogFolderStillGivesItsEntry)
{
    for (const auto& entry : fs::directory_iterator(logFolder))
        fs::remove(entry.path());
    const std::map<std::string, std::string> entries = Archive(1);
    EXPECT_EQ(entries.count("log/"), 1u);
    EXPECT_EQ(entries.count("config/export.options"), 1u);
    // The four are the two folder entries, the database list and the option file.
    EXPECT_EQ(entries.size(), 4u);
}

TEST_F(LogArchiveTest, AnArchiveThatCannotBeCreatedIsReportedAndNothingIsWritten)
{
    // The parent folder does not exist, so the file cannot be created; the last check shows that
    // the folder is not made on the way either.
    const fs::path path = folder / "missing" / "archive.zip";
    EXPECT_FALSE(
        ArchiveLogs(nullptr, path.wstring(), 1, VFileName(logFolder.wstring()), VFileName(configFolder.wstring())));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось создать ZIP-файл!");
    EXPECT_TRUE(boxes.GetBoxes()[0].style & wxOK);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(LogArchiveTest, ReplacesAnExistingArchive)
{
    const fs::path path = folder / "archive.zip";
    // The old content is no ZIP, so the archive can be read afterwards only if the file was
    // replaced and not opened for adding.
    WriteBytes(path, "not an archive");
    EXPECT_TRUE(
        ArchiveLogs(nullptr, path.wstring(), 1, VFileName(logFolder.wstring()), VFileName(configFolder.wstring())));
    EXPECT_EQ(ReadArchive(path).count("log/ladmir[today].log"), 1u);
}

TEST(LogArchive, RemoveSecretValuesEmptiesPasswordsOnly)
{
    struct Case
    {
        const char* name;
        std::string text;
        // No value means that the text is credentials only and is not to be archived at all, which
        // differs from an empty text that is archived empty.
        std::optional<std::string> archived;
    };
    const std::string accountPassword = DatabaseAccounts().applicationPassword;
    // Everything after the equals sign goes, trailing blanks included, while the indent, the blank
    // before the sign and the line end stay: "  password = abc " becomes "  password =". Secret2
    // names no password; it is emptied because its value equals the account password. A comment
    // line keeps its text even when it looks like a password setting.
    const Case cases[] = {
        {"option key", "FTP_PASSWORD=abc\r\nFTP_SERVER=ftp\r\n", "FTP_PASSWORD=\r\nFTP_SERVER=ftp\r\n"},
        {"any letter case, blanks", "[g]\n  password = abc \nName=x", "[g]\n  password =\nName=x"},
        {"account password under another key", "Secret2=" + accountPassword + "\nPath=a\n", "Secret2=\nPath=a\n"},
        {"no line end", "A=1\nX_PASSWORD=abc", "A=1\nX_PASSWORD="},
        {"comments kept", "// PASSWORD=abc\nA=1\n", "// PASSWORD=abc\nA=1\n"},
        {"only credentials", "User=TORV6\nPassword=abc\n", std::nullopt},
        {"no values at all", "// comment\n", "// comment\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveSecretValues(c.text), c.archived);
    }
}

TEST(LogArchive, TheDefaultNameCarriesTheTimeAndTheProcess)
{
    // The groups are eight digits of date, six of time and the process number, which is compared
    // with getpid().
    const std::wregex shape(L"ladmir\\[(\\d{8})\\.(\\d{6})\\.(\\d+)\\]\\.zip");
    const std::wstring name = DefaultLogArchiveName();
    std::wsmatch match;
    ASSERT_TRUE(std::regex_match(name, match, shape)) << name;
    EXPECT_EQ(match[3].str(), std::to_wstring(getpid()));
    // The expected date is taken in local time, so the name must carry the local day and not the
    // UTC one.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t date[16];
    std::wcsftime(date, 16, L"%Y%m%d", &local);
    // Made in the same minute unless the test runs over midnight.
    if (local.tm_hour != 0 || local.tm_min != 0)
    {
        EXPECT_EQ(match[1].str(), date);
    }
}
}
