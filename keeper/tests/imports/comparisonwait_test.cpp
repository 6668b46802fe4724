/*
 * Checks how WaitForComparison keeps the program responsive while a comparator's worker runs on
 * another thread. The call returns to the test only when the wait is over, so a timer on the
 * waiting thread looks at the progress window in the meantime. The first case holds its worker
 * back until that window has shown the worker's status, and the second expects no window when
 * there is nothing to wait for.
 */
#include "keeper/imports/comparisonwait.h"

#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "keeper/tests/imports/editorparentframe.h"
#include "dblib/connection/database.h"
#include "keeper/imports/vektoncomparator.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Searches the list wxWidgets keeps of top-level windows, so the test needs no pointer from the
// code that opened the window. A hidden window counts as closed.
VProgressWindow* OpenProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<VProgressWindow*>(window); progress != nullptr && progress->IsShown())
            return progress;
    return nullptr;
}

// Reads direct children only; a label nested in a panel would be missed.
std::vector<std::wstring> Lines(const wxWindow& window)
{
    std::vector<std::wstring> lines;
    for (const wxWindow* child : window.GetChildren())
        if (const auto* text = dynamic_cast<const wxStaticText*>(child))
            lines.push_back(text->GetLabelText().ToStdWstring());
    return lines;
}

class ComparisonWaitWindowTest : public VEditorParentFrameTest
{
protected:
    const VIBDatabase database;
};

} // namespace

TEST_F(ComparisonWaitWindowTest, TheEventLoopRunsAndTheWorkersAreShownUntilTheEnd)
{
    // Declared before the comparator and so destroyed after it, because the worker reads it by
    // reference.
    std::atomic<bool> release{false};
    VVEKTON_Comparator comparator(database, L"/nonexistent");
    comparator.Register(0, L"Нестандартные километры",
                        [&](VVEKTON_Comparator&, std::atomic<std::int32_t>& done, std::atomic<std::int32_t>& total,
                            std::atomic<bool>& finished, std::int32_t& stage, std::mutex& lock, std::wstring& status) {
                            {
                                // Stage and status are plain variables shared between threads, so
                                // they are written under the lock; the counters are atomic and
                                // need none.
                                std::lock_guard<std::mutex> guard(lock);
                                stage = 2;
                                status = L"Сравнение километров: 90001-1";
                            }
                            total = 10;
                            done = 3;
                            // Holds the comparison unfinished until the watcher has seen the
                            // status, so the window cannot be missed by a fast worker.
                            while (!release)
                                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                            finished = true;
                        });
    ASSERT_EQ(comparator.Start({0}), 1u);

    // Events that reach the program while it waits: a call queued and a timer of another window.
    bool calledAfter = false;
    wxTheApp->CallAfter([&] { calledAfter = true; });
    std::vector<std::wstring> shown;
    wxWindow* over = nullptr;
    // Starts with the failing value: if the watcher never sees the status, the check after the
    // wait fails.
    bool finishedWhileShown = true;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        VProgressWindow* window = OpenProgressWindow();
        if (window == nullptr || release)
            return;
        const std::vector<std::wstring> lines = Lines(*window);
        if (std::find(lines.begin(), lines.end(), L"Сравнение километров: 90001-1") == lines.end())
            return;
        shown = lines;
        over = window->GetParent();
        // Read before the release below; until then the worker cannot set its finished flag.
        finishedWhileShown = comparator.IsFinished();
        release = true;
    });
    watcher.Start(20);
    WaitForComparison(comparator, parent);
    watcher.Stop();
    // Frees the worker also when the wait returned before the watcher did so.
    release = true;

    EXPECT_TRUE(comparator.IsFinished());
    EXPECT_TRUE(calledAfter);
    EXPECT_FALSE(finishedWhileShown);
    EXPECT_EQ(over, parent);
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"Сравнение километров: 90001-1"), shown.end());
    // wxWidgets deletes a destroyed top-level window later, while handling events, so these are
    // run before looking for leftovers.
    FlushWindows();
    EXPECT_EQ(OpenProgressWindow(), nullptr);
}

TEST_F(ComparisonWaitWindowTest, AFinishedComparisonIsNotWaitedFor)
{
    VVEKTON_Comparator comparator(database, L"/nonexistent");
    comparator.Register(0, L"Нестандартные километры",
                        [](VVEKTON_Comparator&, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                           std::atomic<bool>& finished, std::int32_t&, std::mutex&, std::wstring&) { finished = true; });
    // The first pass waits with nothing started, the second after the comparison has ended.
    for (const bool started : {false, true})
    {
        SCOPED_TRACE(started);
        if (started)
        {
            comparator.Start({0});
            ASSERT_TRUE(WaitFor([&] { return comparator.IsFinished(); }, "the comparison to end"));
        }
        bool windowShown = false;
        wxTimer watcher;
        // Once true it stays true, so a window that closes before the wait returns is still
        // reported.
        watcher.Bind(wxEVT_TIMER,
                     [&](wxTimerEvent&) { windowShown = windowShown || OpenProgressWindow() != nullptr; });
        watcher.Start(5);
        WaitForComparison(comparator, parent);
        watcher.Stop();
        EXPECT_FALSE(windowShown);
        EXPECT_EQ(OpenProgressWindow(), nullptr);
    }
}
