#pragma once

// The bindings of the operator marks of one station-way trip to the points of the station's
// objects: a list of the marks with what is bound to them and a popup menu to bind and unbind.
// Nothing reaches the database before "ОК", which applies every change in one transaction;
// when that fails the failure is shown, nothing of it stays, and the dialog stays open with its
// changes, so that the user may try again or cancel. Ends with wxID_OK (5100) only after the
// changes were committed, otherwise wxID_CANCEL (5101).

#include "uilib/importexport/stationattachments.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class VIBDatabase;
class wxListCtrl;
class wxListEvent;

class VAttachmentsDialog : public wxDialog
{
public:
    enum
    {
        ID_ATTACH = 1,
        ID_DETACH_MARK = 2,
        ID_DETACH_ALL = 3,
    };

    // The trip of the file name (without folder) on a way of the way code.
    VAttachmentsDialog(wxWindow* parent, const std::wstring& fileName, const std::wstring& wayCode,
                       const std::shared_ptr<VIBDatabase>& database);

    const VStationMarkBindings& GetBindings() const { return bindings; }
    wxListCtrl* GetList() const { return list; }
    // The first selected row, or -1.
    long GetSelectedMark() const;

private:
    void FillList();
    void OnAttach(wxCommandEvent& event);
    void OnDetachMark(wxCommandEvent& event);
    void OnDetachAll(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnRightClick(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void Attach();

    std::shared_ptr<VIBDatabase> database;
    VStationMarkBindings bindings;
    wxListCtrl* list = nullptr;
};
