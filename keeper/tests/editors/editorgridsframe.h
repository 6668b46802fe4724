#pragma once

// The editor grids of the database editor on a shown frame over a private copy of the a-priori
// test database, as the main frame makes them: every grid reads in one read-committed
// transaction and commits each edit in a no-wait transaction of its own. The parent grids that a
// case needs are loaded by the case with selects of its own; the handlers under test are bound on
// the frame. Cells are compared as the grid shows them, without the hidden id.

#include "keeper/editors/selectionhandler.h"
#include "keeper/tables/tableeditors.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"

#include <memory>
#include <string>
#include <vector>

class VDBGrid;
class wxFrame;

using VGridRows = std::vector<std::vector<std::wstring>>;

class VEditorGridsFrame
{
public:
    VEditorGridsFrame();
    ~VEditorGridsFrame();
    VEditorGridsFrame(const VEditorGridsFrame&) = delete;
    VEditorGridsFrame& operator=(const VEditorGridsFrame&) = delete;

    VDBGrid* Grid(const wchar_t* owner, int index = 0) const { return KeeperGrid(editors, {owner, index}); }
    // The frame, where the handlers are bound.
    VKeeperSelectionContext Context() const;

    // A parent grid loaded by the case: the select (with its '$KEY_#k'), no edits.
    void Load(VDBGrid* grid, const std::wstring& select, std::vector<std::wstring> keys = {});
    // The user's click on the row: the grid's cursor moves there and the selection event runs
    // the handlers. A row that the grid does not have is sent as the event alone.
    void Select(VDBGrid* grid, int row);
    // Opens the page in the object notebook and shows it.
    void ShowPage(const std::wstring& caption);

    // The shown cells, row by row.
    static VGridRows Rows(const VDBGrid& grid);
    // The minimal width the grid keeps for the column.
    static int ColumnMinimalWidth(const VDBGrid& grid, int column);
    // The hidden id of the row.
    static std::wstring RowId(const VDBGrid& grid, int row);

    // The row changed as the row dialog changes it, and committed: the cells given by column.
    static bool Update(VDBGrid& grid, int row, const std::vector<std::pair<int, std::wstring>>& cells);
    // A new row entered as the row dialog enters it, and committed.
    static bool Insert(VDBGrid& grid, const std::vector<std::wstring>& cells);
    // The rows selected and deleted with the delete command (its question answered Yes by the
    // case's box recorder).
    static void Delete(VDBGrid& grid, const std::vector<int>& rows);

    // The first column of the grid's choice query for the column, as the row dialog offers it.
    std::vector<std::wstring> Choices(const VDBGrid& grid, int column) const;
    // What another attachment sees: only what was committed; NULL as "NULL".
    VGridRows Committed(const std::string& sql) const;
    // Runs statements, each committed.
    void Run(const std::vector<std::string>& statements) const { copy.Run(statements); }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    wxFrame* frame = nullptr;
    VKeeperTableEditors editors;
};
