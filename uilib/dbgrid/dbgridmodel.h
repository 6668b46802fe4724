#pragma once

// What the table grid shows and edits, without a window: the columns and text rows of one
// select, the grid's state and working row, the statement templates and the old values of the
// row being changed. The window (dbgrid.h) shows it through a grid table and reports its
// failures. Loading reads in the transaction the owner hands over and never ends it.

#include "dblib/statements/datahandler.h"

#include <locale>
#include <string>
#include <vector>

class VIBDatabase;

// Starts the transaction into the record when it has no handle: read-only and read-committed, or
// as the database's ordinary transaction.
void StartDBGridReading(VIBDatabase& database, VIBTransaction& transaction, bool readCommitted);

enum VDBGridState
{
    DBGRID_BROWSE = 1,
    DBGRID_EDIT = 2,
    DBGRID_ADD = 3,
};

// One shown column: its label, the relation and field name ("ADM_ROAD.NAME") and the SQL type
// code as described (low bit set when it may be NULL).
struct VDBGridColumn
{
    std::wstring label;
    std::wstring qualifiedName;
    int type = 0;
};

// Whether the view leaves the column out: its label begins with "$" (the row's id, "$ID", which
// the edits find the row by).
inline bool IsHiddenDBGridColumn(const VDBGridColumn& column)
{
    return !column.label.empty() && column.label.front() == L'$';
}

// The longest text BLOB a cell shows, in bytes.
constexpr std::size_t DBGridBlobLimit = 6000;

// The user's locale with the numbers of the classic one: regional dates, "." and no grouping.
std::locale MakeDBGridDisplayLocale();

class VDBGridModel
{
public:
    explicit VDBGridModel(const std::locale& display = MakeDBGridDisplayLocale()) : display(display) {}

    const std::locale& GetDisplayLocale() const { return display; }

    // Empties the columns and rows.
    void Clear();
    void SetColumns(std::vector<VDBGridColumn> value);
    const std::vector<VDBGridColumn>& GetColumns() const { return columns; }
    std::size_t GetColumnCount() const { return columns.size(); }
    std::size_t GetRowCount() const { return rows.size(); }
    // Rows have one text per column; out_of_range beyond them.
    const std::vector<std::wstring>& GetRow(std::size_t row) const { return rows.at(row); }
    const std::wstring& GetText(std::size_t row, std::size_t column) const { return rows.at(row).at(column); }
    void SetText(std::size_t row, std::size_t column, const std::wstring& text) { rows.at(row).at(column) = text; }
    void AppendRow(std::vector<std::wstring> texts);
    // An empty row at the index (at most the row count).
    void InsertEmptyRow(std::size_t row);
    void RemoveRow(std::size_t row);

    // Empties the model and runs the select in the transaction (started first when it has no
    // handle: read-only and reading what others committed when readCommitted is set, so that the
    // edits committed on their own show at the next load), its '$KEY_#k' bound with the keys. A
    // select with keys stays prepared for the next load, until a transaction of the connection
    // ends. A failure throws and leaves the columns and rows read before it. A detached database
    // or an empty select reads nothing.
    void Load(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& select, bool readCommitted);

    // The key values the templates, the select and the choice queries bind ('$KEY_#k').
    void SetKeys(std::vector<std::wstring> value) { keys = std::move(value); }
    const std::vector<std::wstring>& GetKeys() const { return keys; }

    int GetState() const { return state; }
    void SetState(int value) { state = value; }
    int GetWorkingRow() const { return workingRow; }
    void SetWorkingRow(int value) { workingRow = value; }
    int GetAddedRow() const { return addedRow; }
    void SetAddedRow(int value) { addedRow = value; }

    void SetTemplates(const std::wstring& insert, const std::wstring& update, const std::wstring& remove);
    const std::wstring& GetInsertTemplate() const { return insertTemplate; }
    const std::wstring& GetUpdateTemplate() const { return updateTemplate; }
    const std::wstring& GetDeleteTemplate() const { return deleteTemplate; }

    // The texts of the row as the update will compare them.
    void RecordOldValues(std::size_t row) { oldValues = GetRow(row); }
    const std::vector<std::wstring>& GetOldValues() const { return oldValues; }

private:
    std::locale display;
    std::vector<VDBGridColumn> columns;
    std::vector<std::vector<std::wstring>> rows;
    int state = DBGRID_BROWSE;
    int workingRow = 0;
    int addedRow = 0;
    std::wstring insertTemplate;
    std::wstring updateTemplate;
    std::wstring deleteTemplate;
    std::vector<std::wstring> oldValues;
    std::vector<std::wstring> keys;
};

// Fills a model with the result of a select: the columns once, then one text row per fetched
// row, converted with the model's display locale.
class VIBDataHandlerGRID : public VIBDataHandler
{
public:
    explicit VIBDataHandlerGRID(VDBGridModel* model) : model(model) {}
    void SetColumns(XSQLDA* descriptor) override;
    // "Null pointer [%1%:%2%]" without a model; a column type the texts do not support throws
    // before the row is appended.
    void AddRow(XSQLDA* descriptor, isc_db_handle* attachment, isc_tr_handle* transaction) override;

private:
    VDBGridModel* model;
};
