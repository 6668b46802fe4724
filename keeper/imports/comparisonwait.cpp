/*
 * Holds the caller in an event loop of its own until the comparator is finished, while a timer
 * handled in that loop copies the state of each slot into a progress window. Only IsFinished ends
 * the loop, and it is polled, so the return can come about one interval after the end.
 */
#include "keeper/imports/comparisonwait.h"

#include "baselib/progress/progresswindow.h"
#include "keeper/imports/vektoncomparator.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace
{

constexpr int POLL_MILLISECONDS = 100;

void ShowSlots(VVEKTON_Comparator& comparator, VProgressWindow& window)
{
    for (std::size_t i = 0; i < comparator.GetSlotCount(); ++i)
    {
        VComparisonSlot& slot = comparator.GetSlot(i);
        std::wstring status;
        {
            // The lock covers only the copy of the text and is released before the window calls
            // below.
            std::lock_guard<std::mutex> guard(slot.lock);
            status = slot.status;
        }
        const auto level = static_cast<unsigned>(i);
        window.SetRange(level, slot.total);
        window.SetPosition(level, slot.done);
        window.SetMessage(level, status.c_str());
    }
}

} // namespace

void WaitForComparison(VVEKTON_Comparator& comparator, wxWindow* parent)
{
    if (comparator.IsFinished())
        return;
    // With no slots the window still gets one level.
    const auto levels = static_cast<unsigned>(std::max<std::size_t>(comparator.GetSlotCount(), 1));
    VProgressWindow window(levels, L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН", false, parent, true);
    window.Show();
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (comparator.IsFinished())
        {
            timer.Stop();
            loop.Exit();
            return;
        }
        ShowSlots(comparator, window);
    });
    ShowSlots(comparator, window);
    timer.Start(POLL_MILLISECONDS);
    loop.Run();
}
