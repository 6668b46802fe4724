// New databases of the database editor on the embedded engine, where no server is needed; the
// server's side is in the ServerTest cases.

#include "dblib/connection/database.h"

#include "dblib/connection/accounts.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/scopedservergeneration.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <locale>
#include <stdexcept>

namespace
{

// Gives the character set of the asking connection itself, looked up by its id in the monitoring
// tables. It can differ from the database's own set, which GetCharacterSet returns.
const char* const connectionCharacterSet =
    "SELECT c.RDB$CHARACTER_SET_NAME FROM MON$ATTACHMENTS a JOIN RDB$CHARACTER_SETS c "
    "ON c.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION";

// GoogleTest builds a new fixture for each test, so each has its own VTestDatabase; here it serves
// for its folder, in which the tests create their own files.
class DatabaseCreationTest : public ::testing::Test
{
protected:
    // Only joins the names and creates nothing, so a test can check that a refused Create left no
    // file at the path.
    std::string NewPath(const std::string& name) const { return folder.GetFolder() + "/" + name; }

    VTestDatabase folder;
};

} // namespace

// Create must leave the object attached as the given user, not as the administrator who grants the
// role. User and role are asked from the engine as well, since the getters only show what the
// object has stored.
TEST_F(DatabaseCreationTest, CreatesAWin1251DatabaseAttachedAsTheUserWithItsRole)
{
    // A folder and a file name holding quotes: the path is never pasted into SQL.
    std::filesystem::create_directories(NewPath("it's"));
    const std::string path = NewPath("it's/новая \"база\".fdb");
    VIBDatabase database;
    database.Create("", path.c_str(), "TORV6", "QAZW7");
    ASSERT_TRUE(database.IsConnected());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(path, database.GetDatabasePath());
    EXPECT_EQ("TORV6", database.GetUser());
    EXPECT_EQ(3, database.GetServerGenerationFound());
    EXPECT_EQ(L"TORV6", SingleText(database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
    // The role works only because the new database grants it.
    EXPECT_EQ(L"RDB$ADMIN", SingleText(database, "SELECT CURRENT_ROLE FROM RDB$DATABASE"));
    EXPECT_EQ(L"WIN1251", database.GetCharacterSet());
    // The connection talks UTF8 although the database stores WIN1251; the two sets are
    // independent.
    EXPECT_EQ(L"UTF8", SingleText(database, connectionCharacterSet));
    // Empty: the schema comes from the caller's scripts.
    EXPECT_EQ(L"0", SingleText(database, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"));

    // An attached connection is closed first and then attaches to the next new database.
    const std::string second = NewPath("second.fdb");
    database.Create("", second.c_str(), "SYSDBA", "");
    EXPECT_EQ(L"SYSDBA", SingleText(database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
    EXPECT_EQ(second, database.GetDatabasePath());
}

// Granting the role puts the user name into SQL. A plain identifier is folded to upper case, so
// editor_2$ is granted as EDITOR_2$. A name with a space or quotes has to be delimited, which
// keeps its case and characters; if login and grant differed, CURRENT_ROLE would not be RDB$ADMIN.
TEST_F(DatabaseCreationTest, UserNamesThatAreNoPlainIdentifierAreGrantedDelimited)
{
    const struct
    {
        const char* user;
        const wchar_t* login;
    } cases[] = {{"editor_2$", L"EDITOR_2$"}, {"2nd user", L"2nd user"}, {"say \"hi\"", L"say \"hi\""}};
    int number = 0;
    for (const auto& c : cases)
    {
        // The counter gives each user a new file, from grant1.fdb to grant3.fdb, so the privilege
        // query finds the grant of that user alone.
        const std::string path = NewPath("grant" + std::to_string(++number) + ".fdb");
        VIBDatabase database;
        database.Create("", path.c_str(), c.user, "");
        EXPECT_EQ(L"RDB$ADMIN", SingleText(database, "SELECT CURRENT_ROLE FROM RDB$DATABASE")) << c.user;
        // SYSDBA holds the role as well and is left out, so that a single row remains; TRIM
        // removes the padding of the system column.
        EXPECT_EQ(c.login, SingleText(database, "SELECT TRIM(RDB$USER) FROM RDB$USER_PRIVILEGES "
                                            "WHERE RDB$RELATION_NAME = 'RDB$ADMIN' AND RDB$USER <> 'SYSDBA'"))
            << c.user;
    }
}

// The generation is checked before the file is made. After a refusal the object is detached but
// still knows the path and the generation it found.
TEST_F(DatabaseCreationTest, RefusedGenerationsMakeNoFileAndKeepTheSettingsDetached)
{
    const struct
    {
        int generation;
        const wchar_t* failure;
    } cases[] = {
        {0, L"Версия Firebird не определена или сервер не найден.\nСоздание БД невозможно.|"},
        {2, L"Firebird 2.1 не поддерживается.\nСоздание БД невозможно.|"},
        {7, L"Неизвестная ошибка.|"},
    };
    for (const auto& c : cases)
    {
        // For this turn of the loop Create sees the given generation instead of the engine's real
        // one.
        VScopedServerGeneration generation(c.generation);
        const std::string path = NewPath("refused" + std::to_string(c.generation) + ".fdb");
        VIBDatabase database;
        EXPECT_EQ(c.failure, FailureOf([&] { database.Create("", path.c_str(), "TORV6", "QAZW7"); }));
        EXPECT_FALSE(std::filesystem::exists(path)) << c.generation;
        EXPECT_FALSE(database.IsConnected());
        EXPECT_EQ(path, database.GetDatabasePath());
        EXPECT_EQ(c.generation, database.GetServerGenerationFound());
    }
}

// Generation 1 means a server that answered with a version not recognised. Unlike 0, 2 and 7 it
// does not stop the creation; the version text is only logged, here the real engine's, beginning
// with LI-V3.
TEST_F(DatabaseCreationTest, AnUnknownServerVersionIsLoggedAndCreated)
{
    VScopedServerGeneration generation(1);
    const std::string path = NewPath("unknown.fdb");
    const std::size_t mark = LogMark();
    VIBDatabase database;
    database.Create("", path.c_str(), "TORV6", "QAZW7");
    EXPECT_TRUE(database.IsConnected());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Connect - SV_UNKNOWN: LI-V3."));
}

TEST_F(DatabaseCreationTest, LoginLimitsAreCheckedBeforeAnythingIsMade)
{
    const std::string path = NewPath("limits.fdb");
    const std::string password33(33, 'p');
    const std::string password32(32, 'p');
    const std::string user129(129, 'u');
    const std::string user128(128, 'u');
    VIBDatabase database;
    // Create words this limit with "символа", the constructor below with "символов"; the texts are
    // compared exactly, so both forms must stay.
    EXPECT_EQ(L"Длина пароля превышает 32 символа.|",
              FailureOf([&] { database.Create("", path.c_str(), "TORV6", password33.c_str()); }));
    EXPECT_EQ(L"Длина имени пользователя превышает 128 символов.|" + Utf8ToWString(user129),
              FailureOf([&] { database.Create("", path.c_str(), user129.c_str(), "QAZW7"); }));
    EXPECT_EQ(L"Не указан путь к базе данных или имя пользователя.|",
              FailureOf([&] { database.Create("", path.c_str(), "", "QAZW7"); }));
    EXPECT_EQ(L"Не указан путь к базе данных или имя пользователя.|",
              FailureOf([&] { database.Create("", "", "TORV6", "QAZW7"); }));
    EXPECT_THROW(database.Create(nullptr, path.c_str(), "TORV6", "QAZW7"), std::runtime_error);
    // One check after all the refusals is enough, as each call with a path used this same one.
    EXPECT_FALSE(std::filesystem::exists(path));

    // The constructor words the password's limit as the connection does, and sends nothing.
    EXPECT_EQ(L"Длина пароля превышает 32 символов.|",
              FailureOf([&] { VIBDatabase refused("127.0.0.1", path.c_str(), "TORV6", password33.c_str()); }));
    EXPECT_THROW(VIBDatabase("", nullptr, "TORV6", ""), std::runtime_error);
    // Both values are exactly at their limits and are accepted. The constructor contacts no
    // server, so the unused port does no harm and the generation stays 0.
    VIBDatabase described("127.0.0.1/1", path.c_str(), user128.c_str(), password32.c_str());
    EXPECT_FALSE(described.IsConnected());
    EXPECT_EQ("127.0.0.1/1:" + path, described.GetConnectionString());
    EXPECT_EQ(user128, described.GetUser());
    EXPECT_EQ(0, described.GetServerGenerationFound());
}

TEST_F(DatabaseCreationTest, AFailedGrantLeavesNoAdministratorAttachmentAndNamesTheFile)
{
    // 128 bytes pass the limit, but Firebird 3 names are at most 63 characters: the grant fails
    // after the file was made.
    const std::string path = NewPath("granted.fdb");
    const std::string user128(128, 'u');
    VIBDatabase database;
    const std::wstring failure = FailureOf([&] { database.Create("", path.c_str(), user128.c_str(), ""); });
    // Position 0 means that the text begins with this message; the engine's reason follows after
    // the bar and is left open.
    EXPECT_EQ(0u, failure.find(L"База данных " + Utf8ToWString(path) +
                               L" создана, но пользователю не удалось выдать роль RDB$ADMIN.|"))
        << failure;
    EXPECT_FALSE(database.IsConnected());
    // The new file is not removed after the failed grant, which is why the message names it.
    ASSERT_TRUE(std::filesystem::exists(path));
    // No attachment of the creation stays open on the new file.
    VIBDatabase other;
    other.Connect("", path.c_str(), "SYSDBA", "", true);
    // The one attachment counted is the asking connection itself; the flag leaves out the engine's
    // internal ones. A leftover administrator connection would make it 2.
    EXPECT_EQ(L"1", SingleText(other, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"));
}
