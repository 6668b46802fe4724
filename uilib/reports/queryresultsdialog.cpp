/*
 * Shows query rows in a report-style list and lets the user choose among them. The constructor
 * parses the captions, builds the controls, fills the list column by column with the rows
 * selected, and only then binds the selection events. From there each change of selection
 * refreshes the count, and GetSelection reads the flags straight from the list.
 */
#include "uilib/reports/queryresultsdialog.h"

#include "dblib/statements/datahandler.h"
#include "grlib/reports/substlist.h"
#include "uilib/controls/listheader.h"
#include "uilib/dialogs/dialogsize.h"

#include <boost/format.hpp>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <locale>

VQueryResultsDialog::VQueryResultsDialog(wxWindow* parent, const wxString& title, const VIBDataHandlerParameter& rows,
                                         const std::wstring& captions)
{
    const VSubstList columns = ParseSubstList(captions);
    Create(parent, wxID_ANY, title, wxDefaultPosition, GetDialogSize(0), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    SetMinSize(GetSize());

    list = new wxListCtrl(this, ID_RESULTS_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    KeepHeaderOverRows(*list);
    status = new wxStaticText(this, ID_RESULTS_STATUS, wxEmptyString);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, L"Ok"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(list, 1, wxEXPAND | wxALL, 5);
    main->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    main->Add(buttons, 0, wxEXPAND);
    SetSizer(main);
    Layout();

    const std::size_t rowCount = rows.GetRowCount();
    bool first = true;
    // Column names are read from the values of row 0, so without rows no column is added.
    for (std::size_t column = 0; rowCount > 0 && column < rows.GetColumnCount(); ++column)
    {
        const auto caption = columns.find(rows.GetValue(0, column).GetName());
        if (caption == columns.end())
            continue;
        // The place in the list falls behind the query's column once one is skipped: with captions
        // for the first and third columns only, the third has column 2 but place 1.
        const long place = list->AppendColumn(caption->second, wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE_USEHEADER);
        for (std::size_t row = 0; row < rowCount; ++row)
        {
            const std::wstring text = rows.GetValue(row, column).ToString(std::locale::classic());
            const auto index = static_cast<long>(row);
            // The first shown column creates the items, which must exist before SetItem can fill
            // the later columns. Inserting at the row's own number keeps list order equal to row
            // order, on which GetSelection's flags rely.
            if (first)
            {
                list->InsertItem(index, text);
                list->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            }
            else
                list->SetItem(index, place, text);
        }
        first = false;
    }
    ShowCount(rowCount, rowCount);
    // Bound after the filling, so that selecting the rows above does not recount the selection for
    // each one.
    list->Bind(wxEVT_LIST_ITEM_SELECTED, &VQueryResultsDialog::OnSelectionChanged, this);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, &VQueryResultsDialog::OnSelectionChanged, this);
    Centre();
}

std::vector<bool> VQueryResultsDialog::GetSelection() const
{
    std::vector<bool> selection(static_cast<std::size_t>(list->GetItemCount()));
    for (std::size_t row = 0; row < selection.size(); ++row)
        selection[row] = list->GetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED) != 0;
    return selection;
}

std::wstring VQueryResultsDialog::GetStatusText() const
{
    return status->GetLabel().ToStdWstring();
}

void VQueryResultsDialog::ShowCount(std::size_t selected, std::size_t total)
{
    status->SetLabel((boost::wformat(L"Выбрано %1% из %2%") % selected % total).str());
}

void VQueryResultsDialog::OnSelectionChanged(wxListEvent& event)
{
    ShowCount(static_cast<std::size_t>(list->GetSelectedItemCount()), static_cast<std::size_t>(list->GetItemCount()));
    event.Skip();
}
