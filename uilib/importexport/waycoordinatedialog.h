#pragma once

#include "t6flib/coords/waycoord.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

class VDataSet;
class wxSpinCtrl;
class wxSpinEvent;

// Asks for a way coordinate: a km of the trip's way section, and a metre of that km's record in
// the trip's a-priori information (loaded by the caller); any km and metre from 0 to 10000
// without a data set.
class VWayCoordinateDialog : public wxDialog
{
public:
    enum
    {
        ID_KM = 0,
        ID_METRE = 1,
    };

    VWayCoordinateDialog(wxWindow* parent, const VWayCoord& initial, const boost::shared_ptr<VDataSet>& dataSet);

    // The coordinate entered with "ОК" (the initial one before).
    VWayCoord GetWayCoord() const { return coord; }

    wxSpinCtrl* GetKmControl() const { return kmControl; }
    wxSpinCtrl* GetMetreControl() const { return metreControl; }

private:
    void OnKm(wxSpinEvent& event);
    void OnOk(wxCommandEvent& event);
    void SetMetreRange();

    boost::shared_ptr<VDataSet> dataSet;
    VWayCoord coord;
    wxSpinCtrl* kmControl = nullptr;
    wxSpinCtrl* metreControl = nullptr;
};
