/*
 * Extends the query-results dialog with two options placed in its button row, and turns a
 * selection of its rows into a comma-delimited list of ids. The flags and the rows are matched by
 * index, so both must keep the same order.
 */
#include "uilib/databasedialogs/aprcurveresultsdialog.h"

#include "dblib/statements/datahandler.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include <algorithm>

std::wstring JoinSelectedTripIds(const VIBDataHandlerParameter& rows, const std::vector<bool>& selection)
{
    std::wstring ids = L",";
    // The shorter of the two lengths bounds the loop. Ids 12, 15 and 20 with flags true, false,
    // true give ",12,20,"; the comma on both sides of an id tells 12 from 112.
    for (std::size_t row = 0; row < std::min(selection.size(), rows.GetRowCount()); ++row)
        if (selection[row])
            ids += std::to_wstring(rows.GetValue(row, 0).GetInt64()) + L",";
    return ids;
}

VAprCurveResultsDialog::VAprCurveResultsDialog(wxWindow* parent, const wxString& title,
                                               const VIBDataHandlerParameter& rows, const std::wstring& captions)
    : VQueryResultsDialog(parent, title, rows, captions)
{
    deleteExisting = new wxCheckBox(this, wxID_ANY, L"Удалить существующие кривые перед переносом данных");
    fillNorm = new wxCheckBox(this, wxID_ANY, L"Заполнять норму ШК = 1520мм");
    wxWindow* ok = FindWindow(wxID_OK);
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    // The base constructor must already have made both buttons, since the row is found through OK.
    wxSizer* buttons = ok->GetContainingSizer();
    // The buttons stay; only the row's items are rebuilt around them.
    buttons->Clear(false);
    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(deleteExisting, 0, wxALL, 5);
    options->Add(fillNorm, 0, wxALL, 5);
    buttons->Add(options, 1, wxALIGN_CENTER_VERTICAL);
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    Fit();
    Centre();
}

bool VAprCurveResultsDialog::GetDeleteExisting() const
{
    return deleteExisting->GetValue();
}

bool VAprCurveResultsDialog::GetFillNorm1520() const
{
    return fillNorm->GetValue();
}
