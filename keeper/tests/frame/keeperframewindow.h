#pragma once

// A main frame of the database editor per test over a configuration folder of the test's own,
// ".databases" naming a private copy of the a-priori test database as "Пример": every box is
// answered by the recorder, every progress window is quiet and no update check starts. Window
// tests: they need an X display (xvfb-run).

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/frame/mainframe.h"
#include "keeper/tests/editors/editorframe.h"
#include "keeper/layout/keeperlayout.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/updatedbdialog.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/testframe.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <string>
#include <vector>

class VKeeperFrameTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "log");
        levelBefore = VLog::Instance().GetLevel();
        // As the editor's creation leaves a database for the product account.
        copy.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
    }

    void TearDown() override
    {
        CloseFrame();
        VLog::Instance().SetLevel(levelBefore);
    }

    std::wstring ConfigFile(const std::string& name) const { return Path("config/" + name); }
    std::string ReadConfig(const std::string& name) const { return ReadBytes(ConfigFile(name)); }
    void WriteConfig(const std::string& name, const std::string& text) const { WriteBytes(ConfigFile(name), text); }

    // The list's active line naming the copy as "Пример", without reminders.
    std::string CopyLine() const
    {
        return "Пример;;" + copy.GetPath() + ";" + (folder / "trips").string() + ";" +
               std::to_string(NEVER_REMIND) + ";" + std::to_string(NEVER_REMIND);
    }
    void ListTheCopy() const { WriteConfig(".databases", "Database=" + CopyLine() + "\n"); }

    VKeeperFrameSetup FrameSetup() const
    {
        VKeeperFrameSetup setup;
        setup.configFolder = VFileName(Path("config") + L"/");
        setup.logFolder = VFileName(Path("log") + L"/");
        setup.backupFolder = VFileName(Path("backup") + L"/");
        setup.connection.connection.sqlFolder = VFileName(Path("sql") + L"/");
        setup.connection.connection.backupFolder = setup.backupFolder;
        setup.connection.connection.newProgress = QuietProgressFactory();
        setup.connection.connection.showUpgradeDialog = [](VUpdateDBDialog&) { return wxID_NO; };
        setup.startUpdateCheck = [] {};
        return setup;
    }

    VKeeperMainFrame& OpenFrame(const VKeeperFrameSetup& setup)
    {
        CloseFrame();
        frame = new VKeeperMainFrame(setup, nullptr, wxID_ANY, KEEPER_FRAME_TITLE, wxPoint(0, 0), wxSize(1280, 1024),
                                     wxDEFAULT_FRAME_STYLE);
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }
    VKeeperMainFrame& OpenFrame() { return OpenFrame(FrameSetup()); }

    // Builds and shows the frame where it places itself, as the program shows it without a
    // window manager.
    VKeeperMainFrame& OpenPlacedFrame(const VKeeperFrameSetup& setup)
    {
        CloseFrame();
        frame = new VKeeperMainFrame(setup, nullptr, wxID_ANY, KEEPER_FRAME_TITLE, wxDefaultPosition, wxDefaultSize,
                                     wxDEFAULT_FRAME_STYLE);
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }

    // Destroys the frame as the closed window is destroyed: its settings are written.
    void CloseFrame() { DestroyTestFrame(frame); }

    // A menu command as the menus send it.
    void Command(int id) { SendMenuCommand(*frame, id); }

    // The key with Alt held, as the frame sees it before any window.
    void AltKey(int key)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetAltDown(true);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // The item's state after the frame's update rule ran on it.
    wxUpdateUIEvent Update(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return event;
    }

    std::wstring Status(int field) const { return frame->GetStatusBar()->GetStatusText(field).ToStdWstring(); }
    std::vector<std::wstring> Tabs() const
    {
        std::vector<std::wstring> tabs;
        const wxAuiNotebook* notebook = frame->GetTableEditors().objectNotebook;
        for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
            tabs.push_back(notebook->GetPageText(page).ToStdWstring());
        return tabs;
    }
    VDBGrid& Grid(const wchar_t* caption) const { return *frame->GetTableEditors().Grid(caption); }

    // Each grid of the top row and of the left column of the main-ways layout shows its columns,
    // headers whole.
    void ExpectPaneGridsWhole() const
    {
        for (const wchar_t* name :
             {L"Дороги", L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Направления", L"Главные пути"})
        {
            VDBGrid& grid = Grid(name);
            int columns = grid.GetRowLabelSize();
            for (int column = 0; column < grid.GetNumberCols(); ++column)
                if (grid.IsColShown(column))
                    columns += grid.GetColSize(column);
            EXPECT_GE(grid.GetClientSize().x, columns) << WStringToUtf8(name);
        }
    }
    // The row of the code in column 0 becomes the cursor row, as a click on it makes it, so that the
    // frame's handlers load the grids below; false when no row has the code.
    static bool SelectCode(VDBGrid& grid, const std::wstring& code)
    {
        const VDBGridModel& model = grid.GetModel();
        for (std::size_t row = 0; row < model.GetRowCount(); ++row)
            if (model.GetText(row, 0) == code)
            {
                grid.SetGridCursor(static_cast<int>(row), 0);
                return true;
            }
        return false;
    }

    // A change waiting in the frame's transaction: the road added in the grid "Дороги" as a user
    // adds it.
    void ChangeInTheFrame(const std::string& code) const
    {
        ASSERT_TRUE(EditGridRow(Grid(L"Дороги"), true, {{0, Utf8ToWString(code)}, {1, L"Тестовая"}}));
    }
    // The roads of the code that another connection sees.
    std::wstring RoadsSeenElsewhere(const std::string& code) const
    {
        return SingleText(*copy.Connect(), "select count(*) from ADM_ROAD where code='" + code + "'");
    }

    VAprinfoTestDatabaseCopy copy;
    VKeeperMainFrame* frame = nullptr;
    VMessageBoxRecorder boxes{wxNO};
    int levelBefore = LOG_LEVEL_INFO;
};
