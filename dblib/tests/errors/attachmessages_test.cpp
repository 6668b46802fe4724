#include "dblib/errors/attachmessages.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

const std::wstring BASE = L"/data/road.fdb";

// The failure the engine gives for an attach: the Firebird code, then an operating system error
// number when there is one.
std::wstring MessageOf(ISC_STATUS code, int systemError = 0)
{
    const ISC_STATUS withError[] = {isc_arg_gds, code, isc_arg_string, reinterpret_cast<ISC_STATUS>("open"),
                                    isc_arg_gds, isc_io_open_err, isc_arg_unix, systemError, isc_arg_end};
    const ISC_STATUS plain[] = {isc_arg_gds, code, isc_arg_end};
    return GetAttachFailureMessage(systemError ? withError : plain, BASE);
}

// What an attach to the path throws.
VSimpleException AttachFailureOf(const std::string& path)
{
    PrepareEmbeddedEngine();
    VIBDatabase database;
    try
    {
        database.Connect("", path.c_str(), "SYSDBA", "", true);
    }
    catch (const VSimpleException& e)
    {
        EXPECT_FALSE(database.IsConnected());
        return e;
    }
    ADD_FAILURE() << "attached to " << path;
    return VSimpleException(L"", L"");
}

} // namespace

TEST(AttachMessages, EachCommonFailureHasTheSystemsOwnWordsNamingTheDatabase)
{
    struct Case
    {
        ISC_STATUS code;
        int systemError;
        std::wstring message;
    };
    const Case cases[] = {
        {isc_io_error, ENOENT, L"Файл базы данных /data/road.fdb не найден."},
        {isc_io_error, ENOTDIR, L"Файл базы данных /data/road.fdb не найден: часть пути к нему не является папкой."},
        {isc_io_error, EACCES, L"Нет доступа к файлу базы данных /data/road.fdb: недостаточно прав на чтение и запись."},
        {isc_io_error, EIO, L"Не удалось открыть файл базы данных /data/road.fdb."},
        {isc_no_priv, 0, L"Нет прав на чтение и запись базы данных /data/road.fdb."},
        {isc_bad_db_format, 0, L"Файл /data/road.fdb не является базой данных Firebird."},
        {isc_already_opened, 0,
         L"База данных /data/road.fdb уже открыта другой программой, которая работает с ней в другом режиме Firebird "
         L"(сервер или встроенный сервер с другими настройками). Закройте эту программу или подключайтесь к базе через "
         L"сервер."},
        {isc_network_error, 0,
         L"Сервер базы данных /data/road.fdb недоступен. Проверьте имя сервера, сеть и то, что сервер Firebird запущен."},
        {isc_login, 0,
         L"Сервер отказал во входе в базу данных /data/road.fdb: неверное имя пользователя или пароль."},
        {isc_deadlock, 0, L"Не удалось соединиться с базой /data/road.fdb."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.code, c.systemError), c.message) << c.code << " " << c.systemError;
}

// The failures the embedded engine gives itself: the user's words name the database, the engine's
// own words are the details, and no English text leads the message.
TEST(AttachMessages, TheEmbeddedEnginesFailuresAreToldInTheUsersWords)
{
    const VTestDatabase scratch;
    const std::filesystem::path folder = scratch.GetFolder();
    // Long enough for the engine to read its header.
    std::ofstream(folder / "notes.fdb") << std::string(32768, 'x');
    std::ofstream(folder / "plain") << "a file, not a folder";
    struct Case
    {
        std::string path;
        std::wstring message;
    };
    const Case cases[] = {
        {(folder / "missing.fdb").string(), L"Файл базы данных %1% не найден."},
        {(folder / "plain" / "road.fdb").string(), L"Файл базы данных %1% не найден: часть пути к нему не является папкой."},
        {(folder / "notes.fdb").string(), L"Файл %1% не является базой данных Firebird."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const VSimpleException e = AttachFailureOf(c.path);
        std::wstring expected = c.message;
        expected.replace(expected.find(L"%1%"), 3, Utf8ToWString(c.path));
        EXPECT_EQ(e.GetMessage(), expected) << WStringToUtf8(e.GetDetails());
        EXPECT_FALSE(e.GetDetails().empty());
    }
}

// A database file that may only be read: the engine opens it read-only and refuses the
// read-write attach in English, which the user reads in the system's words, the engine's in the
// details. The bits hold for root too while the rights apply.
TEST(AttachMessages, AFileThatMayOnlyBeReadIsToldInTheUsersWords)
{
    const VTestDatabase scratch;
    scratch.Run({"create table probe (id integer)"});
    ASSERT_EQ(::chmod(scratch.GetPath().c_str(), 0444), 0);
    std::wstring message;
    std::wstring details;
    bool applied = false;
    {
        VFileRightsApply rights;
        if ((applied = rights.Apply()))
        {
            const VSimpleException e = AttachFailureOf(scratch.GetPath());
            message = e.GetMessage();
            details = e.GetDetails();
        }
    }
    ASSERT_EQ(::chmod(scratch.GetPath().c_str(), 0644), 0);
    if (!applied)
        GTEST_SKIP() << "the permission bits cannot be made to hold for this thread";
    EXPECT_EQ(message, L"Нет прав на чтение и запись базы данных " + Utf8ToWString(scratch.GetPath()) + L".");
    EXPECT_NE(details.find(L"no permission for read-write access"), std::wstring::npos) << WStringToUtf8(details);
}
