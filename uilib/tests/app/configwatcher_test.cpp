#include "uilib/app/configwatcher.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The watcher's events go to a plain handler in place of a program's frame; the folder the
// reload was given is recorded. The watcher needs the GUI event loop, hence the display.
class ConfigWatcherWindowTest : public VTestFolder
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    VFileName Config() const { return VFileName(FromFsPath(folder) + L"/"); }

    std::unique_ptr<VConfigWatcher> MakeWatcher()
    {
        const auto record = [this](const VFileName& config) { reloads.push_back(config.GetPath()); };
        return std::make_unique<VConfigWatcher>(frame, Config(), record);
    }

    void Touch(const std::string& text) { WriteBytes(Path(".reportoptions"), text); }

    bool EventuallyReloaded()
    {
        return WaitFor([this] { return !reloads.empty(); }, "the change of the folder to be reloaded");
    }

    wxEvtHandler frame;
    std::vector<std::wstring> reloads;
};

} // namespace

TEST_F(ConfigWatcherWindowTest, AChangeReloadsThroughTheProgramsOwnFunctionWithItsFolder)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto watcher = MakeWatcher();
    EXPECT_FALSE(watcher->IsWatcherOwnedByFrame());
    watcher->StartConfigWatcher();
    ASSERT_TRUE(watcher->IsWatcherOwnedByFrame());
    Touch("Report=1\n");
    ASSERT_TRUE(EventuallyReloaded());
    EXPECT_EQ(reloads.front(), Config().GetPath());
}

TEST_F(ConfigWatcherWindowTest, TheGuardHoldsTheChangesAwayWhileItLives)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto watcher = MakeWatcher();
    watcher->StartConfigWatcher();
    {
        const VConfigWatcherAway away(*watcher);
        EXPECT_FALSE(watcher->IsWatcherOwnedByFrame());
        Touch("Report=1\n");
        // The file's change events are queued when the writing returns: handled here.
        FlushWindows();
        EXPECT_TRUE(reloads.empty());
    }
    EXPECT_TRUE(watcher->IsWatcherOwnedByFrame());
    Touch("Report=2\n");
    EXPECT_TRUE(EventuallyReloaded());
}

TEST_F(ConfigWatcherWindowTest, AStoppedWatcherReloadsNothingAndCanStartAgain)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto watcher = MakeWatcher();
    watcher->StartConfigWatcher();
    watcher->StopConfigWatcher();
    EXPECT_FALSE(watcher->IsWatcherOwnedByFrame());
    // Without a watcher the guard has nothing to hold.
    {
        const VConfigWatcherAway away(*watcher);
    }
    EXPECT_FALSE(watcher->IsWatcherOwnedByFrame());
    Touch("Report=1\n");
    FlushWindows();
    EXPECT_TRUE(reloads.empty());
    watcher->StartConfigWatcher();
    EXPECT_TRUE(watcher->IsWatcherOwnedByFrame());
    Touch("Report=2\n");
    EXPECT_TRUE(EventuallyReloaded());
}

TEST_F(ConfigWatcherWindowTest, AnEndedWatcherNoLongerHandlesTheFramesEvents)
{
    const wxFileName file(Path(".reportoptions"));
    wxFileSystemWatcherEvent notice(wxFSW_EVENT_MODIFY, file, file);
    auto watcher = MakeWatcher();
    EXPECT_TRUE(frame.ProcessEvent(notice));
    EXPECT_EQ(reloads.size(), 1u);
    watcher.reset();
    // The frame outlives its watcher: the notice finds no handler any more.
    EXPECT_FALSE(frame.ProcessEvent(notice));
    EXPECT_EQ(reloads.size(), 1u);
}
