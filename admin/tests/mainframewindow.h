#pragma once

// A main frame per test over a configuration folder and a trip folder of the test's own: the
// database list names the trip folder, progress windows and boxes are answered by recorders.
// Window tests: they need an X display (xvfb-run).

#include "admin/mainframe.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <wx/app.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class VAdminFrameTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "window tests need an X display: run them under xvfb-run";
        EnsureWxTestApp();
        ASSERT_FALSE(HasFatalFailure());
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

    VAdminFrameSetup FrameSetup()
    {
        VAdminFrameSetup setup;
        setup.configFolder = Config();
        setup.progress = windows.Factory();
        return setup;
    }

    VAdminMainFrame& OpenFrame(const VAdminFrameSetup& setup)
    {
        CloseFrame();
        frame = new VAdminMainFrame(setup);
        frame->SetSize(0, 0, 1280, 1024);
        frame->Show();
        SettleWindows();
        return *frame;
    }
    VAdminMainFrame& OpenFrame() { return OpenFrame(FrameSetup()); }

    // Destroys the frame as the closed window is destroyed: its settings are written.
    void CloseFrame()
    {
        if (frame == nullptr)
            return;
        frame->Destroy();
        frame = nullptr;
        SettleWindows(20);
    }

    VAdminMainFrame* frame = nullptr;
    VRecordingWindows windows;
    VMessageBoxRecorder boxes{wxNO};
    int levelBefore = LOG_LEVEL_INFO;
};
