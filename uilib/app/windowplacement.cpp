#include "uilib/app/windowplacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <utility>

namespace {

VWorkAreaFunction& WorkAreaFunction()
{
    static VWorkAreaFunction function;
    return function;
}

} // namespace

wxRect OpeningPlace(const wxRect& workArea, const wxSize& wanted)
{
    wxSize size(workArea.width * 9 / 10, workArea.height * 9 / 10);
    if (wanted.x > 0 && wanted.y > 0)
        size = wxSize(std::min(wanted.x, workArea.width), std::min(wanted.y, workArea.height));
    return wxRect(workArea.x + (workArea.width - size.x) / 2, workArea.y + (workArea.height - size.y) / 2, size.x,
                  size.y);
}

wxRect DisplayWorkArea(const wxWindow& window)
{
    if (const VWorkAreaFunction& function = WorkAreaFunction())
        return function();
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

VWorkAreaFunction SetWorkAreaFunction(VWorkAreaFunction function)
{
    return std::exchange(WorkAreaFunction(), std::move(function));
}

void PlaceOnDisplay(wxTopLevelWindow& window, const wxSize& wanted)
{
    const wxRect area = DisplayWorkArea(window);
    window.SetSize(OpeningPlace(area, wanted).GetSize());
    // Centred at the size it took, which its least size may have made larger.
    window.Move(OpeningPlace(area, window.GetSize()).GetPosition());
}

void RealizeBeforeShow(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    // Under a window manager that tells the frame's extents, wxWidgets realizes a window that is
    // not realized yet at a stand-in size of 2x1 pixels and maps it once the extents are known;
    // the toolkit then lays the menu bar and the tool bar out in those 2x1 pixels first
    // (Gtk-CRITICAL lines on the error output). Realized by the toolkit itself, the window has its
    // size from the start and is shown at once, as without a window manager. Looked up in the
    // toolkit the process runs on: the programs are built without GTK's own headers.
    using VRealize = void (*)(void* widget);
    static const auto realize = reinterpret_cast<VRealize>(dlsym(RTLD_DEFAULT, "gtk_widget_realize"));
    if (realize != nullptr && window.GetHandle() != nullptr && !window.IsShown())
        realize(window.GetHandle());
#endif
}

void ShowMaximized(wxTopLevelWindow& window)
{
    RealizeBeforeShow(window);
    window.Show();
    window.Maximize();
}
