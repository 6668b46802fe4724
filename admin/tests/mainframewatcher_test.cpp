/*
 * Checks how the frame rereads its option files when something in the configuration folder
 * changes. A test opens the frame, makes an event loop the active one and then starts the watcher;
 * it writes a file and handles window events until the option in memory has changed. The options
 * are singletons shared with the frame, so a reload shows in them directly.
 */
#include "admin/tests/mainframewindow.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/exportoptions.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/optionfiles.h"

#include <wx/evtloop.h>

#include <functional>

namespace {

class AdminFrameWatcherTest : public VAdminFrameTest
{
protected:
    // Handles the window events until the condition holds.
    static bool Eventually(const std::function<bool()>& condition)
    {
        return WaitFor(condition, "the watched files' change to be taken");
    }

    // Gives a reference to the shared option, so setting a value through it changes what the frame
    // uses, but not the file.
    static VOption& CalcOption(const wchar_t* key) { return VSingleton<VCalcOptions>::Instance().GetOption(key); }
};

} // namespace

TEST_F(AdminFrameWatcherTest, AnOptionFileChangedWhileTheLoopRunsIsReadWithoutWritingBack)
{
    PrepareOptionSets(Config());
    VAdminMainFrame& f = OpenFrame();
    wxGUIEventLoop loop;
    // Makes the loop the active one until the end of the scope. It is not run here; the waits
    // handle the events.
    wxEventLoopActivator active(&loop);
    f.StartConfigWatcher();
    ASSERT_TRUE(f.IsWatcherOwnedByFrame());
    // Started once only.
    f.StartConfigWatcher();
    ASSERT_TRUE(f.IsWatcherOwnedByFrame());

    CalcOption(L"MIN_CURVE_LENGTH").SetValue(L"40");
    // The comment line and the line ends would hardly survive a rewrite, so comparing the bytes
    // below shows whether the file was written again.
    const std::string edited = "// plan\r\nMIN_CURVE_ANGLE=50\r\n";
    WriteBytes(ConfigFile(".calcoptions"), edited);
    EXPECT_TRUE(Eventually([] { return CalcOption(L"MIN_CURVE_ANGLE").GetValue() == L"50"; }));
    // A key the file lacks keeps its value, and nothing is written back.
    EXPECT_EQ(CalcOption(L"MIN_CURVE_LENGTH").GetValue(), L"40");
    EXPECT_EQ(ReadConfig(".calcoptions"), edited);
}

TEST_F(AdminFrameWatcherTest, AChangeOfAnyFileOfTheFolderReloadsTheFourSets)
{
    PrepareOptionSets(Config());
    VAdminMainFrame& f = OpenFrame();
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    f.StartConfigWatcher();
    ASSERT_TRUE(f.IsWatcherOwnedByFrame());
    // Values in memory that differ from their files.
    CalcOption(L"MIN_CURVE_LENGTH").SetValue(L"40");
    VExportOptions& exports = VSingleton<VExportOptions>::Instance();
    const std::wstring key = exports.GetAt(0).GetKey();
    const std::wstring inFile = exports.GetAt(0).GetValue();
    // One more character makes the value differ from the file's whatever that is: "5" would become
    // "51".
    exports.GetOption(key).SetValue(inFile + L"1");
    // Not one of the option sets changed above, yet its notice must bring their values back from
    // their files.
    WriteBytes(ConfigFile(".admin"), "CurLayout=0\n");
    EXPECT_TRUE(Eventually([] { return CalcOption(L"MIN_CURVE_LENGTH").GetValue() == L"25"; }));
    // Checked without a wait of its own: the reload that restored the first option must have
    // restored this one too.
    EXPECT_EQ(exports.GetOption(key).GetValue(), inFile);
}

TEST_F(AdminFrameWatcherTest, AFolderThatCannotBeWatchedLeavesTheFrameWithoutWatcherOrMessage)
{
    VAdminFrameSetup setup = FrameSetup();
    // This folder is never created, so there is nothing to watch.
    setup.configFolder = VFileName(Path("absent") + L"/");
    VAdminMainFrame& f = OpenFrame(setup);
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    f.StartConfigWatcher();
    EXPECT_FALSE(f.IsWatcherOwnedByFrame());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(AdminFrameWatcherTest, ADetachedWatcherReloadsNothingUntilItIsAttachedAgain)
{
    PrepareOptionSets(Config());
    VAdminMainFrame& f = OpenFrame();
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    f.StartConfigWatcher();
    f.DetachConfigWatcher();
    EXPECT_FALSE(f.IsWatcherOwnedByFrame());
    WriteBytes(ConfigFile(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=50\r\n");
    // The file's change events are queued when the writing returns: handled here.
    FlushWindows();
    EXPECT_NE(CalcOption(L"MIN_CURVE_ANGLE").GetValue(), L"50");
    f.AttachConfigWatcher();
    EXPECT_TRUE(f.IsWatcherOwnedByFrame());
    // A value other than the 50 written while detached, so that only this second change can
    // satisfy the wait.
    WriteBytes(ConfigFile(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=55\r\n");
    EXPECT_TRUE(Eventually([] { return CalcOption(L"MIN_CURVE_ANGLE").GetValue() == L"55"; }));
}

TEST_F(AdminFrameWatcherTest, EachNoticeIsLoggedAtTheDebugLevel)
{
    PrepareOptionSets(Config());
    WriteBytes(ConfigFile(".admin"), "log_debug=1\n");
    VAdminMainFrame& f = OpenFrame();
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    f.StartConfigWatcher();
    // The search starts at this count, so records from the frame's start cannot pass for the
    // notice.
    const std::size_t before = VLog::Instance().GetRecordCount();
    WriteBytes(ConfigFile(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=51\r\n");
    const auto noticed = [before] {
        for (std::size_t i = before; i < VLog::Instance().GetRecordCount(); ++i)
        {
            const VLogRecord record = VLog::Instance().GetRecord(i);
            if (record.GetLevel() == LOG_LEVEL_DEBUG && record.GetText().find(L".calcoptions") != std::wstring::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(Eventually(noticed));
}
