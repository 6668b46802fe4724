/*
 * Scales a display size to a dialog's opening size; kind 0 halves 1920 x 1080 to 960 x 540.
 */
#include "uilib/dialogs/dialogsize.h"

#include <wx/display.h>

wxSize ScaleDialogSize(int kind, wxSize display)
{
    const double factor = kind == 1 ? 0.7 : kind == 2 ? 0.9 : 0.5;
    display.Scale(factor, factor);
    return display;
}

wxSize GetDialogSize(int kind)
{
    return ScaleDialogSize(kind, wxDisplay(0u).GetGeometry().GetSize());
}
