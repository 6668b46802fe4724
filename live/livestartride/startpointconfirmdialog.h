#pragma once

// The question the ride control asks once the ride thread has bound the start of a ride: the
// operator confirms or corrects the way coordinate of the start point. GUI thread only.

#include "t6flib/coords/waycoord.h"

#include <wx/dialog.h>

#include <string>

class VScreenBox;
class wxButton;

class VLiveStartPointConfirmDialog : public wxDialog
{
public:
    enum VControlId
    {
        ID_KM = 401,
        ID_METRES = 402,
    };

    // travelled: the distance covered, metres; absCoord: the absolute coordinate, metres; start:
    // the way coordinate computed for it; mark: the text of the operator mark.
    VLiveStartPointConfirmDialog(wxWindow* parent, float travelled, double absCoord, const VWayCoord& start,
                                 const std::wstring& mark);

    // At least 350 pixels wide, centred on the screen.
    int ShowModal() override;

    // The last kilometre and the last metres that parsed; read after wxID_OK.
    VWayCoord& GetStartPoint() { return startPoint; }

    VScreenBox* GetInfoPanel() const { return infoPanel; }
    VScreenBox* GetStartPanel() const { return startPanel; }

private:
    void OnKmText(wxCommandEvent& event);
    void OnMetresText(wxCommandEvent& event);

    VWayCoord startPoint;
    VScreenBox* infoPanel = nullptr;
    VScreenBox* startPanel = nullptr;
    wxButton* okButton = nullptr;
};
