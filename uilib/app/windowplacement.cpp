#include "uilib/app/windowplacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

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

void ShowMaximized(wxTopLevelWindow& window)
{
    window.Show();
    window.Maximize();
}
