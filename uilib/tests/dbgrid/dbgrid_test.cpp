/*
 * Drives the database grid as a user does, in a real window: keys are simulated, row dialogs are
 * run modally by scripted steps, and message boxes are recorded instead of shown. An edit goes
 * from the grid through the row dialog into the insert, update or delete template, and most tests
 * then compare the cells shown with the rows committed in the database. By default the grid reads
 * in the owner's transaction while its edits commit on their own; one test takes the transaction
 * factory away to make edits wait for the owner. CSV files are saved and loaded through the same
 * templates. Focus and painting arrive as events, so the helpers wait for each before going on.
 */
#include "uilib/dbgrid/dbgrid.h"

#include "uilib/dbgrid/dbgrideditrow.h"
#include "uilib/tests/dbgrid/gridtables.h"

#include "dblib/tests/fixtures/rowlock.h"

#include "baselib/text/strlib.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <wx/fdrepdlg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{

// GRID_K in a grid of a frame, shown, with every template set; edits commit on their own.
class DBGridWindowTest : public ::testing::Test
{
protected:
    // The templates are set before the frame is shown, and the wait lets the first load and
    // painting finish, so each test starts with the four rows of GRID_K in place.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Таблица", wxDefaultPosition, wxSize(420, 220));
        // The frame is the parent and destroys the grid with itself, so no test deletes it.
        grid = new VDBGrid(database, transaction, frame);
        grid->SetQueries(gridKSelect, gridKInsert, gridKUpdate, gridKDelete);
        frame->Show();
        WaitForPainted(*frame);
    }
    // Runs even when SetUp stopped early, hence the checks for a missing frame or application. The
    // windows are flushed here, while the database and transaction members that the grid uses are
    // still alive.
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // The texts of one column as the grid shows them, top to bottom, for comparison with the
    // expected rows in a single assertion.
    std::vector<std::wstring> Column(int column) const
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            texts.push_back(grid->GetCellValue(row, column).ToStdWstring());
        return texts;
    }
    // A key pressed on the keyboard with the grid focused.
    void Press(int key)
    {
        grid->GetGridWindow()->SetFocus();
        // A simulated key goes to whichever window has the focus at that moment, so pressing it
        // before the focus has arrived would lose it or send it elsewhere.
        WaitFor([this] { return grid->GetGridWindow()->HasFocus(); }, "the grid to take the focus");
        wxUIActionSimulator().Char(key);
    }
    // Types the text into field of the row dialog and ends the field's editing with Enter.
    static void Type(VDBGrid::VDBGridEditRow& dialog, int field, const std::string& text)
    {
        // The dialog shows a record as a grid of one column, with a row for each field, so the
        // field number is the row and the column is 0 throughout.
        wxGrid* fields = dialog.GetFields();
        fields->SetFocus();
        fields->SetGridCursor(field, 0);
        WaitFor([fields] { return fields->GetGridWindow()->HasFocus(); }, "the fields to take the focus");
        wxUIActionSimulator keyboard;
        keyboard.Char(WXK_F2);
        // The editor's control has to be there before it is asked for below, and F2 is handled
        // only when its event is processed.
        WaitFor([fields] { return fields->IsCellEditControlShown(); }, "the field's editor");
        wxGridCellEditor* cellEditor = fields->GetCellEditor(field, 0);
        wxTextCtrl* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
        // GetCellEditor returns the editor with its reference count raised, so it is given back
        // here. The control stays valid because the grid still holds the editor.
        cellEditor->DecRef();
        // A failure leaves this helper, not the calling test, which goes on with the field
        // untouched.
        ASSERT_NE(nullptr, editor);
        // With the old text selected, the typed text replaces it instead of being added to it.
        editor->SelectAll();
        keyboard.Text(text.c_str());
        keyboard.Char(WXK_RETURN);
        WaitFor([fields] { return !fields->IsCellEditControlShown(); }, "the field's editing to end");
    }

    // Picks the date in the field's date picker and ends the field's editing.
    static void PickDate(VDBGrid::VDBGridEditRow& dialog, int field, const wxDateTime& date)
    {
        // Works like Type, but opens the editor and sets the date by calls instead of keys, so
        // that the result does not depend on how the picker splits a typed date.
        wxGrid* fields = dialog.GetFields();
        fields->SetGridCursor(field, 0);
        fields->EnableCellEditControl();
        ASSERT_TRUE(WaitFor([fields] { return fields->IsCellEditControlShown(); }, "the date picker"));
        wxGridCellEditor* cellEditor = fields->GetCellEditor(field, 0);
        auto* picker = dynamic_cast<wxDatePickerCtrl*>(cellEditor->GetControl());
        cellEditor->DecRef();
        ASSERT_NE(nullptr, picker);
        picker->SetValue(date);
        // Hiding the editor does not store its value, so the save has to come first or the picked
        // date would be lost.
        fields->SaveEditControlValue();
        fields->HideCellEditControl();
    }

    VGridTables tables;
    // Connected through tables, which therefore has to stay declared above it.
    std::shared_ptr<VIBDatabase> database = tables.Connect();
    // Starts with no open transaction; its handle becomes non-zero when the grid first reads.
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    wxFrame* frame = nullptr;
    VDBGrid* grid = nullptr;
};

TEST_F(DBGridWindowTest, ShowingTheGridLoadsItsRows)
{
    EXPECT_EQ((std::vector<std::wstring>{L"один", L"два", L"три", L"четыре"}), Column(1));
    EXPECT_EQ(L"NAME", grid->GetColLabelValue(1));
    EXPECT_EQ(0, grid->GetRowLabelSize());
    EXPECT_EQ(DBGRID_BROWSE, grid->GetState());
    EXPECT_NE(0u, transaction->handle) << "the grid reads in the owner's transaction";
    // Without the date column, whose form follows the user's locale.
    grid->SetQueries(L"select ID, NAME from GRID_K order by ID", gridKInsert, gridKUpdate, gridKDelete);
    ASSERT_EQ(2, grid->GetNumberCols());
    WaitForPainted(*grid);
    // A pointer resting over the grid could change the picture that is compared with the stored
    // one.
    ASSERT_TRUE(MovePointerOffTheWindows());
    EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(grid->GetScreenRect()), UiGolden("dbgrid.png"), TEXT_PICTURE));
}

TEST_F(DBGridWindowTest, OnlyShowingTheGridAgainReloadsIt)
{
    // One row goes before the grid is hidden and another while it is hidden. The count stays at 4
    // in between, and both are missing after Show, so it is the showing that reloads.
    tables.Run({"delete from GRID_K where ID = 4"});
    grid->Hide();
    ASSERT_FALSE(grid->IsShown());
    EXPECT_EQ(4, grid->GetNumberRows()) << "a hidden grid keeps what it showed";
    tables.Run({"delete from GRID_K where ID = 3"});
    grid->Show();
    EXPECT_EQ((std::vector<std::wstring>{L"один", L"два"}), Column(1)) << "shown again, it reads what changed";
}

TEST_F(DBGridWindowTest, NoSelectOrNoConnectionGivesAnEmptyGridWithoutAMessage)
{
    VMessageBoxRecorder boxes;
    // An empty select means there is nothing to show, so the grid loses its columns as well as its
    // rows.
    grid->SetQueries(L"", gridKInsert, gridKUpdate, gridKDelete);
    EXPECT_EQ(0, grid->GetNumberCols());
    EXPECT_EQ(0, grid->GetNumberRows());
    grid->SetQueries(gridKSelect, gridKInsert, gridKUpdate, gridKDelete);
    ASSERT_EQ(4, grid->GetNumberRows());
    database->Disconnect();
    // Reloading without a connection is treated like having no query: the grid is emptied, and the
    // recorder confirms that no error is raised to the user.
    grid->Refresh();
    EXPECT_EQ(0, grid->GetNumberCols());
    EXPECT_EQ(0, grid->GetNumberRows());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(DBGridWindowTest, AReloadKeepsTheCursorOnItsRowWhileTheRowExists)
{
    // Row 2 still exists after the reload, so the cursor keeps both its row and its column, and
    // the working row follows it.
    grid->SetGridCursor(2, 1);
    grid->Refresh();
    EXPECT_EQ(2, grid->GetGridCursorRow());
    EXPECT_EQ(1, grid->GetGridCursorCol());
    EXPECT_EQ(2, grid->GetWorkingRow());

    grid->SetGridCursor(3, 2);
    // Two rows remain, so the cursor's row 3 no longer exists and the reload has to put the cursor
    // at (0, 0).
    tables.Run({"delete from GRID_K where ID > 2"});
    database->Commit(*transaction);
    grid->Refresh();
    EXPECT_EQ(0, grid->GetGridCursorRow());
    EXPECT_EQ(0, grid->GetGridCursorCol());
    EXPECT_EQ(0, grid->GetWorkingRow());

    // Columns without rows: the cursor goes to (0, 0) and the working row stays.
    grid->SetQueries(L"select ID, NAME from GRID_K where ID < 0", gridKInsert, gridKUpdate, gridKDelete);
    EXPECT_EQ(2, grid->GetNumberCols());
    EXPECT_EQ(0, grid->GetNumberRows());
}

TEST_F(DBGridWindowTest, ColumnsAndRowsFitTheirTexts)
{
    // Row 1 gets a name of three lines and row 3 a single line of thirty wide letters, so one
    // checks the row height and the other the column width.
    tables.Run({"update GRID_K set NAME = 'a' || ascii_char(10) || 'b' || ascii_char(10) || 'c' where ID = 2",
                "update GRID_K set NAME = 'WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW' where ID = 4"});
    grid->Refresh();
    // Measures with the grid's own window and cell font, so the bounds below hold whatever font
    // the machine provides.
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    const wxSize line = dc.GetTextExtent(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_GE(grid->GetColSize(1), line.GetWidth()) << "the long name is shown whole";
    EXPECT_LE(grid->GetColSize(1), line.GetWidth() + 20);
    // Heights are set row by row: the three-line row between these two does not make them taller.
    EXPECT_EQ(grid->GetRowSize(0), grid->GetRowSize(2));
    EXPECT_GE(grid->GetRowSize(1), 3 * line.GetHeight()) << "three lines are shown";
    EXPECT_LT(grid->GetRowSize(0), 2 * line.GetHeight());
    EXPECT_GE(grid->GetRowSize(0), line.GetHeight());
}

TEST_F(DBGridWindowTest, ColumnsAreSizedAgainInOtherFonts)
{
    // Narrow letters outweigh wide ones only in a fixed-pitch font: the character widths of the
    // first font would choose the wrong line in the second.
    const std::wstring narrow = L"iiiiiiiiiiiiiiii";
    const std::wstring wide = L"WWWWWWWW";
    const std::wstring label = L"Номер записи";
    tables.Run({"update GRID_K set NAME = 'iiiiiiiiiiiiiiii' where ID = 2",
                "update GRID_K set NAME = 'WWWWWWWW' where ID = 4"});
    VMessageBoxRecorder boxes;
    grid->SetQueries(L"select ID as \"" + label + L"\", NAME from GRID_K order by ID", L"", L"", L"");
    wxClientDC cells(grid->GetGridWindow());
    cells.SetFont(grid->GetDefaultCellFont());
    // Makes sure the fonts at hand suit the test: here sixteen narrow letters are narrower than
    // eight wide ones. The second check, after the change of font, needs the reverse, since in a
    // fixed-pitch font sixteen letters take twice the room of eight.
    ASSERT_LT(cells.GetTextExtent(narrow).GetWidth(), cells.GetTextExtent(wide).GetWidth());

    grid->SetDefaultCellFont(wxFont(wxFontInfo(grid->GetDefaultCellFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE)));
    // Twice the size and bold, so that the label and not the one-digit ids decides the width of
    // column 0.
    grid->SetLabelFont(wxFont(wxFontInfo(2 * grid->GetLabelFont().GetPointSize()).Bold()));
    // The widths are worked out during a reload, so the new fonts are set first.
    grid->Refresh();
    cells.SetFont(grid->GetDefaultCellFont());
    ASSERT_GT(cells.GetTextExtent(narrow).GetWidth(), cells.GetTextExtent(wide).GetWidth());
    EXPECT_GE(grid->GetColSize(1), cells.GetTextExtent(narrow).GetWidth()) << "the narrow letters are shown whole";
    wxClientDC labels(grid->GetGridColLabelWindow());
    labels.SetFont(grid->GetLabelFont());
    EXPECT_GE(grid->GetColSize(0), labels.GetMultiLineTextExtent(label).GetWidth()) << "the label is shown whole";
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DBGridWindowTest, TheCurrentValueIsACellOfTheCursorRow)
{
    grid->SetGridCursor(2, 0);
    struct VValueCase
    {
        int column;
        const wchar_t* value;
    };
    // Row 2 is the record with ID 3, whose date is NULL and reads as an empty text. Column 3 is
    // the first past the end; like -1 and 100 it gives an empty text rather than an error.
    const std::vector<VValueCase> cases = {{0, L"3"}, {1, L"три"}, {2, L""}, {3, L""}, {-1, L""}, {100, L""}};
    for (const VValueCase& test : cases)
        EXPECT_EQ(grid->GetCurrentValue(test.column), test.value) << test.column;

    // No rows, then no columns either: no cursor row.
    grid->SetQueries(L"select ID, NAME from GRID_K where ID < 0", gridKInsert, gridKUpdate, gridKDelete);
    EXPECT_EQ(grid->GetCurrentValue(0), L"");
    grid->ClearAll();
    EXPECT_EQ(grid->GetCurrentValue(0), L"");
}

TEST_F(DBGridWindowTest, TheMenuFollowsTheSelection)
{
    grid->SelectRow(0);
    // The true adds this row to the selection; without it the first row would be deselected.
    grid->SelectRow(2, true);
    wxMenu& menu = grid->GetContextMenu();
    EXPECT_TRUE(menu.IsEnabled(VDBGrid::ID_ADD_ROW));
    EXPECT_FALSE(menu.IsEnabled(VDBGrid::ID_EDIT_ROW)) << "two rows cannot be changed at once";
    EXPECT_TRUE(menu.IsEnabled(VDBGrid::ID_DELETE_ROW));

    // An empty insert or delete template turns its menu item off. The update template is kept, and
    // with a single row selected the edit item is on.
    grid->SetQueries(gridKSelect, L"", gridKUpdate, L"");
    grid->SelectRow(1);
    EXPECT_FALSE(grid->GetContextMenu().IsEnabled(VDBGrid::ID_ADD_ROW));
    EXPECT_TRUE(grid->GetContextMenu().IsEnabled(VDBGrid::ID_EDIT_ROW));
    EXPECT_FALSE(grid->GetContextMenu().IsEnabled(VDBGrid::ID_DELETE_ROW));
}

TEST_F(DBGridWindowTest, DeleteRemovesTheSelectedRowsAfterOneQuestion)
{
    VMessageBoxRecorder boxes(wxYES);
    // Rows 0, 1 and 3 are picked, with a gap, so that deleting one must not shift the choice of
    // the next: ID 3 alone has to survive.
    grid->SelectRow(0);
    grid->SelectRow(1, true);
    grid->SelectRow(3, true);
    Press(WXK_DELETE);
    // The key is handled later by the event loop. Both parts are awaited, the question and the
    // reloaded single row, because the question comes before the rows are gone.
    ASSERT_TRUE(WaitFor([&] { return !boxes.GetBoxes().empty() && grid->GetNumberRows() == 1; }, "the delete"));
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Удалить запись", boxes.GetBoxes()[0].caption);
    EXPECT_EQ(L"Удалить выбранную запись из таблицы?", boxes.GetBoxes()[0].text);
    EXPECT_EQ(std::vector<std::wstring>{L"три"}, Column(1));
    EXPECT_EQ(std::vector<std::wstring>{L"3"}, tables.Committed("select ID from GRID_K")) << "committed at once";
}

TEST_F(DBGridWindowTest, ADeleteOfARowAlreadyGoneKeepsEveryRow)
{
    VMessageBoxRecorder boxes(wxYES);
    grid->SelectRow(0);
    grid->SelectRow(1, true);
    grid->SelectRow(2, true);
    // Removed behind the grid's back, so the second of the three deletes finds no record. The
    // first has already succeeded by then, and ID 1 still being there afterwards shows that the
    // whole group is undone.
    tables.Run({"delete from GRID_K where ID = 2"});
    grid->DeleteRow();
    // Box 0 is the question and box 1 the error.
    ASSERT_EQ(2u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[1].caption);
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[1].text.find(L"Запись не найдена в базе данных"));
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"3", L"4"}), tables.Committed("select ID from GRID_K order by ID"));
}

TEST_F(DBGridWindowTest, NoIsNoDelete)
{
    VMessageBoxRecorder boxes(wxNO);
    grid->SelectRow(0);
    grid->DeleteRow();
    EXPECT_EQ(4, grid->GetNumberRows());
    EXPECT_EQ(4u, tables.Committed("select ID from GRID_K").size());
}

TEST_F(DBGridWindowTest, F2ChangesTheRowInTheRowDialog)
{
    grid->SetGridCursor(1, 0);
    bool shown = false;
    // Each step pairs the title of an expected dialog with what to do while it is open; the last
    // argument is the action that opens it.
    RunShownModalSteps(
        {{L"Изменение записи",
          [&](wxDialog& shownDialog) {
              auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
              shown = true;
              EXPECT_EQ(L"два", dialog.GetFields()->GetCellValue(1, 0));
              EXPECT_EQ(L"NAME", dialog.GetFields()->GetRowLabelValue(1));
              // The apostrophe checks that typed text cannot end the quoted value in the update
              // template early.
              Type(dialog, 1, "O'Neil");
              EXPECT_TRUE(dialog.IsModified());
              ::Press(dialog, wxID_OK);
          }}},
        [&] {
            Press(WXK_F2);
            // The grid is also in the browse state before the dialog opens, so the state alone
            // would end the wait at once; shown proves that the dialog has been there.
            WaitFor([&] { return shown && grid->GetState() == DBGRID_BROWSE; }, "the row dialog to end");
        });
    EXPECT_EQ(std::vector<std::wstring>{L"O'Neil"}, tables.Committed("select NAME from GRID_K where ID = 2"));
    EXPECT_EQ(L"O'Neil", grid->GetCellValue(1, 1));
}

TEST_F(DBGridWindowTest, CloseWithoutAChangeReloads)
{
    // Put into the model directly, without the dialog or the database knowing. OK with nothing
    // typed stores nothing, and the reload brings back the stored name.
    grid->GetModel().SetText(0, 1, L"не сохранено");
    // The leading :: picks the function that presses a dialog's button; the fixture's own Press,
    // which takes a key, would hide it.
    RunShownModalSteps({{L"Изменение записи", [](wxDialog& dialog) { ::Press(dialog, wxID_OK); }}},
                       [&] { grid->EditRow(); });
    EXPECT_EQ(L"один", grid->GetCellValue(0, 1));
}

TEST_F(DBGridWindowTest, InsertAddsARowWhoseDialogCannotMove)
{
    grid->SetGridCursor(2, 0);
    RunShownModalSteps(
        {{L"Добавление записи",
          [&](wxDialog& shownDialog) {
              auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
              EXPECT_EQ(DBGRID_ADD, grid->GetState());
              // With the cursor on row 2 the new row takes index 2 and pushes the old one down.
              // The move buttons are off, since leaving the row would mean storing it first.
              EXPECT_EQ(2, grid->GetModel().GetAddedRow());
              EXPECT_FALSE(dialog.FindWindow(VDBGrid::VDBGridEditRow::ID_NEXT_ROW)->IsEnabled());
              EXPECT_FALSE(dialog.FindWindow(VDBGrid::VDBGridEditRow::ID_PREVIOUS_ROW)->IsEnabled());
              Type(dialog, 0, "9");
              PickDate(dialog, 2, wxDateTime(16, wxDateTime::Dec, 2026));
              ::Press(dialog, wxID_OK);
          }}},
        [&] {
            Press(WXK_INSERT);
            // Both conditions are needed: before the key the grid browses with 4 rows, and while
            // the dialog is open it has 5 rows but is in the add state.
            WaitFor([&] { return grid->GetState() == DBGRID_BROWSE && grid->GetNumberRows() == 5; }, "the new row");
        });
    // The stored row is still found at index 2, where it was added.
    EXPECT_EQ(L"9", grid->GetCellValue(2, 0));
    EXPECT_EQ(L"16.12.2026", grid->GetCellValue(2, 2)) << "the picker's date is shown as day.month.year";
    // An empty name is stored as NULL, the date as it was picked.
    EXPECT_EQ(std::vector<std::wstring>{L"2026-12-16"},
              tables.Committed("select DAY_ from GRID_K where ID = 9 and NAME is null"));
}

TEST_F(DBGridWindowTest, AfterAMoveTheUpdateFindsTheRowMovedToByItsOldValues)
{
    // Each row's key is changed, so an update with another row's old key would change that row or
    // none.
    grid->SetGridCursor(1, 0);
    // The dialog starts on ID 2, which becomes 20. Next stores it and opens ID 3, which becomes
    // 30. Previous stores that and shows 20 again, and a second Previous, with nothing changed,
    // reaches ID 1. OK then stores its new name.
    RunShownModalSteps(
        {{L"Изменение записи",
          [&](wxDialog& shownDialog) {
              auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
              Type(dialog, 0, "20");
              ::Press(dialog, VDBGrid::VDBGridEditRow::ID_NEXT_ROW);
              ASSERT_EQ(L"три", dialog.GetFields()->GetCellValue(1, 0));
              Type(dialog, 0, "30");
              ::Press(dialog, VDBGrid::VDBGridEditRow::ID_PREVIOUS_ROW);
              // The row moved back to shows the key just stored, which is now its old value for
              // any further update.
              ASSERT_EQ(L"20", dialog.GetFields()->GetCellValue(0, 0));
              ::Press(dialog, VDBGrid::VDBGridEditRow::ID_PREVIOUS_ROW);
              ASSERT_EQ(L"один", dialog.GetFields()->GetCellValue(1, 0));
              Type(dialog, 1, "first");
              ::Press(dialog, wxID_OK);
          }}},
        [&] { grid->EditRow(); });
    EXPECT_EQ((std::vector<std::wstring>{L"1 first", L"4 четыре", L"20 два", L"30 три"}),
              tables.Committed("select ID || ' ' || NAME from GRID_K order by ID"));
}

TEST_F(DBGridWindowTest, ADeleteWhileAddingRemovesTheNewRowOnlyFromTheGrid)
{
    VMessageBoxRecorder boxes(wxYES);
    grid->SetGridCursor(1, 0);
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& dialog) {
                             // The added row is already in the grid while its dialog is open,
                             // though not in the database.
                             ASSERT_EQ(5, grid->GetNumberRows());
                             // The question is the same as for a stored row, but a Yes just takes
                             // the row out of the grid; a delete sent to the database would find
                             // no such record and add an error box.
                             grid->DeleteRow();
                             EXPECT_EQ((std::vector<std::wstring>{L"один", L"два", L"три", L"четыре"}), Column(1));
                             ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { grid->AddRow(); });
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Удалить выбранную запись из таблицы?", boxes.GetBoxes()[0].text);
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4"}), tables.Committed("select ID from GRID_K order by ID"));
}

TEST_F(DBGridWindowTest, ARefusedInsertKeepsTheDialogOpen)
{
    VMessageBoxRecorder boxes;
    RunShownModalSteps(
        {{L"Добавление записи",
          [&](wxDialog& shownDialog) {
              auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
              // ID 1 is already taken, so the database refuses the insert.
              Type(dialog, 0, "1");
              ::Press(dialog, wxID_OK);
              EXPECT_TRUE(dialog.IsShown()) << "a duplicate key is refused";
              EXPECT_EQ(DBGRID_ADD, grid->GetState());
              ::Press(dialog, wxID_CANCEL);
          }}},
        [&] { grid->AddRow(); });
    // A single box: the refusal speaks, and the cancel that follows adds nothing.
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[0].caption);
    EXPECT_EQ(4, grid->GetNumberRows()) << "the reload removes the row never stored";
    EXPECT_EQ(DBGRID_BROWSE, grid->GetState());
}

TEST_F(DBGridWindowTest, AViolatedConstraintIsShownWithItsDescription)
{
    VMessageBoxRecorder boxes;
    RunShownModalSteps(
        {{L"Изменение записи",
          [&](wxDialog& shownDialog) {
              auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
              // One letter breaks the table's rule that a name has at least two.
              Type(dialog, 1, "x");
              ::Press(dialog, wxID_OK);
              ::Press(dialog, wxID_CANCEL);
          }}},
        [&] { grid->EditRow(); });
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[0].caption);
    // The user reads the description given to the constraint, not just its technical name.
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[0].text.find(L"Название не короче двух букв")) << boxes.Texts();
    EXPECT_EQ(std::vector<std::wstring>{L"один"}, tables.Committed("select NAME from GRID_K where ID = 1"));
}

TEST_F(DBGridWindowTest, AnUpdateOfARowAnotherUserHoldsFailsAtOnceAndKeepsWhatWasTyped)
{
    VMessageBoxRecorder boxes;
    // Plays the other user: an update of ID 2 that stays uncommitted until Release, so the record
    // is locked for everybody else.
    VRowLock held(tables.Connect(), "update GRID_K set NAME = 'занято' where ID = 2");
    grid->SetGridCursor(1, 0);
    RunShownModalSteps(
        {{L"Изменение записи",
          [&](wxDialog& shownDialog) {
              auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
              Type(dialog, 1, "Smith");
              ::Press(dialog, wxID_OK);
              // Checked first, because a lock given up by force would mean that the update had
              // waited instead of failing at once.
              EXPECT_FALSE(held.WasForced()) << "the update waited for the other user";
              ASSERT_TRUE(dialog.IsShown()) << "the refused row stays in the dialog";
              EXPECT_EQ(L"Smith", dialog.GetFields()->GetCellValue(1, 0));
              EXPECT_EQ(DBGRID_EDIT, grid->GetState());
              // Once the other user has given the row up, the same values go in.
              held.Release();
              ::Press(dialog, wxID_OK);
          }}},
        [&] { grid->EditRow(); });
    // The second OK, after the release, succeeds without a box, so the one box belongs to the
    // first attempt.
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[0].caption);
    // The engine's words stand under the system's line.
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[0].details.find(L"update conflicts with concurrent update"))
        << boxes.Texts();
    // The message itself stays in the user's terms; the engine's wording belongs in the details.
    EXPECT_EQ(std::wstring::npos, boxes.GetBoxes()[0].text.find(L"update conflicts")) << boxes.Texts();
    EXPECT_EQ(std::vector<std::wstring>{L"Smith"}, tables.Committed("select NAME from GRID_K where ID = 2"));
    ASSERT_NE(0u, transaction->handle);
    // Neither the refused update nor the successful one may leave its own transaction open, as it
    // could go on holding records against other users.
    EXPECT_EQ(1u, database->GetOpenTransactionCount()) << "only the grid's reading transaction is open";
}

TEST_F(DBGridWindowTest, ADeleteOfARowAnotherUserHoldsFailsAtOnceAndDeletesNothing)
{
    VMessageBoxRecorder boxes(wxYES);
    VRowLock held(tables.Connect(), "update GRID_K set NAME = 'занято' where ID = 3");
    // ID 2 is free and ID 3 is held. The delete of ID 2 could go through on its own, but the
    // failure on ID 3 has to undo it too, so all four records remain.
    grid->SelectRow(1);
    grid->SelectRow(2, true);
    grid->DeleteRow();
    EXPECT_FALSE(held.WasForced()) << "the delete waited for the other user";
    ASSERT_EQ(2u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[1].caption);
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[1].details.find(L"update conflicts with concurrent update"))
        << boxes.Texts();
    held.Release();
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4"}), tables.Committed("select ID from GRID_K order by ID"));
    EXPECT_EQ(4, grid->GetNumberRows());
}

TEST_F(DBGridWindowTest, WithoutAFactoryTwoGridsShareOneTransaction)
{
    // The query window's mode: every edit waits in the owner's transaction.
    const auto shared = std::make_shared<VIBTransaction>();
    // An empty factory leaves the grid without transactions of its own for edits, so it uses the
    // shared one. Both grids are children of the frame, which destroys them.
    VDBGrid* first = new VDBGrid(database, shared, frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxWANTS_CHARS, VDBGridTransactionFactory());
    VDBGrid* second = new VDBGrid(database, shared, frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxWANTS_CHARS, VDBGridTransactionFactory());
    first->SetQueries(gridKSelect, gridKInsert, gridKUpdate, gridKDelete);
    second->SetQueries(gridKSelect, gridKInsert, gridKUpdate, gridKDelete);
    VMessageBoxRecorder boxes(wxYES);
    second->SelectRow(0);
    second->DeleteRow();
    // One box is the question alone; an error would have added a second.
    EXPECT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    first->Refresh();
    EXPECT_EQ(3, first->GetNumberRows()) << "the other grid sees the delete before any commit";
    // Seen from outside, the delete does not exist yet. The count drops to 3 once the owner
    // commits the shared transaction.
    EXPECT_EQ(4u, tables.Committed("select ID from GRID_K").size());
    database->Commit(*shared);
    EXPECT_EQ(3u, tables.Committed("select ID from GRID_K").size());
}

TEST_F(DBGridWindowTest, AFieldWithAChoiceQueryListsItsValues)
{
    // The other rows' names, the row's own id bound where "%0" stands.
    grid->SetChoiceQuery(1, L"select NAME from GRID_K where ID <> '%0' order by ID");
    std::vector<std::wstring> listed;
    RunShownModalSteps({{L"Изменение записи",
                         [&](wxDialog& shownDialog) {
                             auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
                             wxGrid* fields = dialog.GetFields();
                             // Field 1 is the name, the column that was given the choice query;
                             // opening its editor is what produces the list.
                             fields->SetGridCursor(1, 0);
                             fields->EnableCellEditControl();
                             wxGridCellEditor* editor = fields->GetCellEditor(1, 0);
                             // A field with choices gets a combo box as its editor. Were it a
                             // plain text field, the list would stay empty and the comparison at
                             // the end would fail.
                             if (auto* choices = dynamic_cast<wxComboBox*>(editor->GetControl()))
                                 for (unsigned i = 0; i < choices->GetCount(); ++i)
                                     listed.push_back(choices->GetString(i).ToStdWstring());
                             editor->DecRef();
                             fields->DisableCellEditControl();
                             ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { grid->EditRow(); });
    // The cursor is on ID 1, so "%0" becomes 1 and its own name is left out.
    EXPECT_EQ((std::vector<std::wstring>{L"два", L"три", L"четыре"}), listed);
}

TEST_F(DBGridWindowTest, KeysPickTheRowsAndTheHiddenIdFindsTheEditedOne)
{
    // Two rows of one name: only the id tells them apart.
    tables.Run({"update GRID_K set NAME = 'два' where ID = 3"});
    // The last argument supplies the keys: '$KEY_#0' becomes 1, so the grid shows IDs 2, 3 and 4.
    // '$NEW_#0' is the typed name and '$OLD_#1' the loaded value of column 1, the id. A column
    // whose label starts with "$" is loaded but hidden, and the templates can still use it.
    grid->SetQueries(L"select NAME as \"Имя\", ID as \"$ID\" from GRID_K where ID > '$KEY_#0' order by ID",
                     L"insert into GRID_K (ID, NAME) values ((select max(ID) + 1 from GRID_K), '$NEW_#0')",
                     L"update GRID_K set NAME='$NEW_#0' where ID='$OLD_#1'", L"delete from GRID_K where ID='$OLD_#1'",
                     {L"1"});
    // Bound with the same key, this lists the names with ID up to 1, which is the single name
    // "один".
    grid->SetChoiceQuery(0, L"select NAME from GRID_K where ID <= '$KEY_#0'");
    ASSERT_EQ((std::vector<std::wstring>{L"два", L"два", L"четыре"}), Column(0));
    ASSERT_EQ(2, grid->GetNumberCols());
    EXPECT_TRUE(grid->IsColShown(0));
    EXPECT_FALSE(grid->IsColShown(1)) << "the id is kept but not shown";
    EXPECT_EQ(L"3", grid->GetModel().GetText(1, 1));

    // The second of the two equal names, whose hidden id is 3.
    grid->SetGridCursor(1, 0);
    std::vector<std::wstring> listed;
    RunShownModalSteps({{L"Изменение записи",
                         [&](wxDialog& shownDialog) {
                             auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
                             wxGrid* fields = dialog.GetFields();
                             EXPECT_TRUE(fields->IsRowShown(0));
                             EXPECT_FALSE(fields->IsRowShown(1)) << "the id is never typed";
                             fields->SetGridCursor(0, 0);
                             fields->EnableCellEditControl();
                             wxGridCellEditor* editor = fields->GetCellEditor(0, 0);
                             if (auto* choices = dynamic_cast<wxComboBox*>(editor->GetControl()))
                                 for (unsigned i = 0; i < choices->GetCount(); ++i)
                                     listed.push_back(choices->GetString(i).ToStdWstring());
                             editor->DecRef();
                             fields->DisableCellEditControl();
                             fields->SetCellValue(0, 0, L"третий");
                             // SetCellValue raises no event, so the change is announced by hand;
                             // without it the dialog would see nothing to store when OK is
                             // pressed.
                             wxGridEvent changed(fields->GetId(), wxEVT_GRID_CELL_CHANGED, fields, 0, 0);
                             fields->GetEventHandler()->ProcessEvent(changed);
                             ::Press(dialog, wxID_OK);
                         }}},
                       [&] { grid->EditRow(); });
    EXPECT_EQ(std::vector<std::wstring>{L"один"}, listed) << "the choice query binds the key";
    // An update that looked for the old name would have changed ID 2 as well.
    EXPECT_EQ((std::vector<std::wstring>{L"один", L"два", L"третий", L"четыре"}),
              tables.Committed("select NAME from GRID_K order by ID"))
        << "only the chosen one of the two rows is changed";

    // The file names the shown columns only; a loaded row gets its id from the database.
    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / "keyed.csv";
    grid->SaveCsv(path.wstring());
    VMessageBoxRecorder boxes;
    // The three saved rows hold names alone. The insert template gives each the highest id plus
    // one, so they become 5, 6 and 7, next to the records already there.
    grid->LoadCsv(path.wstring());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ((std::vector<std::wstring>{L"два", L"третий", L"четыре"}),
              tables.Committed("select NAME from GRID_K where ID > 4 order by ID"));
}

TEST_F(DBGridWindowTest, TheReloadAfterTheRowDialogSelectsItsRowWhileBrowsing)
{
    // What the owner's selection handlers see of the grid at each selection.
    std::vector<int> states;
    // Grid events travel up to the parent, so the frame sees the selections as an owner would.
    // Skip lets the event go on to its other handlers.
    frame->Bind(wxEVT_GRID_SELECT_CELL, [&](wxGridEvent& event) {
        states.push_back(grid->GetState());
        event.Skip();
    });
    RunShownModalSteps({{L"Добавление записи", [](wxDialog& dialog) { ::Press(dialog, wxID_CANCEL); }}},
                       [&] { grid->AddRow(); });
    ASSERT_FALSE(states.empty());
    // The state has to be back to browsing before the reload selects a row, or an owner's handler
    // would still take the grid to be adding.
    EXPECT_EQ(DBGRID_BROWSE, states.back()) << "a cancelled row leaves a valid selection";
    states.clear();
    RunShownModalSteps({{L"Изменение записи", [](wxDialog& dialog) { ::Press(dialog, wxID_CANCEL); }}},
                       [&] { grid->EditRow(); });
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(DBGRID_BROWSE, states.back());

    // A row stored in a grid that finds rows by their hidden id is read back with its id.
    grid->SetQueries(L"select NAME as \"Имя\", ID as \"$ID\" from GRID_K order by ID",
                     L"insert into GRID_K (ID, NAME) values ((select max(ID) + 1 from GRID_K), '$NEW_#0')",
                     L"update GRID_K set NAME='$NEW_#0' where ID='$OLD_#1'", L"");
    // Set from the dialog's return code, so that a refused insert stops the test with its message
    // instead of failing later on a missing row.
    bool stored = false;
    VMessageBoxRecorder boxes;
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& shownDialog) {
                             auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
                             wxGrid* fields = dialog.GetFields();
                             fields->SetCellValue(0, 0, L"пятый");
                             wxGridEvent changed(fields->GetId(), wxEVT_GRID_CELL_CHANGED, fields, 0, 0);
                             fields->GetEventHandler()->ProcessEvent(changed);
                             ::Press(dialog, wxID_OK);
                             stored = dialog.GetReturnCode() == wxID_OK;
                         }}},
                       [&] { grid->AddRow(); });
    ASSERT_TRUE(stored) << boxes.Texts();
    const int added = static_cast<int>(grid->GetModel().GetRowCount()) - 1;
    ASSERT_EQ(L"пятый", grid->GetModel().GetText(static_cast<std::size_t>(added), 0));
    // The highest id was 4, so the insert gave 5. Nobody typed it, so it can be in the model only
    // if the row was read back after it was stored.
    EXPECT_EQ(L"5", grid->GetModel().GetText(static_cast<std::size_t>(added), 1));
}

// The file's bytes.
std::string FileBytes(const std::filesystem::path& path)
{
    // Opened as binary so that the byte order mark and the CR LF pairs arrive unchanged. A file
    // that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST_F(DBGridWindowTest, ASavedFileLoadsBackTheSameRows)
{
    VMessageBoxRecorder boxes;
    // The name of ID 3 gets a semicolon, double quotes and a line break, the characters that a CSV
    // cell has to quote or double.
    tables.Run({"update GRID_K set NAME = 'a' || ascii_char(59) || 'b \"c\"' || ascii_char(10) "
                "|| 'd' where ID = 3"});
    grid->Refresh();
    // The files of these tests go under HOME, which therefore has to be set. The space in the name
    // is why the command below quotes its paths.
    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / "grid k.csv";
    grid->SaveCsv(path.wstring());
    const std::string bytes = FileBytes(path);
    // The file starts with the UTF-8 byte order mark, by which other programs recognise its
    // encoding.
    ASSERT_EQ("\xEF\xBB\xBF", bytes.substr(0, 3));
    EXPECT_EQ(L"a;b \"c\"\nd", grid->GetCellValue(2, 1));

    // Python's csv module reads the cells the grid wrote, the line break as the file's CR LF.
    const std::filesystem::path read = path.parent_path() / "read.txt";
    // Row 0 is the header, so rows[3][1] is the name of ID 3. The delimiter is passed in because
    // the grid uses the list separator of the user's settings, and newline='' keeps Python from
    // changing the line break.
    const std::string command = "python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
                                "newline=''), delimiter=sys.argv[3])); open(sys.argv[2], 'w', encoding='utf-8').write(repr(rows[3][1]))\" '" +
                                path.string() + "' '" + read.string() + "' '" + WStringToUtf8(GetListSeparator()) + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_EQ("'a;b \"c\"\\r\\nd'", FileBytes(read));

    // The table is emptied so that the rows found after the load can have come from the file
    // alone.
    tables.Run({"delete from GRID_K"});
    grid->Refresh();
    ASSERT_EQ(0, grid->GetNumberRows());
    grid->LoadCsv(path.wstring());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ((std::vector<std::wstring>{L"один", L"два", L"a;b \"c\"\nd", L"четыре"}), Column(1));
    EXPECT_EQ((std::vector<std::wstring>{L"2026-01-05"}), tables.Committed("select DAY_ from GRID_K where ID = 1"));
    EXPECT_EQ(3u, tables.Committed("select ID from GRID_K where DAY_ is null").size()) << "empty dates are NULL";
}

TEST_F(DBGridWindowTest, EveryColumnTypeLoadsBackFromItsSavedFile)
{
    VMessageBoxRecorder boxes;
    // The BLOB shorter than the grid shows, so that the file holds it whole.
    tables.Run({"update GRID_T set NOTE = 'строка ''в'' кавычках' where ID = 3"});
    grid->SetQueries(L"select ID, NAME, AMOUNT, RATIO, BIG, DAY_, MOMENT, NOTE from GRID_T order by ID",
                     L"insert into GRID_T values ('$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', "
                     L"'$NEW_#5', '$NEW_#6', '$NEW_#7')",
                     L"", L"");
    ASSERT_EQ(3, grid->GetNumberRows());
    // The texts shown and the values stored are both kept before the save, and both are compared
    // after the load. Texts alone could not tell a NULL from an empty string.
    std::vector<std::vector<std::wstring>> shown;
    for (std::size_t row = 0; row < 3; ++row)
        shown.push_back(grid->GetModel().GetRow(row));
    std::string committed = "select ID";
    // Joining with a NULL would make the whole line NULL and hide the other columns, so each value
    // is replaced by "-" when it is missing.
    for (const char* column : {"NAME", "AMOUNT", "RATIO", "BIG", "DAY_", "MOMENT", "NOTE"})
        committed += std::string(" || '|' || coalesce(cast(") + column + " as varchar(100)), '-')";
    committed += " from GRID_T order by ID";
    const std::vector<std::wstring> stored = tables.Committed(committed);

    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / "grid t.csv";
    grid->SaveCsv(path.wstring());
    // The same keys are inserted again by the load, so the old records have to go first.
    tables.Run({"delete from GRID_T"});
    grid->Refresh();
    ASSERT_EQ(0, grid->GetNumberRows());
    grid->LoadCsv(path.wstring());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(3, grid->GetNumberRows());
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(shown[row], grid->GetModel().GetRow(row)) << row;
    EXPECT_EQ(stored, tables.Committed(committed));
}

TEST_F(DBGridWindowTest, ASaveThatFailsLeavesTheOldFileAsItWas)
{
    VMessageBoxRecorder boxes;
    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / "kept.csv";
    // The unnamed stream is closed at the end of the statement, so the old contents are on disk
    // before the save begins.
    std::ofstream(path, std::ios::binary) << "old";
    {
        // The grid's four rows do not fit, as on a full disk.
        VFileSizeLimit limit(32);
        // The limit lasts to the end of this block, so the checks that follow run without it. More
        // than 32 bytes are needed, so the writing breaks off partway.
        grid->SaveCsv(path.wstring());
    }
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Не удалось сохранить файл: " + path.wstring(), boxes.GetBoxes()[0].text);
    // The old file survives a save that broke off, so the new contents cannot have been written
    // straight over it.
    EXPECT_EQ("old", FileBytes(path));
    std::vector<std::string> files;
    // Collects each file with "kept" in its name, so a leftover with an added prefix or ending
    // would be caught too.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().find("kept") != std::string::npos)
            files.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"kept.csv"}, files) << "no temporary file is left";
}

// A file of three rows whose second one (line 3) repeats the key of a stored row.
class DBGridRefusedFileWindowTest : public DBGridWindowTest
{
protected:
    void SetUp() override
    {
        // The base prepares the window and the four stored rows first, as the file written below
        // is meant to clash with one of them.
        DBGridWindowTest::SetUp();
        const std::wstring separator = GetListSeparator();
        // Each line ends with a separator, which leaves the third cell, the date, empty.
        const auto line = [&separator](const std::wstring& id, const std::wstring& name) {
            return id + separator + name + separator + L"\r\n";
        };
        std::ofstream(path, std::ios::binary)
            << WStringToUtf8(L"ID" + separator + L"NAME" + separator + L"DAY_\r\n" + line(L"10", L"десять") +
                             line(L"1", L"дубль") + line(L"12", L"двенадцать"));
    }

    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / "refused.csv";
};

TEST_F(DBGridRefusedFileWindowTest, ARefusedRowOpensInTheRowDialogAndItsCancelLoadsNothingOfTheFile)
{
    VMessageBoxRecorder boxes;
    bool shown = false;
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& shownDialog) {
                             auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
                             // If no dialog came up, the step would never run; the flag turns that
                             // into a failure.
                             shown = true;
                             EXPECT_EQ(L"дубль", dialog.GetFields()->GetCellValue(1, 0)) << "the refused row";
                             EXPECT_EQ(DBGRID_ADD, grid->GetState());
                             ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { grid->LoadCsv(path.wstring()); });
    EXPECT_TRUE(shown);
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[0].text.find(L"Строка 3 файла не загружена")) << boxes.Texts();
    // ID 10 stood before the refused row and was acceptable, yet it is missing as well: the file
    // is loaded as one piece, and a cancel undoes what went in before.
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4"}), tables.Committed("select ID from GRID_K order by ID"));
    EXPECT_EQ(4, grid->GetNumberRows());
    EXPECT_EQ(DBGRID_BROWSE, grid->GetState());
}

TEST_F(DBGridRefusedFileWindowTest, ARefusedRowCorrectedInTheRowDialogLetsTheLoadGoOn)
{
    VMessageBoxRecorder boxes;
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& shownDialog) {
                             auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shownDialog);
                             // Still a stored key: refused again, and the dialog stays.
                             Type(dialog, 0, "2");
                             ::Press(dialog, wxID_OK);
                             // The dialog has to be still open here, or there would be nothing to
                             // type the next key into.
                             ASSERT_TRUE(dialog.IsShown());
                             Type(dialog, 0, "11");
                             ::Press(dialog, wxID_OK);
                         }}},
                       [&] { grid->LoadCsv(path.wstring()); });
    ASSERT_EQ(2u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ((std::vector<std::wstring>{L"1 один", L"2 два", L"3 три", L"4 четыре", L"10 десять", L"11 дубль",
                                         L"12 двенадцать"}),
              tables.Committed("select ID || ' ' || NAME from GRID_K order by ID"));
    EXPECT_EQ(7, grid->GetNumberRows()) << "reloaded";
    EXPECT_EQ(DBGRID_BROWSE, grid->GetState());
}

TEST_F(DBGridWindowTest, AFileInAMissingFolderIsReported)
{
    VMessageBoxRecorder boxes;
    // The folder is not created for the user; the save fails with a message.
    grid->SaveCsv((std::filesystem::path(std::getenv("HOME")) / "missing" / "t.csv").wstring());
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[0].text.find(L"Не удалось сохранить файл"));
}

TEST_F(DBGridWindowTest, CtrlFSearchesTheCells)
{
    VMessageBoxRecorder boxes;
    grid->GetGridWindow()->SetFocus();
    WaitFor([this] { return grid->GetGridWindow()->HasFocus(); }, "the grid to take the focus");
    wxUIActionSimulator().Char('f', wxMOD_CONTROL);
    // The shortcut is handled by the event loop, so the dialog appears some time after the key.
    // Without the assertion the title check would use a null pointer.
    ASSERT_TRUE(WaitFor([this] { return grid->GetFindDialog() && grid->GetFindDialog()->IsShown(); }, "the search"));
    EXPECT_EQ(L"Поиск", grid->GetFindDialog()->GetTitle());

    // Typed into the dialog's text and asked for with its button; the search goes up at first.
    const auto find = [this](const wxString& text) {
        // The search dialog offers no way to set its text from code, so its text field is looked
        // up among its children and filled in.
        wxFindReplaceDialog* dialog = grid->GetFindDialog();
        for (wxWindow* child : dialog->GetChildren())
            if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                field->SetValue(text);
        ::Press(*dialog, wxID_FIND);
    };
    // Going up from the first row, the search continues from the bottom. "четыре" does not contain
    // these letters in a row, and "три" in row 2 matches although its letters are small.
    find(L"ТР");
    EXPECT_EQ(2, grid->GetGridCursorRow());
    EXPECT_EQ(1, grid->GetGridCursorCol());
    // A text found nowhere ends with a message after one pass instead of searching on for ever.
    find(L"нет такого");
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Поиск завершён", boxes.GetBoxes()[0].text);
    EXPECT_EQ(L"", boxes.GetBoxes()[0].caption);
}

TEST(DBGridConstructionWindowTest, NullPointersAreRefused)
{
    SLEDIX_START_WINDOW_TEST();
    VGridTables tables;
    try
    {
        // The transaction is the null pointer to be refused. The parent is null as well, but the
        // grid must not get far enough to need it.
        VDBGrid grid(tables.Connect(), nullptr, nullptr);
        FAIL() << "a grid without a transaction must be refused";
    }
    catch (const std::exception& error)
    {
        // The wording shows that the grid's own pointer check refused the call, and not some other
        // exception.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("Null pointer ["));
    }
}

} // namespace
