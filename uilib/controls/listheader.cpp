/*
 * Binds one handler to the scroll events of a list and repaints the list after sideways scrolls.
 */
#include "uilib/controls/listheader.h"

#include <wx/listctrl.h>

void KeepHeaderOverRows(wxListCtrl& list)
{
    const auto scrolled = [&list](wxScrollWinEvent& event) {
        event.Skip();
        // After the list's own handling of the event, which moves the rows.
        if (event.GetOrientation() == wxHORIZONTAL)
            list.CallAfter([&list] { list.Refresh(false); });
    };
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                              wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                              wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        list.Bind(type, scrolled);
}
