#pragma once

// A frame laid out as the database editor lays out its main frame: a menu bar holding the submenu
// of the object pages, a status bar of two fields, the pane manager, the editor windows on a
// private copy of the fixture database and the layout over them. The root grids have the
// editor's templates; "Главные пути" lists the ways of the fixture direction.

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/layout/keeperlayout.h"
#include "keeper/tables/tableeditors.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

inline const wchar_t ROADS_SELECT[] = L"select code as \"Код\", name as \"Название\" from ADM_ROAD order by code;";
inline const wchar_t DIRECTIONS_SELECT[] =
    L"select d.code as \"Код\", d.name as \"Название\", e.name as \"Тип\" from ADM_DIRECTION d inner join "
    L"ENU_DIR_TYPE e on e.id = d.enu_dir_type_id order by d.code";
inline const wchar_t FIXTURE_WAYS_SELECT[] =
    L"select code as \"Код\" from ADM_WAY where ADM_DIRECTION_ID=(select id from ADM_DIRECTION where "
    L"code='90001') order by code";

class VLayoutTestFrame
{
public:
    explicit VLayoutTestFrame(std::shared_ptr<VIBDatabase> connection, const wxSize& size = wxSize(900, 640))
        : database(std::move(connection))
    {
        frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД", wxDefaultPosition, size);
        auto* view = new wxMenu;
        auto* objects = new wxMenu;
        objects->Append(12, L"Показать все");
        view->Append(KEEPER_OBJECTS_MENU_ID, L"Объекты главных путей", objects);
        auto* bar = new wxMenuBar;
        bar->Append(view, L"Вид");
        frame->SetMenuBar(bar);
        frame->CreateStatusBar(2);
        panes.SetManagedWindow(frame);
        log = new wxPanel(frame, wxID_ANY);
        editors = CreateKeeperTableEditors(frame, [this](wxWindow* parent) {
            auto* grid = new VDBGrid(database, transaction, parent);
            grids.push_back(grid);
            return grid;
        });
        editors.Grid(L"Дороги")->SetQueries(ROADS_SELECT, L"", L"", L"");
        editors.Grid(L"Направления")->SetQueries(DIRECTIONS_SELECT, L"", L"", L"");
        editors.Grid(L"Главные пути")->SetQueries(FIXTURE_WAYS_SELECT, L"", L"", L"");
        layout = std::make_unique<VKeeperLayout>(*frame, panes, editors, log);
    }
    ~VLayoutTestFrame()
    {
        layout.reset();
        panes.UnInit();
        frame->Destroy();
        FlushWindows();
    }
    VLayoutTestFrame(const VLayoutTestFrame&) = delete;
    VLayoutTestFrame& operator=(const VLayoutTestFrame&) = delete;

    // The names of the panes shown, in the order they were added.
    std::vector<std::wstring> ShownPanes()
    {
        std::vector<std::wstring> names;
        wxAuiPaneInfoArray& all = panes.GetAllPanes();
        for (std::size_t pane = 0; pane < all.GetCount(); ++pane)
            if (all.Item(pane).IsShown())
                names.push_back(all.Item(pane).name.ToStdWstring());
        return names;
    }
    // The tab texts in their order.
    std::vector<std::wstring> Tabs() const
    {
        std::vector<std::wstring> tabs;
        for (std::size_t tab = 0; tab < editors.objectNotebook->GetPageCount(); ++tab)
            tabs.push_back(editors.objectNotebook->GetPageText(tab).ToStdWstring());
        return tabs;
    }
    const VKeeperObjectPage& Page(const std::wstring& caption) const { return *editors.FindPage(caption); }
    bool IsSubmenuEnabled() const { return frame->GetMenuBar()->IsEnabled(KEEPER_OBJECTS_MENU_ID); }
    std::wstring Status(int field) const { return frame->GetStatusBar()->GetStatusText(field).ToStdWstring(); }

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    wxFrame* frame = nullptr;
    wxAuiManager panes;
    wxWindow* log = nullptr;
    std::vector<VDBGrid*> grids;
    VKeeperTableEditors editors;
    std::unique_ptr<VKeeperLayout> layout;
};
