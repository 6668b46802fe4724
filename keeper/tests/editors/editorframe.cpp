/*
 * Drives the table editors in a real window: SetUp connects to the database copy and builds grids
 * that share that connection and one reading transaction, then a case loads the roots, binds its
 * handlers and moves cursors. Moving a cursor raises the selection event that bound handlers
 * answer, so Bind has to come before the Select whose effect is tested. Edits go through the modal
 * row dialog, and Committed reads the result over a second connection, which cannot see
 * uncommitted work. Ids are found by the column label "$ID", so a select must use exactly that
 * alias.
 */
#include "keeper/tests/editors/editorframe.h"

#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "dblib/statements/datahandler.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgrideditrow.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <wx/app.h>
#include <wx/frame.h>

void VEditorFrameTest::SetUp()
{
    SLEDIX_START_WINDOW_TEST();
    database = copy.Connect();
    frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД", wxDefaultPosition, wxSize(1200, 800));
    // The callback reads database and transaction through this, so the connection has to be made
    // before the first grid is.
    editors = CreateKeeperTableEditors(frame, [this](wxWindow* parent) {
        return new VDBGrid(database, transaction, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS,
                           DefaultDBGridTransactionFactory());
    });
    frame->Show();
}

void VEditorFrameTest::TearDown()
{
    // The test framework runs TearDown even when SetUp ended early, and then frame is still null.
    if (frame != nullptr)
        frame->Destroy();
    // Destroy only queues a top-level window for deletion, so the windows are flushed here, while
    // the fixture's database and transaction still exist.
    if (wxTheApp)
        FlushWindows();
}

void VEditorFrameTest::Bind(
    const std::function<void(const VKeeperTableEditors&, const VKeeperSelectionContext&)>& bind)
{
    bind(editors, VKeeperSelectionContext{frame});
}

void VEditorFrameTest::LoadRoots()
{
    // The aliases become the column labels: model column 0 is the code, 1 the name and 2 the id.
    // The empty arguments leave the grid without edit statements.
    Grid(L"Дороги").SetQueries(
        L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_ROAD order by code", L"", L"", L"");
    Grid(L"Направления").SetQueries(
        L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_DIRECTION order by code", L"", L"", L"");
}

bool VEditorFrameTest::EditRow(VDBGrid& grid, bool adding, const std::map<int, std::wstring>& fields)
{
    return EditGridRow(grid, adding, fields);
}

// The dialog is modal, so the typing is handed over as a step that runs while AddRow or EditRow is
// still on the stack. The step is matched by the dialog's title, which differs between adding and
// changing. The result stays false if the step never gets as far as pressing OK.
bool EditGridRow(VDBGrid& grid, bool adding, const std::map<int, std::wstring>& fields)
{
    bool stored = false;
    RunShownModalSteps({{adding ? L"Добавление записи" : L"Изменение записи",
                         [&](wxDialog& shown) {
                             auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shown);
                             wxGrid* cells = dialog.GetFields();
                             for (const auto& [field, text] : fields)
                             {
                                 // The dialog lists the fields downwards, so the field number is
                                 // the grid row and the text goes in column 0: {1, "X"} fills row
                                 // 1. SetCellValue raises no change event, so one is sent by hand
                                 // for the dialog to notice the text.
                                 cells->SetCellValue(field, 0, text);
                                 wxGridEvent changed(cells->GetId(), wxEVT_GRID_CELL_CHANGED, cells, field, 0);
                                 cells->GetEventHandler()->ProcessEvent(changed);
                             }
                             ::Press(dialog, wxID_OK);
                             // A refused OK leaves another return code, and the dialog must then
                             // be cancelled or its modal loop would go on.
                             stored = dialog.GetReturnCode() == wxID_OK;
                             if (!stored)
                                 ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { adding ? grid.AddRow() : grid.EditRow(); });
    return stored;
}

// The id of the current way is passed as the only key, which the select names as $KEY_#0. The
// table name is joined into the SQL as it stands.
void VEditorFrameTest::LoadPeriods(const std::wstring& page, const std::wstring& periodTable)
{
    const VDBGrid& ways = Grid(L"Главные пути");
    const int way = ways.GetWorkingRow();
    const std::vector<VDBGridColumn>& columns = ways.GetModel().GetColumns();
    std::wstring id;
    // A working row of -1, or one past the last row, leaves id empty. The negative case is tested
    // before the cast to an unsigned type.
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (columns[column].label == L"$ID" && way >= 0 && static_cast<std::size_t>(way) < ways.GetModel().GetRowCount())
            id = ways.GetModel().GetText(static_cast<std::size_t>(way), column);
    PageGrid(page, 0).SetQueries(L"select start_date as \"Начало\", end_date as \"Конец\", id as \"$ID\" from " +
                                     periodTable + L" where adm_way_id='$KEY_#0' order by start_date desc",
                                 L"", L"", L"", {id});
}

VDBGrid& VEditorFrameTest::Grid(const std::wstring& pane) const
{
    return *editors.Grid(pane);
}

VDBGrid& VEditorFrameTest::PageGrid(const std::wstring& page, int index) const
{
    return *KeeperGrid(editors, {page.c_str(), index});
}

void VEditorFrameTest::Select(VDBGrid& grid, int row)
{
    grid.SetGridCursor(row, 0);
}

// The first match wins when several rows hold the same text. The column is counted in the model,
// hidden columns included.
int VEditorFrameTest::RowOf(const VDBGrid& grid, int column, const std::wstring& text)
{
    const VDBGridModel& model = grid.GetModel();
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
        if (model.GetText(row, static_cast<std::size_t>(column)) == text)
            return static_cast<int>(row);
    // The failure is not fatal, so the case runs on with row 0. That value alone does not tell a
    // match in the first row from no match.
    ADD_FAILURE() << "no row with " << WStringToUtf8(text);
    return 0;
}

int VEditorFrameTest::RowOfId(const VDBGrid& grid, const std::wstring& id)
{
    const std::vector<VDBGridColumn>& columns = grid.GetModel().GetColumns();
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (columns[column].label == L"$ID")
            return RowOf(grid, static_cast<int>(column), id);
    ADD_FAILURE() << "no id column";
    return 0;
}

std::vector<std::wstring> VEditorFrameTest::Column(const VDBGrid& grid, int column)
{
    std::vector<std::wstring> texts;
    const VDBGridModel& model = grid.GetModel();
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
        texts.push_back(model.GetText(row, static_cast<std::size_t>(column)));
    return texts;
}

// A new connection is opened on each call, so the read starts after whatever was committed before
// it.
std::vector<std::wstring> VEditorFrameTest::Committed(const std::string& sql) const
{
    auto other = copy.Connect();
    VIBTransaction reading;
    other->StartTransaction(reading);
    VIBDataHandlerParameter rows;
    other->ExecuteQuery(reading, sql, rows);
    other->Rollback(reading);
    std::vector<std::wstring> texts;
    // The rows were fetched into their own container, so they can be read after the rollback. The
    // classic locale keeps number and date texts independent of the machine's settings.
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        texts.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
    return texts;
}
