#pragma once

// A report main frame per test over a configuration folder of the test's own: progress windows,
// boxes, folder questions and views are answered or recorded by the fixture. Window tests: they
// need an X display (xvfb-run).

#include "report/mainframe.h"
#include "report/routenamedialog.h"
#include "report/routesectiondialog.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/quarterpicture.h"
#include "uilib/tests/fixtures/testframe.h"
#include "uilib/tests/fixtures/windowwait.h"

#include "grlib/tests/fixtures/picture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/aui/framemanager.h>

#include <filesystem>
#include <string>
#include <vector>

inline std::string ReportGolden(const std::string& name)
{
    return (std::filesystem::path(SLEDIX_SOURCE_DIR) / "report/tests/golden" / name).string();
}

class VReportFrameTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "user templates");
        levelBefore = VLog::Instance().GetLevel();
    }

    void TearDown() override
    {
        CloseFrame();
        VLog::Instance().SetLevel(levelBefore);
    }

    VFileName Config() const { return VFileName(Path("config") + L"/"); }
    std::wstring ConfigFile(const std::string& name) const { return Path("config/" + name); }
    std::string ReadConfig(const std::string& name) const { return ReadBytes(ConfigFile(name)); }
    void WriteConfig(const std::string& name, const std::string& text) const { WriteBytes(ConfigFile(name), text); }

    // The forms the program ships (built beside the test program) and an empty user folder; no
    // dialog is shown, every view and launch recorded.
    VReportFrameSetup FrameSetup()
    {
        VReportFrameSetup setup;
        setup.configFolder = Config();
        setup.programTemplateFolder = VProgramFolders::Instance().GetProgramTemplateFolder().GetPath();
        setup.userTemplateFolder = Path("user templates");
        setup.progress = windows.Factory();
        setup.chooseFolder = [this] { return Path("reports"); };
        setup.openCommand = [] { return std::wstring(); };
        setup.showView = [this](const std::wstring& address, const std::wstring& title)
        { views.push_back({address, title}); };
        setup.launch = [this](const std::wstring& command, const std::wstring& path)
        { launches.push_back({command, path}); };
        setup.startUpdateCheck = [] {};
        setup.routesFolder = Path("routes");
        // A route dialog that a case does not answer fails the case and is cancelled unshown,
        // instead of waiting for a human.
        setup.showRouteName = [](VRouteNameDialog& dialog) {
            ADD_FAILURE() << "unanswered dialog " << dialog.GetTitle().ToUTF8().data();
            return wxID_CANCEL;
        };
        setup.showRouteSection = [](VRouteSectionDialog& dialog) {
            ADD_FAILURE() << "unanswered dialog " << dialog.GetTitle().ToUTF8().data();
            return wxID_CANCEL;
        };
        return setup;
    }

    ReportMainFrame& OpenFrame(const VReportFrameSetup& setup)
    {
        CloseFrame();
        frame = new ReportMainFrame(setup);
        frame->SetSize(0, 0, 1280, 1024);
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }
    ReportMainFrame& OpenFrame() { return OpenFrame(FrameSetup()); }

    // Builds and shows the frame where it places itself, as the program shows it without a
    // window manager.
    ReportMainFrame& OpenPlacedFrame()
    {
        CloseFrame();
        frame = new ReportMainFrame(FrameSetup());
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }

    // Destroys the frame as the closed window is destroyed: its settings are written.
    void CloseFrame() { DestroyTestFrame(frame); }

    // A menu command as the menus send it.
    void Command(int id) { SendMenuCommand(*frame, id); }

    wxAuiPaneInfo& Pane(const wchar_t* name) { return frame->GetPaneManager().GetPane(name); }

    struct VShown
    {
        std::wstring first;
        std::wstring second;
    };

    ReportMainFrame* frame = nullptr;
    VRecordingWindows windows;
    VMessageBoxRecorder boxes{wxNO};
    std::vector<VShown> views;
    std::vector<VShown> launches;
    int levelBefore = LOG_LEVEL_INFO;
};
