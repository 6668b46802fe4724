/*
 * Exercises the reading of a key=value account file into the accounts that DatabaseAccounts()
 * hands out. A test puts a file into a scratch folder, or leaves it out, calls ReadAccountSettings
 * and compares the shared accounts with what was written or with the defaults. Because the
 * accounts are shared by the whole test process, the fixture copies them at construction and puts
 * them back at destruction. The tests also pin what reading must leave alone: a missing file stays
 * missing, an existing one keeps its bytes, and no password reaches the log.
 */
#include "uilib/databasedialogs/accountsettings.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class AccountSettingsTest : public ::testing::Test
{
protected:
    // GoogleTest destroys the fixture after a failed assertion too, so the accounts one test has
    // read never leak into the next.
    ~AccountSettingsTest() override { DatabaseAccounts() = saved; }

    // The mode is set after writing and replaces all permission bits, so it does not depend on the
    // umask. Every call uses the same path in the test's folder.
    VFileName Write(const std::string& text, std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                                           std::filesystem::perms::owner_write)
    {
        const std::filesystem::path path = folder / ".database_accounts";
        WriteBytes(path, text);
        std::filesystem::permissions(path, mode);
        return VFileName(FromFsPath(path));
    }

    // A copy, not a reference: a reference would follow the changes and restore nothing.
    const VDatabaseAccounts saved = DatabaseAccounts();
    const VDatabaseAccounts defaults;
    VScratchFolder folder;
};

} // namespace

TEST_F(AccountSettingsTest, TheFileReplacesTheKeysItHolds)
{
    struct VCase
    {
        const char* name;
        std::string text;
        VDatabaseAccounts expected;
    };
    VDatabaseAccounts all;
    all.applicationUser = "ROADS";
    // Only the first "=" of a line separates key from value, so "ApplicationPassword=Ap=7;x" must
    // give "Ap=7;x" with the second "=" and the ";" kept.
    all.applicationPassword = "Ap=7;x";
    all.administratorUser = "ADMIN";
    all.administratorPassword = "Ad 9";
    VDatabaseAccounts server = defaults;
    server.localServer = "127.0.0.1/3051";
    VDatabaseAccounts passwordOnly = defaults;
    passwordOnly.applicationPassword = "Только пароль";
    const VCase cases[] = {
        {"all four", "ApplicationUser=ROADS\nApplicationPassword=Ap=7;x\nAdministratorUser=ADMIN\n"
                     "AdministratorPassword=Ad 9\n", all},
        {"one key", "ApplicationPassword=Только пароль\n", passwordOnly},
        {"the local server", "LocalServer=127.0.0.1/3051\n", server},
        {"another program's keys", "[Other]\nApplicationPassword=чужой\n", defaults},
    };
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Needed before each case: keys absent from the file keep their current value, so "one
        // key" would otherwise still show the users read by "all four".
        DatabaseAccounts() = defaults;
        ReadAccountSettings(Write(test.text));
        const VDatabaseAccounts& read = DatabaseAccounts();
        EXPECT_EQ(read.applicationUser, test.expected.applicationUser);
        EXPECT_EQ(read.applicationPassword, test.expected.applicationPassword);
        EXPECT_EQ(read.administratorUser, test.expected.administratorUser);
        EXPECT_EQ(read.administratorPassword, test.expected.administratorPassword);
        EXPECT_EQ(read.localServer, test.expected.localServer);
    }
}

TEST_F(AccountSettingsTest, AMissingFileKeepsTheDefaultsAndIsNotMade)
{
    DatabaseAccounts() = defaults;
    ReadAccountSettings(VFileName(FromFsPath(folder / ".database_accounts")));
    EXPECT_EQ(DatabaseAccounts().applicationPassword, defaults.applicationPassword);
    EXPECT_EQ(DatabaseAccounts().administratorPassword, defaults.administratorPassword);
    EXPECT_FALSE(std::filesystem::exists(folder / ".database_accounts"));
}

// Read all the same, with a warning that names the file and nothing of what it holds; the file is
// left as it was.
TEST_F(AccountSettingsTest, AFileOthersMayReadIsWarnedOfWithoutItsValues)
{
    for (const bool shared : {false, true})
    {
        SCOPED_TRACE(shared ? "0644" : "0600");
        const std::string text = "ApplicationPassword=Ap7-shared\n";
        const VFileName file = Write(text, shared ? std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read
                                                  : std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
        // Taken after the file is written and just before it is read, so the lines of the previous
        // pass do not count.
        const std::size_t mark = LogMark();
        ReadAccountSettings(file);
        EXPECT_EQ(DatabaseAccounts().applicationPassword, "Ap7-shared");
        const auto lines = LogTextsSince(mark);
        // Comparing with shared checks both ways: the warning appears for 0644 and is absent for
        // 0600.
        EXPECT_EQ(LogContains(lines, L"Файл учетных записей БД доступен другим пользователям: " + file.GetPath()),
                  shared);
        for (const std::wstring& line : lines)
            EXPECT_EQ(line.find(L"Ap7-shared"), std::wstring::npos) << line;
        EXPECT_EQ(ReadBytes(ToFsPath(file.GetPath())), text);
    }
}
