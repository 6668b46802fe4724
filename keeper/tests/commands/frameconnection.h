#pragma once

// The editor's connection state as the command tests use it: over a database of the test, the
// embedded engine standing for the local server, the view's calls counted.

#include "baselib/text/strlib.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transaction.h"
#include "keeper/connection/keeperconnection.h"

#include <string>
#include <vector>

// The embedded engine stands for the local server: its service manager serves the tests.
inline VDatabaseAccounts EmbeddedAccounts()
{
    VDatabaseAccounts accounts;
    accounts.localServer.clear();
    return accounts;
}

// The frame's side of the connection: what the commands ask of the view is counted.
class VRecordingView : public VKeeperConnectionView
{
public:
    void ShowTitle(const std::wstring& title) override { titles.push_back(title); }
    void ReloadMasterGrids() override { ++reloads; }
    void HideCellEditors() override { ++hides; }

    std::vector<std::wstring> titles;
    int reloads = 0;
    int hides = 0;
};

// The frame's connection attached to a database of the test as the product account (which holds
// the role in every database of the programs: GRANT_ROLE), quiet progress windows.
class VFrameConnection
{
public:
    explicit VFrameConnection(const std::string& path) : connection(view, Setup())
    {
        VDatabaseDescription description;
        description.name = L"Тест";
        description.databasePath = Utf8ToWString(path);
        connection.SetDescription(description);
        connection.Connect();
    }

    static VKeeperConnectionSetup Setup()
    {
        VKeeperConnectionSetup setup;
        setup.connection.newProgress = QuietProgressFactory();
        return setup;
    }

    VIBDatabase& Database() const { return *connection.GetDatabase(); }
    VIBTransaction& Transaction() const { return *connection.GetTransaction(); }
    // A change waiting in the frame's transaction.
    void Change()
    {
        Database().ExecuteImmediate(connection.StartTransaction(), "insert into srv_backup (filename) values ('pending')");
    }

    VRecordingView view;
    VKeeperConnection connection;
};

inline const std::string GRANT_ROLE = "GRANT RDB$ADMIN TO USER TORV6";
