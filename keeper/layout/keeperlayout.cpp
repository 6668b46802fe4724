/*
 * Registers a fixed table of panes with the wxAUI manager and switches between two arrangements of
 * them, each kept as a perspective text. The constructor adds the panes and fills the default
 * lists; Restore then loads the stored texts and goes through SelectPerspective, which remembers
 * the layout being left before it loads the next. The index of the current perspective decides
 * which text is live in the manager and which is only in the remembered array, and Save relies on
 * that split. Notebook pages move in and out as tabs through OpenPage and ClosePage, while their
 * windows live on. FitDefaultPanes has an effect only while the defaults are showing.
 */
#include "keeper/layout/keeperlayout.h"

#include "keeper/layout/statustexts.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/http/peersettingsload.h"

#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <regex>
#include <string>

// AddPanes compares against these two names to find the windows that are not grids, so they have
// to match their rows in PANE_ROWS.
const wchar_t KEEPER_OBJECTS_PANE[] = L"Объекты главных путей";
const wchar_t KEEPER_LOG_PANE[] = L"Журнал";
const wchar_t KEEPER_CROSSINGS_PAGE[] = L"Глухие пересечения";
const wchar_t KEEPER_MAIN_WAYS_KEY[] = L"MainWaysPerspective_3_1_7";
const wchar_t KEEPER_STATION_WAYS_KEY[] = L"StWaysPerspective_3_2_0";
const wchar_t KEEPER_PERSPECTIVE_KEY[] = L"CurPerspective";
const wchar_t KEEPER_NOTEBOOK_KEY[] = L"Notebook";

namespace {

enum class VPaneDock
{
    TOP,
    LEFT,
    CENTRE,
    BOTTOM,
};

// Which layouts show a pane by default.
enum VPaneLayouts
{
    // Bit masks for VPaneRow::layouts, not the perspective numbers: MAIN_WAYS is 1 here while
    // KEEPER_MAIN_WAYS is 0 and indexes arrays.
    MAIN_WAYS = 1,
    STATION_WAYS = 2,
    BOTH = MAIN_WAYS | STATION_WAYS,
};

struct VPaneRow
{
    // Serves as pane name, caption and the key for editors.Grid. It is also written into saved
    // perspective texts, so a renamed pane is no longer found by texts stored earlier.
    const wchar_t* name;
    VPaneDock dock;
    // Order within the dock. Numbers repeat between the layouts: "Дистанции" and "Станции" both
    // have 2 at the top, as by default they are not shown together.
    int position;
    int layouts;
};

// In the order the panes are added, which is also the order of the default pane lists.
const VPaneRow PANE_ROWS[] = {
    {L"Дороги", VPaneDock::TOP, 0, BOTH},
    {L"НОД", VPaneDock::TOP, 1, BOTH},
    {L"Дистанции", VPaneDock::TOP, 2, MAIN_WAYS},
    {L"ПЧУ", VPaneDock::TOP, 3, MAIN_WAYS},
    {L"ПД", VPaneDock::TOP, 4, MAIN_WAYS},
    {L"ПДБ", VPaneDock::TOP, 5, MAIN_WAYS},
    {L"Направления", VPaneDock::LEFT, 0, MAIN_WAYS},
    {L"Главные пути", VPaneDock::LEFT, 1, MAIN_WAYS},
    {KEEPER_OBJECTS_PANE, VPaneDock::CENTRE, 0, MAIN_WAYS},
    {L"Станции", VPaneDock::TOP, 2, STATION_WAYS},
    {L"Парки", VPaneDock::TOP, 3, STATION_WAYS},
    {L"Объекты ст. путей", VPaneDock::TOP, 4, STATION_WAYS},
    {L"Станционные пути", VPaneDock::LEFT, 0, STATION_WAYS},
    {L"Нестандартные пикеты", VPaneDock::LEFT, 1, STATION_WAYS},
    {L"Привязки объектов ст. путей", VPaneDock::CENTRE, 0, STATION_WAYS},
    {L"Функции привязки", VPaneDock::CENTRE, 1, STATION_WAYS},
    {KEEPER_LOG_PANE, VPaneDock::BOTTOM, 0, BOTH},
};

// Serves both as the best width of a top pane and, in FitDefaultPanes, as the share of a grid that
// has no columns yet.
constexpr int TOP_PANE_WIDTH = 200;

wxAuiPaneInfo MakePaneInfo(const VPaneRow& row)
{
    wxAuiPaneInfo info;
    // The user can drag a pane to another dock but can neither float nor close it; hiding is left
    // to the code.
    info.Name(row.name).Caption(row.name).CaptionVisible(true).Floatable(false).Dockable(true).Movable(true)
        .CloseButton(false).Position(row.position).MinSize(wxSize(100, 80));
    switch (row.dock)
    {
    case VPaneDock::TOP:
        info.Top().BestSize(TOP_PANE_WIDTH, 160);
        break;
    case VPaneDock::LEFT:
        info.Left().BestSize(300, 200);
        break;
    case VPaneDock::CENTRE:
        info.Centre();
        break;
    case VPaneDock::BOTTOM:
        info.Bottom().BestSize(400, 120);
        break;
    }
    return info;
}

// What a grid needs to show its shown columns whole: their widths, its row labels, a scroll bar.
int ShownColumnsWidth(const wxGrid& grid)
{
    int width = 0;
    for (int column = 0; column < grid.GetNumberCols(); ++column)
        if (grid.IsColShown(column))
            width += grid.GetColSize(column);
    // Zero is a signal that no column is shown yet, and callers test for it, so the extras are
    // added only to a real width. Columns of 80 and 120 with row labels of 40 and a scroll bar of
    // 17 give 200 + 40 + 17 + 4 = 261.
    return width == 0 ? 0 : width + grid.GetRowLabelSize() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + 4;
}

bool IsKnownPerspective(int number)
{
    // Guards the two-element arrays; KEEPER_NO_PERSPECTIVE is -1 and must not reach them as an
    // index.
    return number == KEEPER_MAIN_WAYS || number == KEEPER_STATION_WAYS;
}

} // namespace

void ShowWindowAndChildren(wxWindow* window, bool show)
{
    if (window == nullptr)
        return;
    window->Show(show);
    // The parts of a grid are shown and hidden by the grid itself.
    if (dynamic_cast<wxGrid*>(window) != nullptr)
        return;
    if (auto* notebook = dynamic_cast<wxAuiNotebook*>(window))
    {
        // With no page selected this is -1, which equals no page index, so showing then reveals no
        // page. The return below keeps the notebook's other children, such as its tab strip, out
        // of the recursion.
        const int selected = notebook->GetSelection();
        for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
            if (!show || static_cast<int>(page) == selected)
                ShowWindowAndChildren(notebook->GetPage(page), show);
        return;
    }
    for (wxWindow* child : window->GetChildren())
        ShowWindowAndChildren(child, show);
}

std::wstring MakeKeeperPageList(const std::vector<std::wstring>& captions)
{
    // Captions A and B give 'A';'B'; and no captions give an empty text, which RestorePages takes
    // as closing every page.
    std::wstring list;
    for (const std::wstring& caption : captions)
        list += L"'" + caption + L"';";
    return list;
}

VKeeperLayout::VKeeperLayout(wxFrame& frame, wxAuiManager& panes, const VKeeperTableEditors& editors, wxWindow* log)
    : frame(frame), panes(panes), editors(editors), log(log)
{
    AddPanes();
    // The binding holds this pointer, so the layout must stay alive at its address while the
    // notebook can still send the event.
    editors.objectNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &VKeeperLayout::OnPageClose, this);
}

void VKeeperLayout::AddPanes()
{
    for (const VPaneRow& row : PANE_ROWS)
    {
        // Held as a std::wstring so that the comparisons below compare text and not array
        // addresses.
        const std::wstring name = row.name;
        // Every row other than these two must name a grid that the editors know.
        wxWindow* window = name == KEEPER_OBJECTS_PANE ? editors.objectNotebook
                           : name == KEEPER_LOG_PANE   ? log
                                                       : editors.Grid(name);
        panes.AddPane(window, MakePaneInfo(row));
        // A row marked BOTH enters both lists; with the present table each list gets ten names.
        if (row.layouts & MAIN_WAYS)
            defaultPanes[KEEPER_MAIN_WAYS].push_back(name);
        if (row.layouts & STATION_WAYS)
            defaultPanes[KEEPER_STATION_WAYS].push_back(name);
    }
}

const std::vector<std::wstring>& VKeeperLayout::GetDefaultPanes(int number) const
{
    // Any number other than 0 and 1 is answered with the main-ways list.
    return defaultPanes[IsKnownPerspective(number) ? number : KEEPER_MAIN_WAYS];
}

// Only sets flags in the pane infos; the screen changes when the manager's Update runs, which is
// left to the caller.
void VKeeperLayout::ShowDefaultPanes(const std::vector<std::wstring>& names)
{
    wxAuiPaneInfoArray& all = panes.GetAllPanes();
    for (std::size_t pane = 0; pane < all.GetCount(); ++pane)
        all.Item(pane).Hide();
    for (const std::wstring& name : names)
        panes.GetPane(name).Show();
}

const std::wstring& VKeeperLayout::GetRememberedText(int number) const
{
    return remembered[IsKnownPerspective(number) ? number : KEEPER_MAIN_WAYS];
}

std::wstring VKeeperLayout::PresentText() const
{
    return panes.SavePerspective().ToStdWstring();
}

// The number indexes the arrays unchecked, so the caller has to pass 0 or 1. An empty remembered
// text, as before the first save, ends in the default panes.
void VKeeperLayout::LoadPerspective(int number)
{
    // A text that loads but shows none of the panes (another program's, or of panes renamed since)
    // is as useless as one that does not load.
    bool loaded = panes.LoadPerspective(remembered[number], true);
    if (loaded)
    {
        // One shown pane is enough for the text to count as usable.
        const wxAuiPaneInfoArray& all = panes.GetAllPanes();
        loaded = false;
        for (std::size_t pane = 0; pane < all.GetCount(); ++pane)
            loaded = loaded || all.Item(pane).IsShown();
    }
    if (!loaded)
        ShowDefaultPanes(defaultPanes[number]);
    // Tells FitDefaultPanes whether it may resize: a layout that came from a remembered text keeps
    // its sizes.
    defaultsShown = !loaded;
}

void VKeeperLayout::FitDefaultPanes()
{
    if (!defaultsShown)
        return;
    int leftWidth = 0;
    for (const VPaneRow& row : PANE_ROWS)
    {
        // Centre and bottom are left out, which also keeps the notebook and the log, the two panes
        // without a grid, away from the Grid lookup below.
        if (row.dock != VPaneDock::TOP && row.dock != VPaneDock::LEFT)
            continue;
        wxAuiPaneInfo& pane = panes.GetPane(row.name);
        const int width = ShownColumnsWidth(*editors.Grid(row.name));
        // Every pane of the top row gets its share, also those of the other layout, which then
        // share the row with them: a grid not filled yet takes the width of a pane's best size.
        if (row.dock == VPaneDock::TOP)
            pane.dock_proportion = width == 0 ? TOP_PANE_WIDTH : width;
        else if (pane.IsShown())
            leftWidth = std::max(leftWidth, width);
    }
    // The left dock keeps the width it was first laid out at: the layout's text sets it anew.
    std::wstring text = PresentText();
    // In the manager's text 4 is wxAUI_DOCK_LEFT, followed by layer 0 and row 0. The text was
    // taken after the loop, so it already carries the new proportions, and loading it applies both
    // at once.
    const std::wregex leftDock(L"dock_size\\(4,0,0\\)=[0-9]+");
    // While the left grids have no columns the width is 0 and the dock keeps its size. In a frame
    // 1000 wide the limit is 400: a need of 520 becomes 400, a need of 350 stays.
    if (leftWidth > 0)
        text = std::regex_replace(
            text, leftDock,
            L"dock_size(4,0,0)=" + std::to_wstring(std::min(leftWidth, frame.GetClientSize().x * 2 / 5)));
    panes.LoadPerspective(text, true);
}

int VKeeperLayout::GetTopRowWidth() const
{
    // With a border of 1, a sash of 4 and two grids needing 300 and 200, the result is 302 + 202 +
    // 4 = 508.
    wxAuiDockArt* art = panes.GetArtProvider();
    const int border = art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    const int sash = art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    int width = 0;
    int shown = 0;
    for (const VPaneRow& row : PANE_ROWS)
        if (row.dock == VPaneDock::TOP && panes.GetPane(row.name).IsShown())
        {
            const int columns = ShownColumnsWidth(*editors.Grid(row.name));
            // One shown grid without columns makes the whole sum meaningless, so the answer is 0
            // and not a partial width.
            if (columns == 0)
                return 0;
            width += columns + 2 * border;
            ++shown;
        }
    return shown == 0 ? 0 : width + (shown - 1) * sash;
}

void VKeeperLayout::SelectPerspective(int number)
{
    if (number == perspective)
        return;
    // Must come before LoadPerspective, which overwrites the arrangement in the manager. Before
    // the first selection the perspective is -1 and nothing is stored, so texts just read from the
    // settings survive.
    if (IsKnownPerspective(perspective))
        remembered[perspective] = PresentText();
    // For an unknown number the current perspective stays as it is, along with the panes.
    if (IsKnownPerspective(number))
    {
        LoadPerspective(number);
        perspective = number;
        // The item is looked up first because wxMenuBar::Enable asserts on an id the bar does not
        // have.
        if (wxMenuBar* bar = frame.GetMenuBar(); bar != nullptr && bar->FindItem(KEEPER_OBJECTS_MENU_ID) != nullptr)
            bar->Enable(KEEPER_OBJECTS_MENU_ID, number == KEEPER_MAIN_WAYS);
        panes.Update();
        if (number == KEEPER_MAIN_WAYS)
        {
            VDBGrid* roads = editors.Grid(L"Дороги");
            roads->SetFocus();
            roads->Refresh();
        }
    }
    UpdateWayHeader();
}

void VKeeperLayout::Restore(const wxConfigBase& settings)
{
    // A missing key reads as empty text, which later leads to the default panes.
    remembered[KEEPER_MAIN_WAYS] = settings.Read(KEEPER_MAIN_WAYS_KEY, wxString()).ToStdWstring();
    remembered[KEEPER_STATION_WAYS] = settings.Read(KEEPER_STATION_WAYS_KEY, wxString()).ToStdWstring();
    const std::wstring stored = settings.Read(KEEPER_PERSPECTIVE_KEY, L"0").ToStdWstring();
    int number = KEEPER_MAIN_WAYS;
    if (stored == L"1")
        number = KEEPER_STATION_WAYS;
    else if (stored != L"0")
        LogBadSettingsValue(KEEPER_PERSPECTIVE_KEY, stored);
    // Needed twice over: SelectPerspective would otherwise return early when the stored number
    // equals the current one, and would overwrite a text just read with the layout on screen.
    perspective = KEEPER_NO_PERSPECTIVE;
    SelectPerspective(number);
    RestorePages(settings.Read(KEEPER_NOTEBOOK_KEY, wxString()).ToStdWstring());
    panes.Update();
    editors.Grid(L"Дороги")->SetFocus();
}

void VKeeperLayout::Save(wxConfigBase& settings) const
{
    // The remembered entry of the shown layout is refreshed only on leaving it, so its text is
    // taken from the manager here. Before any selection the three layout keys are left untouched,
    // while the page list is still written.
    if (IsKnownPerspective(perspective))
    {
        const std::wstring present = PresentText();
        const bool main = perspective == KEEPER_MAIN_WAYS;
        settings.Write(KEEPER_MAIN_WAYS_KEY, wxString(main ? present : remembered[KEEPER_MAIN_WAYS]));
        settings.Write(KEEPER_STATION_WAYS_KEY, wxString(main ? remembered[KEEPER_STATION_WAYS] : present));
        settings.Write(KEEPER_PERSPECTIVE_KEY, wxString(main ? L"0" : L"1"));
    }
    settings.Write(KEEPER_NOTEBOOK_KEY, wxString(GetPageList()));
}

bool VKeeperLayout::IsPageOpen(const VKeeperObjectPage& page) const
{
    return editors.objectNotebook->GetPageIndex(page.window) != wxNOT_FOUND;
}

bool VKeeperLayout::IsPageOpen(int menuId) const
{
    const VKeeperObjectPage* page = editors.FindPage(menuId);
    return page != nullptr && IsPageOpen(*page);
}

// The page must not be a tab already; both callers check that with IsPageOpen.
void VKeeperLayout::OpenPage(const VKeeperObjectPage& page)
{
    ShowWindowAndChildren(page.window, true);
    editors.objectNotebook->AddPage(page.window, page.caption, false);
}

void VKeeperLayout::ClosePage(const VKeeperObjectPage& page)
{
    // Also called for pages that were never tabs, so that their windows are hidden too.
    // RemovePage, unlike DeletePage, leaves the window alive for the next OpenPage.
    ShowWindowAndChildren(page.window, false);
    const int tab = editors.objectNotebook->GetPageIndex(page.window);
    if (tab != wxNOT_FOUND)
        editors.objectNotebook->RemovePage(static_cast<std::size_t>(tab));
}

void VKeeperLayout::RestorePages(const std::wstring& list)
{
    for (const VKeeperObjectPage& page : editors.pages)
    {
        // The quotes make the search match whole captions: a page "Мосты" is not found in a list
        // holding only 'Мосты и трубы'. A named page that is already open keeps its tab and
        // position.
        const bool named = list.find(L"'" + page.caption + L"'") != std::wstring::npos;
        const bool open = IsPageOpen(page);
        if (named && !open)
            OpenPage(page);
        else if (!named)
            ClosePage(page);
    }
}

std::wstring VKeeperLayout::GetPageList() const
{
    // Built from the tab texts, so a tab must keep its page's caption for RestorePages to
    // recognise it later.
    std::vector<std::wstring> captions;
    const wxAuiNotebook& notebook = *editors.objectNotebook;
    for (std::size_t tab = 0; tab < notebook.GetPageCount(); ++tab)
        captions.push_back(notebook.GetPageText(tab).ToStdWstring());
    return MakeKeeperPageList(captions);
}

void VKeeperLayout::TogglePage(int menuId)
{
    const VKeeperObjectPage* page = editors.FindPage(menuId);
    if (page == nullptr)
        return;
    // The object pane is brought up even when the toggle closes the page.
    panes.GetPane(KEEPER_OBJECTS_PANE).Show();
    if (IsPageOpen(*page))
        ClosePage(*page);
    else
        OpenPage(*page);
    panes.Update();
}

void VKeeperLayout::ShowAllPages()
{
    // The page left out of the list is closed by RestorePages if it was open.
    std::vector<std::wstring> captions;
    for (const VKeeperObjectPage& page : editors.pages)
        if (page.caption != KEEPER_CROSSINGS_PAGE)
            captions.push_back(page.caption);
    panes.GetPane(KEEPER_OBJECTS_PANE).Show();
    RestorePages(MakeKeeperPageList(captions));
    panes.Update();
}

void VKeeperLayout::RemoveAllPages()
{
    panes.GetPane(KEEPER_OBJECTS_PANE).Show();
    // An empty list names no page, so each page of the table is closed.
    RestorePages(std::wstring());
    panes.Update();
}

void VKeeperLayout::ClosePage(int tab)
{
    wxAuiNotebook& notebook = *editors.objectNotebook;
    if (tab < 0 || static_cast<std::size_t>(tab) >= notebook.GetPageCount())
        return;
    wxWindow* window = notebook.GetPage(static_cast<std::size_t>(tab));
    // Tabs are in the order of opening, not of the table, so the page is found by its window. A
    // window that is not in the table is left in place.
    const auto page = std::find_if(editors.pages.begin(), editors.pages.end(),
                                   [&](const VKeeperObjectPage& candidate) { return candidate.window == window; });
    if (page != editors.pages.end())
        ClosePage(*page);
}

void VKeeperLayout::OnPageClose(wxAuiNotebookEvent& event)
{
    // The notebook would destroy the page: it is only taken out, once the tab's click is over.
    event.Veto();
    const int tab = event.GetSelection();
    if (tab < 0 || static_cast<std::size_t>(tab) >= editors.objectNotebook->GetPageCount())
        return;
    // The window is remembered and not the tab number, since tabs may move or vanish before the
    // delayed call runs; that is also why the index is looked up again there. Queuing the call on
    // the notebook drops it if the notebook is destroyed first.
    wxWindow* window = editors.objectNotebook->GetPage(static_cast<std::size_t>(tab));
    editors.objectNotebook->CallAfter([this, window] {
        const int tab = editors.objectNotebook->GetPageIndex(window);
        if (tab != wxNOT_FOUND)
            ClosePage(tab);
    });
}

bool VKeeperLayout::IsPaneShown(const std::wstring& name) const
{
    const wxAuiPaneInfo& info = panes.GetPane(name);
    // For an unknown name the manager returns an info that is not IsOk, which reads as not shown.
    return info.IsOk() && info.IsShown();
}

void VKeeperLayout::ToggleLog()
{
    wxAuiPaneInfo& info = panes.GetPane(KEEPER_LOG_PANE);
    info.Show(!info.IsShown());
    panes.Update();
}

void VKeeperLayout::UpdateWayHeader()
{
    wxStatusBar* bar = frame.GetStatusBar();
    if (bar == nullptr)
        return;
    // The directions grid must already have its database here, as the pointer is dereferenced for
    // the version text.
    VDBGrid& directions = *editors.Grid(L"Направления");
    bar->SetStatusText(MakeVektonStatusText(*directions.GetDatabase()), 0);
    // A bar with a single field gets the version text alone.
    if (bar->GetFieldsCount() < 2)
        return;
    if (perspective == KEEPER_STATION_WAYS)
        bar->SetStatusText(wxString(), 1);
    else if (perspective == KEEPER_MAIN_WAYS)
        bar->SetStatusText(MakeWayHeaderText(directions, *editors.Grid(L"Главные пути")), 1);
}
