#include "uilib/dialogs/dialogsize.h"

#include <wx/display.h>

wxSize GetDialogSize(int kind)
{
    const double factor = kind == 1 ? 0.7 : kind == 2 ? 0.9 : 0.5;
    wxSize size = wxDisplay(0u).GetGeometry().GetSize();
    size.Scale(factor, factor);
    return size;
}
