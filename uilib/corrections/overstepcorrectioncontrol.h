#pragma once

// The list of a trip's stored oversteps through which an operator corrects them by hand.

#include <wx/listctrl.h>

class VOverstepCorrectionControl : public wxListCtrl
{
public:
    // The reasons of a deletion or a switch mark.
    class SingleOpDialog;
    // The form in which one overstep is typed in or changed.
    class OvrInfoDialog;
};
