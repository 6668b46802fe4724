#pragma once

// The free point of a way typed in by the operator on the start-ride dialog's route page.

#include "live/livestartride/startridedialog.h"
#include "live/windows/livedialog.h"

class VScreenBox;
class wxButton;
class wxCommandEvent;

class VLiveUserPointDialog : public VLiveDialog
{
public:
    // The dialog edits the shared point of the node's data.
    VLiveUserPointDialog(wxWindow* parent, const VLiveStartRideDialog::TreePointsData& data);

    // What the caller copies back into the node after OK.
    const VLiveStartRideDialog::TreePointsData& GetData() const { return data; }

    // Each line that parses as a whole number is stored in the point at once; OK only while both
    // parse. The point is the way's shared free point, so values typed before "Отмена" stay in it.
    void UpdateState();
    void OnValueChanged(wxCommandEvent& event);

    static constexpr int ID_KM = 220;
    static constexpr int ID_M = 221;

private:
    VLiveStartRideDialog::TreePointsData data;
    VScreenBox* values = nullptr;
    wxButton* ok = nullptr;
};
