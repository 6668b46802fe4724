#include "dblib/tests/testdatabase.h"

#include "baselib/log/log.h"
#include "dblib/errors/statusvector.h"

#include <gtest/gtest.h>
#include <ibase.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

void PrepareEmbeddedEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The embedded engine keeps its lock files in FIREBIRD_LOCK (default /tmp/firebird,
        // which a server or another user may own). A folder of this user's own avoids that;
        // each test uses its own database, so processes never share a file across folders.
        const std::filesystem::path lock =
            std::filesystem::temp_directory_path() / ("sledix-firebird-lock-" + std::to_string(getuid()));
        std::filesystem::create_directories(lock);
        std::filesystem::permissions(lock, std::filesystem::perms::owner_all);
        setenv("FIREBIRD_LOCK", lock.c_str(), 1);
        setenv("FIREBIRD_TMP", std::filesystem::temp_directory_path().c_str(), 0);
    });
}

VTestDatabase::VTestDatabase()
{
    PrepareEmbeddedEngine();
    std::string pattern = (std::filesystem::temp_directory_path() / "sledix-db-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    path = folder + "/test.fdb";

    std::string quoted;
    for (char c : path)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    const std::string sql = "CREATE DATABASE '" + quoted + "' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1251";
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    if (isc_dsql_execute_immediate(status, &database, &transaction, 0, sql.c_str(), SQL_DIALECT_V6, nullptr))
        throw std::runtime_error("CREATE DATABASE failed: " + FormatStatusVector(status));
    isc_detach_database(status, &database);
}

VTestDatabase::~VTestDatabase()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::shared_ptr<VIBDatabase> VTestDatabase::Connect(bool quiet) const
{
    auto database = std::make_shared<VIBDatabase>();
    database->Connect("", path.c_str(), "SYSDBA", "masterkey", quiet);
    return database;
}

void VTestDatabase::Run(const std::vector<std::string>& statements) const
{
    auto database = Connect();
    for (const std::string& sql : statements)
    {
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, sql.c_str());
        database->Commit(transaction);
    }
}

std::size_t LogMark()
{
    VLog::Instance().SetLevel(1000);
    return VLog::Instance().GetRecordCount();
}

std::vector<std::wstring> LogTextsSince(std::size_t start)
{
    VLog::Instance().SetLevel(1000);
    std::vector<std::wstring> texts;
    for (std::size_t i = start; i < VLog::Instance().GetRecordCount(); ++i)
        texts.push_back(VLog::Instance().GetRecord(i).GetText());
    return texts;
}

bool LogContains(const std::vector<std::wstring>& texts, const std::wstring& part)
{
    for (const std::wstring& text : texts)
        if (text.find(part) != std::wstring::npos)
            return true;
    return false;
}
