#pragma once

// A live main frame per test over a configuration folder of the test's own: the display is the
// size the case gives, the coordinate server listens on a free port, the start-up broadcast goes
// to the test's UDP listener, boxes and dialogs are answered by the fixture, and a ride is one
// that runs until it is stopped. Window tests: they need an X display (xvfb-run).

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "live/frame/displaysize.h"
#include "live/frame/mainframe.h"
#include "live/tests/fixtures/udplistener.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/testframe.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

class VLiveFrameTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "spooler");
        levelBefore = VLog::Instance().GetLevel();
        previousDisplay = SetLiveDisplaySizeFunction([this] { return display; });
    }

    void TearDown() override
    {
        CloseFrame();
        SetLiveDisplaySizeFunction(previousDisplay);
        VLog::Instance().SetLevel(levelBefore);
    }

    VFileName Config() const { return VFileName(Path("config") + L"/"); }
    std::wstring ConfigFile(const std::string& name) const { return Path("config/" + name); }
    std::string ReadConfig(const std::string& name) const { return ReadBytes(ConfigFile(name)); }
    void WriteConfig(const std::string& name, const std::string& text) const { WriteBytes(ConfigFile(name), text); }

    // ".realtime" with the keys the fixture needs (a free port for the coordinate server, the
    // broadcasts to the listener) and the case's own.
    void WriteLiveSettings(const std::map<std::string, std::string>& keys = {}) const
    {
        std::map<std::string, std::string> all = {
            {"CoordServerAddress", "127.0.0.1"},
            {"CoordServerPort", "0"},
            {"BroadcastAddress", "127.255.255.255"},
            {"BroadcastPort", std::to_string(broadcasts->GetPort())},
        };
        for (const auto& [key, value] : keys)
            all[key] = value;
        std::string text;
        for (const auto& [key, value] : all)
            text += key + "=" + value + "\r\n";
        WriteConfig(".realtime", text);
    }

    // A ride that runs until it is asked to stop.
    static void WaitingRide(VLiveRideControl& control)
    {
        control.started.Set();
        while (!control.stopRequested.Get())
            SleepMs(2);
    }

    VLiveFrameSetup FrameSetup()
    {
        VLiveFrameSetup setup;
        setup.configFolder = Config();
        setup.spoolerFolder = Path("spooler");
        setup.rideThread = WaitingRide;
        setup.showOverstepDialog = [this](VLiveOvrsDialog& dialog) { shownDialogs.push_back(&dialog); };
        return setup;
    }

    // Builds and shows the frame; without a ".realtime" of the case's own, the fixture's.
    VLiveMainFrame& OpenFrame(const VLiveFrameSetup& setup)
    {
        CloseFrame();
        if (!std::filesystem::exists(folder / "config" / ".realtime"))
            WriteLiveSettings();
        frame = new VLiveMainFrame(setup);
        frame->Show();
        WaitForPainted(*frame);
        return *frame;
    }
    VLiveMainFrame& OpenFrame() { return OpenFrame(FrameSetup()); }

    // Destroys the frame as the closed window is destroyed: its settings are written.
    void CloseFrame()
    {
        if (frame != nullptr)
            frame->GetRideControl().StopRide();
        DestroyTestFrame(frame);
    }

    // A menu command as the menus send it.
    void Command(int id) { SendMenuCommand(*frame, id); }

    wxSize display{1920, 1080};
    VLiveMainFrame* frame = nullptr;
    std::unique_ptr<VUdpListener> broadcasts = std::make_unique<VUdpListener>("127.255.255.255");
    VMessageBoxRecorder boxes{wxOK};
    std::vector<VLiveOvrsDialog*> shownDialogs;
    int levelBefore = LOG_LEVEL_INFO;
    VDisplaySizeFunction previousDisplay;
};
