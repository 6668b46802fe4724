#pragma once

// The editor windows on a test frame over a copy of the a-priori test database, as the database
// editor's frame makes them: every grid on one connection, reading in one read-committed
// transaction, each edit committed in a no-wait transaction of its own, so that a test reads it
// back at once (the frame keeps its edits pending in its transaction instead); the roots "Дороги" and
// "Направления" keyed by their codes. Families bind their handlers with Bind.

#include "keeper/editors/selectionhandler.h"
#include "keeper/tables/tableeditors.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxFrame;

// Adds a row (adding) or changes the cursor row of the grid in its row dialog: the fields typed,
// then "Закрыть"; a refused row is given up with "Отмена". Whether the row was stored.
bool EditGridRow(VDBGrid& grid, bool adding, const std::map<int, std::wstring>& fields);

class VEditorFrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds a family on the frame.
    void Bind(const std::function<void(const VKeeperTableEditors&, const VKeeperSelectionContext&)>& bind);
    VDBGrid& Grid(const std::wstring& pane) const;
    VDBGrid& PageGrid(const std::wstring& page, int index) const;
    // Puts the grid's cursor on the row of the first column, as a click does (the cell-selection
    // event runs the handlers).
    static void Select(VDBGrid& grid, int row);
    // The row of the grid whose column holds the text; fails the test when none does.
    static int RowOf(const VDBGrid& grid, int column, const std::wstring& text);
    // The row of the grid whose hidden id is the text; fails the test when none has it.
    static int RowOfId(const VDBGrid& grid, const std::wstring& id);
    // The shown texts of the column, top to bottom.
    static std::vector<std::wstring> Column(const VDBGrid& grid, int column);
    // The first column of the query's rows as committed, read by a connection of its own.
    std::vector<std::wstring> Committed(const std::string& sql) const;
    // EditGridRow.
    static bool EditRow(VDBGrid& grid, bool adding, const std::map<int, std::wstring>& fields);
    // Loads the period grid of the page with the periods of the way of the cursor row of "Главные
    // пути", newest first, as the main-way handler does.
    void LoadPeriods(const std::wstring& page, const std::wstring& periodTable);
    // Reloads the roots, as the frame does after it was built.
    void LoadRoots();

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    wxFrame* frame = nullptr;
    VKeeperTableEditors editors;
};
