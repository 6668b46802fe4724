#include "dblib/tests/testdatabase.h"

#include "baselib/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

void PrepareEmbeddedEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Processes that use one database file must share one lock folder. The test databases
        // lie in private temporary folders that only test processes touch, so the tests of this
        // user share a lock folder of their own (inherited by the processes they start) instead
        // of Firebird's /tmp/firebird, which a server or another user may own.
        const std::filesystem::path lock =
            std::filesystem::temp_directory_path() / ("sledix-firebird-lock-" + std::to_string(getuid()));
        std::filesystem::create_directories(lock);
        std::filesystem::permissions(lock, std::filesystem::perms::owner_all);
        setenv("FIREBIRD_LOCK", lock.c_str(), 1);
        setenv("FIREBIRD_TMP", std::filesystem::temp_directory_path().c_str(), 0);
    });
}

VTestDatabase::VTestDatabase(const std::string& name)
{
    PrepareEmbeddedEngine();
    std::string pattern = (std::filesystem::temp_directory_path() / "sledix-db-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    path = folder + "/" + name;
    try
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        VIBDatabase::CreateDatabaseFile(path, "SYSDBA", "", "WIN1251");
    }
    catch (...)
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        throw;
    }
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
