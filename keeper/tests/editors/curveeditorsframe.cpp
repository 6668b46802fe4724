/*
 * Builds a small stand-alone editor window in which choosing a row loads the grids that depend on
 * it. The constructor starts the shared transaction, creates the grids on it, binds the handlers
 * and loads the directions last, so that the handlers are in place when the first rows arrive.
 * From there the id of the chosen direction fills the ways, and the id of the chosen way fills the
 * period and break-point grids; the curve handlers carry on from the periods. The static helpers
 * move cursors and turn grid contents into texts that tests can compare.
 */
#include "keeper/tests/editors/curveeditorsframe.h"

#include "dblib/connection/database.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgridstatement.h"
#include "uilib/tests/fixtures/windowwait.h"

#include "keeper/layout/keeperlayout.h"

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>

namespace
{

const wchar_t DIRECTIONS_SELECT[] =
    L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_DIRECTION order by code";

// What the handlers above the curve pages load: the ways of a direction, the periods and the
// break points of a way, each keyed by its parent's id.
const std::vector<VGridTemplates>& WayTemplates()
{
    // $KEY_#0 is the place of the handler's first key, here the id of the parent row. The
    // descending order puts the newest period in row 0, and tests count on that row number. Both
    // break-point grids read one table and are told apart by ptype, 0 for the plan and 1 for the
    // level.
    static const std::vector<VGridTemplates> table = {
        {L"Главные пути", 0,
         L"select code as \"Код\", id as \"$ID\" from ADM_WAY where ADM_DIRECTION_ID='$KEY_#0' order by code"},
        {L"Кривые ТОРВ-6", 0,
         L"select start_date as \"Дата начала\", end_date as \"Дата конца\", id as \"$ID\" from APR_CURVE_PERIOD "
         L"where ADM_WAY_ID='$KEY_#0' order by start_date descending"},
        {L"Кривые ОИ", 0,
         L"select start_date as \"Дата начала\", end_date as \"Дата конца\", id as \"$ID\" from APR_ZLINE_PERIOD "
         L"where ADM_WAY_ID='$KEY_#0' order by start_date descending"},
        {L"Точки излома кривых (план)", 0,
         L"select km as \"Координата (км)\", m as \"Координата (м)\", riht as \"Радиус\", id as \"$ID\" from "
         L"APR_CRV_POINTS where ptype=0 and ADM_WAY_ID='$KEY_#0' order by km, m"},
        {L"Точки излома кривых (уровень)", 0,
         L"select km as \"Координата (км)\", m as \"Координата (м)\", urov as \"Уровень\", id as \"$ID\" from "
         L"APR_CRV_POINTS where ptype=1 and ADM_WAY_ID='$KEY_#0' order by km, m"},
    };
    return table;
}

const std::vector<VKeeperSelectionHandler>& WayHandlers()
{
    static const std::vector<VKeeperSelectionHandler> handlers = [] {
        // A key's position in the list is its number in the templates, so the one key of each
        // handler, the id of the selected row, becomes $KEY_#0. The way's handler reloads four
        // grids for one selection.
        VKeeperSelectionHandler direction;
        direction.parent = {L"Направления", 0};
        direction.keys = {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN}};
        direction.children = {{{L"Главные пути", 0}, {}}};
        VKeeperSelectionHandler way;
        way.parent = {L"Главные пути", 0};
        way.keys = {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN}};
        way.children = {{{L"Кривые ТОРВ-6", 0}, {}},
                        {{L"Кривые ОИ", 0}, {}},
                        {{L"Точки излома кривых (план)", 0}, {}},
                        {{L"Точки излома кривых (уровень)", 0}, {}}};
        return std::vector<VKeeperSelectionHandler>{direction, way};
    }();
    return handlers;
}

} // namespace

VCurveEditorsFrame::VCurveEditorsFrame(std::shared_ptr<VIBDatabase> connection, const std::vector<std::wstring>& pages)
    : database(std::move(connection)), transaction(std::make_shared<VIBTransaction>())
{
    // The grids created below read in this transaction, so it has to be running before the first
    // query.
    database->StartReadCommittedTransaction(*transaction);
    frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД", wxDefaultPosition, wxSize(900, 640));
    // The windows are created with plain new because their wxWidgets parent deletes them. The
    // transaction is shared by the grids, while the factory gives each edit one of its own.
    editors = CreateKeeperTableEditors(frame, [this](wxWindow* parent) {
        return new VDBGrid(database, transaction, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS,
                           DefaultDBGridTransactionFactory());
    });
    auto* panes = new wxBoxSizer(wxVERTICAL);
    // Pane grids that get no place in the sizer would otherwise lie over the frame's corner, so
    // they are hidden first and the two needed ones shown again.
    for (const auto& [caption, grid] : editors.paneGrids)
        grid->Show(false);
    for (const wchar_t* caption : {L"Направления", L"Главные пути"})
    {
        VDBGrid* grid = editors.Grid(caption);
        grid->Show(true);
        panes->Add(grid, 1, wxEXPAND);
    }
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The proportions 1 and 3 split the width: of 900 pixels about 225 go to the panes and 675 to
    // the notebook.
    sizer->Add(panes, 1, wxEXPAND);
    sizer->Add(editors.objectNotebook, 3, wxEXPAND);
    frame->SetSizer(sizer);
    const VKeeperSelectionContext context{frame};
    BindSelectionHandlers(WayHandlers(), WayTemplates(), editors, context);
    BindCurveHandlers(editors, context);
    for (const std::wstring& caption : pages)
    {
        const VKeeperObjectPage& page = *editors.FindPage(caption);
        ShowWindowAndChildren(page.window, true);
        editors.objectNotebook->AddPage(page.window, page.caption, true);
    }
    frame->Show();
    WaitForPainted(*frame);
    // Comes last because the load sets off the selection handlers, which fill the grids below.
    editors.Grid(L"Направления")->SetQueries(DIRECTIONS_SELECT, L"", L"", L"");
}

VCurveEditorsFrame::~VCurveEditorsFrame()
{
    // Destroy() merely schedules the deletion of a frame, so the flush is needed to get rid of the
    // grids before the transaction they read in is rolled back. A handle of 0 means that there is
    // no open transaction to end.
    frame->Destroy();
    FlushWindows();
    if (transaction->handle != 0)
        database->Rollback(*transaction);
}

VDBGrid& VCurveEditorsFrame::Grid(const std::wstring& owner, int index) const
{
    // The owner and index must name an existing grid, since the result is dereferenced.
    return *KeeperGrid(editors, {owner.c_str(), index});
}

void VCurveEditorsFrame::ShowPage(const std::wstring& caption)
{
    // The page must be one of those the constructor opened; for others GetPageIndex gives
    // wxNOT_FOUND, which is no valid tab.
    const int tab = editors.objectNotebook->GetPageIndex(editors.FindPage(caption)->window);
    editors.objectNotebook->SetSelection(static_cast<std::size_t>(tab));
    FlushWindows();
}

void VCurveEditorsFrame::Select(VDBGrid& grid, int row)
{
    grid.SetGridCursor(row, 0);
}

bool VCurveEditorsFrame::SelectWay(const std::wstring& direction, const std::wstring& way)
{
    // The direction has to come first, because choosing it refills the list of ways; the codes are
    // therefore read anew on each pass. If the way is not listed, the direction stays chosen
    // although the result is false.
    for (const auto& [caption, code] : {std::pair<const wchar_t*, const std::wstring&>{L"Направления", direction},
                                        std::pair<const wchar_t*, const std::wstring&>{L"Главные пути", way}})
    {
        VDBGrid& grid = *editors.Grid(caption);
        const std::vector<std::wstring> codes = Column(grid, 0);
        const auto found = std::find(codes.begin(), codes.end(), code);
        if (found == codes.end())
            return false;
        Select(grid, static_cast<int>(found - codes.begin()));
    }
    return true;
}

std::vector<std::wstring> VCurveEditorsFrame::Column(const VDBGrid& grid, int column)
{
    // The column number counts the model's columns, hidden ones included: in a period grid 0 and 1
    // are the dates and 2 is the id.
    std::vector<std::wstring> texts;
    const VDBGridModel& model = grid.GetModel();
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
        texts.push_back(model.GetText(row, static_cast<std::size_t>(column)));
    return texts;
}

std::vector<std::wstring> VCurveEditorsFrame::Rows(const VDBGrid& grid)
{
    std::vector<std::wstring> rows;
    const VDBGridModel& model = grid.GetModel();
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
    {
        std::wstring text;
        // A flag is used instead of testing whether the text is empty, so an empty first cell
        // keeps its separator: an empty text followed by 10 gives "|10".
        bool first = true;
        for (std::size_t column = 0; column < model.GetColumnCount(); ++column)
            if (!IsHiddenDBGridColumn(model.GetColumns()[column]))
            {
                text += (first ? L"" : L"|") + model.GetText(row, column);
                first = false;
            }
        rows.push_back(text);
    }
    return rows;
}
