#pragma once

// The way points of the station objects that may still be bound to an operator mark of a trip:
// the points of one way code in the trip's park, without those already bound in the trip. Ends
// with wxID_OK (5100) and the chosen point, or wxID_CANCEL (5101).

#include "uilib/importexport/stationattachments.h"

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class wxButton;
class wxListCtrl;
class wxListEvent;

class VObjectListDialog : public wxDialog
{
public:
    // The trip's file name is kept for the caller; the points come from the park and way code,
    // leaving out the bound keys ("<object> <way code>").
    VObjectListDialog(wxWindow* parent, const std::wstring& fileName, const std::shared_ptr<VIBDatabase>& database,
                      const std::vector<std::wstring>& boundKeys, const std::wstring& wayCode, std::int64_t parkId);

    // The chosen point, once the dialog ended with wxID_OK.
    const VObjectChoice& GetChoice() const { return choice; }
    const std::vector<VObjectPoint>& GetPoints() const { return points; }
    wxListCtrl* GetList() const { return list; }
    wxButton* GetOkButton() const { return ok; }

private:
    void FillCandidates();
    // The selected row becomes the choice and the dialog ends with wxID_OK.
    void Accept();
    void OnOK(wxCommandEvent& event);
    void OnSelected(wxListEvent& event);
    void OnDeselected(wxListEvent& event);
    void OnActivated(wxListEvent& event);

    std::shared_ptr<VIBDatabase> database;
    std::wstring fileName;
    std::vector<std::wstring> boundKeys;
    std::wstring wayCode;
    std::int64_t parkId;
    std::vector<VObjectPoint> points;
    VObjectChoice choice;
    wxListCtrl* list = nullptr;
    wxButton* ok = nullptr;
};
