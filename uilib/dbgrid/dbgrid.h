#pragma once

// The editable table view of the database editor: the rows of one select as texts, added,
// changed and deleted through the owner's statement templates in the row dialog. The grid reads
// in the transaction its owner hands it (starting it when it has no handle) and never commits or
// rolls that back. Each edit (one row
// of the row dialog, one delete command with all its selected rows, one CSV file) runs as a whole through the
// transaction factory (see VDBGridEdit); owners that give an empty factory keep every edit in
// the shared transaction until they commit it. Every failure is reported in a box; the grid
// keeps what it shows. GUI thread only.

#include "uilib/dbgrid/dbgridmodel.h"
#include "uilib/dbgrid/dbgridsizes.h"
#include "uilib/dbgrid/dbgridstatement.h"

#include <wx/fdrepdlg.h>
#include <wx/grid.h>
#include <wx/menu.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class VException;
class VDBGridTable;

class VDBGrid : public wxGrid
{
public:
    class VDBGridEditRow;
    using VIBDataHandlerGRID = ::VIBDataHandlerGRID;

    enum VMenuId
    {
        ID_ADD_ROW = 501,
        ID_EDIT_ROW = 502,
        ID_DELETE_ROW = 504,
        ID_SAVE_CSV = 505,
        ID_LOAD_CSV = 506,
        ID_FIND = 507,
    };

    // "Null pointer [%1%:%2%]" when the database or the transaction is null.
    VDBGrid(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction, wxWindow* parent,
            wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS,
            VDBGridTransactionFactory factory = DefaultDBGridTransactionFactory());
    ~VDBGrid() override;

    // Stores the select (reloading when the grid is shown) and the templates; an empty
    // template switches its operation off. The grid has no key values then.
    void SetQueries(const std::wstring& select, const std::wstring& insert, const std::wstring& update,
                    const std::wstring& remove);
    // The same with the key values that the quoted '$KEY_#k' of the select, the templates and the
    // choice queries stand for, bound whenever they run (never pasted into the text).
    void SetQueries(const std::wstring& select, const std::wstring& insert, const std::wstring& update,
                    const std::wstring& remove, std::vector<std::wstring> keys);
    const std::wstring& GetSelect() const { return select; }
    // The query listing the values allowed in the column; "%i" stands for field i of the row,
    // '$KEY_#k' for a key value of the grid.
    void SetChoiceQuery(int column, const std::wstring& query) { choiceQueries[column] = query; }
    // The query of the column, empty when it has none.
    std::wstring GetChoiceQuery(int column) const;

    // Reloads from the select and puts the cursor back on its row and column when that row
    // still exists, else on (0, 0).
    void Refresh();
    // Remembers the cursor and removes every row and column.
    void ClearAll();

    int GetWorkingRow() const { return model.GetWorkingRow(); }
    // The text of the column in the cursor row: empty when the grid has no cursor row or the
    // column is not one of its columns.
    std::wstring GetCurrentValue(int column) const
    {
        const int row = model.GetWorkingRow();
        if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= model.GetRowCount() ||
            static_cast<std::size_t>(column) >= model.GetColumnCount())
            return {};
        return model.GetText(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
    }
    int GetState() const { return model.GetState(); }
    const VDBGridModel& GetModel() const { return model; }
    VDBGridModel& GetModel() { return model; }
    const std::shared_ptr<VIBDatabase>& GetDatabase() const { return database; }
    const std::shared_ptr<VIBTransaction>& GetTransaction() const { return transaction; }
    // Whether edits commit on their own; the grid then starts its reading transaction
    // read-only and read-committed, so that a reload shows them.
    bool HasTransactionFactory() const { return static_cast<bool>(factory); }

    // In Browse with an insert template: a new row at the cursor in the row dialog.
    void AddRow();
    // In Browse with an update template and rows: the cursor's row in the row dialog.
    void EditRow();
    // After the question, the selected rows as one edit (in Add only the added row, from the
    // grid); then the grid reloads.
    void DeleteRow();
    // The insert of the working row (true at once outside Add); false after a reported failure.
    bool CommitNewRow();
    // The update of the working row with the recorded old values (true at once outside Edit).
    bool CommitChangedRow();

    // Opens the search dialog, replacing one open before.
    void OnFind(wxCommandEvent& event);
    // Goes to the next cell that matches the dialog's text, or shows "Поиск завершён".
    void OnFindNext(wxFindDialogEvent& event);
    wxFindReplaceDialog* GetFindDialog() const { return findDialog; }
    // Asks for a file and saves every row shown into it (SaveCsv).
    void OnSaveCsv(wxCommandEvent& event);
    // Asks for a file and loads it (LoadCsv).
    void OnLoadCsv(wxCommandEvent& event);
    // The column labels and rows as a CSV file, whole or not at all; a failure is shown.
    void SaveCsv(const std::wstring& path);
    // The file's rows inserted as one edit; then the grid reloads. A file that does not fit the
    // columns is reported with its line and loads nothing. A row the database refuses is reported
    // and opened in the row dialog: once it is stored from there the load goes on, and when the
    // dialog ends without storing it nothing of the file stays.
    void LoadCsv(const std::wstring& path);

    // The rows whose first cell is selected, ascending.
    std::vector<int> GetSelectedRowIndexes() const;
    // The context menu with its items enabled as they are now.
    wxMenu& GetContextMenu();

    // Reports a failure of the grid's database work, logged and shown: with the description of
    // the schema's constraint it names, when there is one (ShowConstraintError). The owner's
    // failure filter sees the failure's text first; when it takes the failure (a lost connection
    // the owner reports once for all its grids), the grid shows nothing.
    void ReportError(const VException& error);
    void ReportError(const std::exception& error);
    using VFailureFilter = std::function<bool(const std::wstring& failure)>;
    void SetFailureFilter(VFailureFilter filter) { failureFilter = std::move(filter); }

    // Tells the view what the model holds now, after the model changed.
    void ShowModel();

private:
    // The constraint's box of the failure; false when it names no described constraint.
    template <typename Error, typename Describe>
    bool ReportConstraint(const Error& error, Describe describe);
    // The load of Refresh, under its update lock.
    void Reload();
    // Every column and row sized to its texts (not as least sizes).
    void SizeToContents();
    // Hides the columns whose label begins with "$" and shows the others.
    void HideKeyColumns();
    // The column, or the first one when the column is hidden or beyond the last.
    int ShownColumn(int column) const;
    // The labels of the shown columns, as the CSV files name them.
    std::vector<std::wstring> ShownLabels() const;
    void UpdateMenuStates();
    // The statements as one edit, or within the file's edit while a refused row of it is
    // corrected; false after a reported failure.
    bool RunEdit(const std::vector<VDBGridStatement>& statements);
    // The refused row of a file as a new last row in the row dialog, its commits joining the
    // file's edit; whether the dialog stored it.
    bool CorrectRefusedRow(VDBGridEdit& edit, const std::vector<std::wstring>& cells);
    // The working row written with the statement the template makes of it, after the cell editor
    // is closed; its index, or none when there is no such row or the database refused it.
    std::optional<std::size_t> WriteWorkingRow(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                                               const std::vector<std::wstring>& oldValues);

    void OnSelectCell(wxGridEvent& event);
    void OnCellDoubleClick(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnShow(wxShowEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnLabelRightClick(wxGridEvent& event);
    void OnMenu(wxCommandEvent& event);

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    VDBGridTransactionFactory factory;
    VFailureFilter failureFilter;
    // The file's edit while a refused row of it is in the row dialog.
    VDBGridEdit* fileEdit = nullptr;
    VDBGridModel model;
    VDBGridTable* table = nullptr;
    std::wstring select;
    bool loading = false;
    int savedRow = 0;
    int savedColumn = 0;
    wxMenu menu;
    std::map<int, std::wstring> choiceQueries;
    // What the sizing measured in the fonts it measured with, kept for the next load; a font of
    // another size or face empties them.
    wxFont sizedCellFont;
    wxFont sizedLabelFont;
    VDBGridCharacterWidths cellCharacters;
    std::unordered_map<std::wstring, int> labelWidths;
    wxFindReplaceData searchData{0};
    wxFindReplaceDialog* findDialog = nullptr;

    wxDECLARE_EVENT_TABLE();
};
