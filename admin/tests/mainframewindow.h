#pragma once

// A main frame per test over a configuration folder and a trip folder of the test's own: the
// database list names the trip folder, progress windows and boxes are answered by recorders.
// Window tests: they need an X display (xvfb-run).

#include "admin/mainframe.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/quarterpicture.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/testframe.h"

#include <wx/app.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::string AdminGolden(const std::string& name)
{
    return (std::filesystem::path(SLEDIX_SOURCE_DIR) / "admin/tests/golden" / name).string();
}

class VAdminFrameTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "trips");
        levelBefore = VLog::Instance().GetLevel();
    }

    void TearDown() override
    {
        CloseFrame();
        VLog::Instance().SetLevel(levelBefore);
    }

    VFileName Config() const { return VFileName(Path("config") + L"/"); }
    std::wstring Trips() const { return Path("trips"); }
    std::wstring ConfigFile(const std::string& name) const { return Path("config/" + name); }
    std::string ReadConfig(const std::string& name) const { return ReadBytes(ConfigFile(name)); }

    // The database list with one entry without a database whose trip folder is the test's.
    void NameTripFolder(const std::wstring& tripFolder)
    {
        WriteBytes(ConfigFile(".databases"), WStringToUtf8(L"Database=Проба;;;" + tripFolder + L";7;30\n"));
    }

    // Trip files of 500 m in the trip folder: main-way files "main<i>.t6f" and station-way files
    // "station<i>.r6f", a day apart, each of its own seed.
    void WriteTrips(int mainWays, int stationWays)
    {
        for (int i = 1; i <= mainWays + stationWays; ++i)
        {
            const bool station = i > mainWays;
            VSyntheticTripSpec spec;
            spec.length = 500;
            spec.seed = static_cast<std::uint64_t>(i);
            spec.aprinfoBlocks = {10};
            spec.header.start.day = static_cast<std::uint16_t>(spec.header.start.day + i);
            if (station)
            {
                spec.header.directionCode = 0;
                spec.header.stationCode = 77;
            }
            const std::string name = station ? "station" + std::to_string(i - mainWays) + ".r6f"
                                             : "main" + std::to_string(i) + ".t6f";
            WriteSyntheticTrip(Path("trips/" + name), spec);
        }
    }

    VAdminFrameSetup FrameSetup()
    {
        VAdminFrameSetup setup;
        setup.configFolder = Config();
        setup.progress = windows.Factory();
        setup.openFolder = [this](const std::wstring& shown) { openedFolders.push_back(shown); };
        // The end of a re-decoding is looked at by the tests that check it.
        setup.redecoding.reportEnd = [this](wxWindow*, const VRedecodingSummary& summary)
        { redecodingEnds.push_back(summary); };
        return setup;
    }

    VAdminMainFrame& OpenFrame(const VAdminFrameSetup& setup)
    {
        CloseFrame();
        frame = new VAdminMainFrame(setup);
        frame->SetSize(0, 0, 1280, 1024);
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }
    VAdminMainFrame& OpenFrame() { return OpenFrame(FrameSetup()); }

    // Builds and shows the frame where it places itself, as the program shows it without a
    // window manager.
    VAdminMainFrame& OpenPlacedFrame()
    {
        CloseFrame();
        frame = new VAdminMainFrame(FrameSetup());
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }

    // Destroys the frame as the closed window is destroyed: its settings are written.
    void CloseFrame() { DestroyTestFrame(frame); }

    // A menu command as the menus send it.
    void Command(int id) { SendMenuCommand(*frame, id); }

    // A key pressed while the window has the focus.
    static void PressKey(wxWindow& window, int key, bool control, bool alt, bool shift)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetControlDown(control);
        event.SetAltDown(alt);
        event.SetShiftDown(shift);
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }

    // Selects exactly the rows.
    static void SelectRows(wxListCtrl& list, const std::vector<long>& rows)
    {
        for (long row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (long row : rows)
            list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    // The file names of the shown rows of a trip-file list, in row order.
    template <class List>
    static std::vector<std::wstring> ShownNames(const List& list)
    {
        std::vector<std::wstring> names;
        for (const auto& item : list.GetShownRows().Items())
            names.push_back(item->file.GetName());
        return names;
    }

    VAdminMainFrame* frame = nullptr;
    std::vector<std::wstring> openedFolders;
    std::vector<VRedecodingSummary> redecodingEnds;
    VRecordingWindows windows;
    VMessageBoxRecorder boxes{wxNO};
    int levelBefore = LOG_LEVEL_INFO;
};
