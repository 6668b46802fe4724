#pragma once

// The quality assessment of one trip file: its six phasing checks in a grid, each with a
// "Расчёт" cell that searches the check's shift and a "Коррекция" cell that applies a
// recommended one to the trip in memory. "Сохранить" writes the trip file and closes the dialog
// only when the file was written; "Отмена" and the close box drop what was applied. "CSV"
// exports the results through the statement dialog. The dialog always ends with ID_CANCEL.
// GUI thread only.

#include "t6flib/files/filename.h"
#include "uilib/corrections/verifyfilelist.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <memory>

class VDataSet;
class VIBDatabase;
class wxGrid;
class wxGridEvent;

class VVerifyDialog : public wxDialog
{
public:
    enum
    {
        ID_SAVE = 5003,
        ID_CANCEL = 5101,
        ID_CSV = 6026,
    };
    enum
    {
        COLUMN_NAME = 0,
        COLUMN_COMMENT = 1,
        COLUMN_STATUS = 2,
        COLUMN_COMPUTE = 3,
        COLUMN_APPLY = 4,
    };

    // Opens the trip for reading, builds its checks and takes every zero-shift coefficient under
    // a progress window. The database only goes on to the statement dialog.
    VVerifyDialog(wxWindow* parent, const VFileName& trip, const std::shared_ptr<VIBDatabase>& database);

    // A click on the cell: "Расчёт" searches the row's check, "Коррекция" applies its shift and
    // takes the coefficients of the changed checks again; other cells and disabled buttons only
    // move the cursor.
    void OnCellClick(int row, int column);
    // Rewrites every row from its check; recheck first marks the checks whose channels changed.
    void RefreshGrid(bool recheck);

    wxGrid* GetGrid() const { return grid; }
    const VVerifyFileList& GetChecks() const { return checks; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }

private:
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCsv(wxCommandEvent& event);
    void OnGridClick(wxGridEvent& event);

    VFileName trip;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    VVerifyFileList checks;
    wxGrid* grid = nullptr;
};
