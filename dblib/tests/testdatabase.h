#pragma once

#include "dblib/connection/database.h"

#include <memory>
#include <string>
#include <vector>

// A new WIN1251 database of the embedded engine in a temporary folder, removed with the object;
// the name may lead through subfolders of that folder.
class VTestDatabase
{
public:
    explicit VTestDatabase(const std::string& name = "test.fdb");
    ~VTestDatabase();
    VTestDatabase(const VTestDatabase&) = delete;
    VTestDatabase& operator=(const VTestDatabase&) = delete;

    const std::string& GetPath() const { return path; }
    const std::string& GetFolder() const { return folder; }
    // An embedded connection as SYSDBA.
    std::shared_ptr<VIBDatabase> Connect(bool quiet = true) const;
    // Runs statements, each in its own committed transaction.
    void Run(const std::vector<std::string>& statements) const;

private:
    std::string folder;
    std::string path;
};

// Sets up what the embedded engine needs in the test processes (their shared lock folder); called
// by VTestDatabase, and by tests that use the client library without a database.
void PrepareEmbeddedEngine();

// The texts of the log records written since a record count.
std::vector<std::wstring> LogTextsSince(std::size_t start);
// The current number of log records, every level shown.
std::size_t LogMark();
bool LogContains(const std::vector<std::wstring>& texts, const std::wstring& part);
