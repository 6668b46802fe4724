#pragma once

// The rows of an intermediate query of a report, shown for the user to choose which go on: the
// columns that the template names a caption for, under those captions (names matched case
// aside), every row selected at first and the count of the selection below. The caller runs it
// modally and reads GetSelection after wxID_OK. GUI thread only.

#include <wx/dialog.h>

#include <string>
#include <vector>

class VIBDataHandlerParameter;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

class VQueryResultsDialog : public wxDialog
{
public:
    enum VControlId
    {
        ID_RESULTS_LIST = 2101,
        ID_RESULTS_STATUS = 2102,
    };

    // The captions are "column=caption;..." (ParseSubstList); an item that is no such pair throws
    // "Ошибка разбора строки:" with the whole text before any window is made.
    VQueryResultsDialog(wxWindow* parent, const wxString& title, const VIBDataHandlerParameter& rows,
                        const std::wstring& captions);

    // One flag per list row in row order, true for the selected ones.
    std::vector<bool> GetSelection() const;

    wxListCtrl* GetList() const { return list; }
    std::wstring GetStatusText() const;

private:
    void ShowCount(std::size_t selected, std::size_t total);
    void OnSelectionChanged(wxListEvent& event);

    wxListCtrl* list = nullptr;
    wxStaticText* status = nullptr;
};
