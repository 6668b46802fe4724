#pragma once

// The editor's connection over a private copy of the a-priori test database, listed as the entry
// "Пример" of a ".databases" in a scratch folder; the frame's side is a recording view, every box
// is answered by the test and every progress window is quiet.

#include "baselib/core/version.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/connection/keeperconnection.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/databasedialogs/updatedbdialog.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What the commands did to the frame: the titles, and per reload whether the database was attached.
class VRecordingConnectionView : public VKeeperConnectionView
{
public:
    void ShowTitle(const std::wstring& title) override { titles.push_back(title); }
    void ReloadMasterGrids() override { reloads.push_back(database && database->IsConnected()); }
    void HideCellEditors() override { ++editorsHidden; }

    // The connection whose state each reload records.
    std::shared_ptr<VIBDatabase> database;
    std::vector<std::wstring> titles;
    std::vector<bool> reloads;
    int editorsHidden = 0;
};

class VKeeperConnectionTest : public ::testing::Test
{
protected:
    VKeeperConnectionTest()
    {
        // As the editor's creation leaves a database for the product account.
        copy.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        std::filesystem::create_directory(folder / "config");
        std::filesystem::create_directory(folder / "trips");
        VKeeperConnectionSetup setup;
        setup.connection.configFolder = VFileName(FromFsPath(folder / "config"), L"");
        setup.connection.sqlFolder = VFileName(FromFsPath(folder / "sql"), L"");
        setup.connection.backupFolder = VFileName(FromFsPath(folder.GetPath()), L"");
        setup.connection.makerAddress = L"https://пример.рф";
        setup.connection.newProgress = QuietProgressFactory();
        setup.connection.showUpgradeDialog = [](VUpdateDBDialog&) { return wxID_NO; };
        setup.checkDatabase = [this](VKeeperConnection& checked) { checks.push_back(&checked); };
        connection = std::make_unique<VKeeperConnection>(view, setup);
        view.database = connection->GetDatabase();
        databases = std::make_unique<VSettingsFile>(VFileName(FromFsPath(folder / "config"), DATABASES_SETTINGS));
    }

    // The entry line of the copy under a name, without a backup reminder and with the check
    // reminder's days.
    std::wstring CopyLine(const std::wstring& name = L"Пример", int checkDays = NEVER_REMIND) const
    {
        return name + L";;" + Utf8ToWString(copy.GetPath()) + L";" + FromFsPath(folder / "trips") + L";" +
               std::to_wstring(NEVER_REMIND) + L";" + std::to_wstring(checkDays);
    }

    // The frame attached to the copy as "Пример", as at start-up.
    void AttachCopy()
    {
        connection->SetDescription(VDatabaseDescription(CopyLine()));
        connection->Connect();
        ASSERT_TRUE(connection->IsConnected());
    }

    // A pending change of the frame's transaction: a road the copy does not have.
    void ChangeInFrame() const
    {
        connection->GetDatabase()->ExecuteImmediate(*connection->GetTransaction(),
                                                    "insert into adm_road (code, name) values ('77', 'Пробная')");
    }

    // How many of the roads that ChangeInFrame adds another attachment sees.
    std::wstring CommittedTestRoads() const
    {
        return SingleText(*copy.Connect(), "select count(*) from adm_road where code = '77'");
    }

    // The titles as the frame shows them, from the program's version.
    static std::wstring AttachedTitle(const std::wstring& name)
    {
        return L"Редактор БД " + GetVersionWithDate() + L" [" + name + L"]";
    }
    static std::wstring DetachedTitle() { return L"Редактор БД " + GetVersionWithDate(); }

    VAprinfoTestDatabaseCopy copy;
    VScratchFolder folder;
    VMessageBoxRecorder boxes{wxNO};
    VRecordingConnectionView view;
    std::unique_ptr<VKeeperConnection> connection;
    std::unique_ptr<VSettingsFile> databases;
    // The connections whose file the validation offered after a failure was asked to check.
    std::vector<VKeeperConnection*> checks;
};
