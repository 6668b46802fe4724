#pragma once

// The choice of the measured trips whose passport curves the database editor carries over into
// the a-priori curve tables: the trips' rows as the query-results dialog shows them, every row
// selected at first, with the carry-over's two options beside the buttons, both off at first.
// The caller runs it modally and, after wxID_OK, reads the selection (GetSelection, one flag per
// row), JoinSelectedTripIds of it and the two options.

#include "uilib/reports/queryresultsdialog.h"

#include <string>
#include <vector>

class wxCheckBox;

// The ids (column 0) of the selected rows as the carry-over takes them: "," and after it each id
// in row order followed by ","; only "," when no row is selected.
std::wstring JoinSelectedTripIds(const VIBDataHandlerParameter& rows, const std::vector<bool>& selection);

class VAprCurveResultsDialog : public VQueryResultsDialog
{
public:
    VAprCurveResultsDialog(wxWindow* parent, const wxString& title, const VIBDataHandlerParameter& rows,
                           const std::wstring& captions);

    // "Удалить существующие кривые перед переносом данных".
    bool GetDeleteExisting() const;
    // "Заполнять норму ШК = 1520мм".
    bool GetFillNorm1520() const;

    wxCheckBox* GetDeleteExistingBox() const { return deleteExisting; }
    wxCheckBox* GetFillNormBox() const { return fillNorm; }

private:
    wxCheckBox* deleteExisting = nullptr;
    wxCheckBox* fillNorm = nullptr;
};
