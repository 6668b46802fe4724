#pragma once

// The editor windows of the database editor's main frame: every grid of the tables, the splitters
// and notebooks that hold them and the notebook of the main-way object pages. They are made once,
// live as long as the frame, and are placed, shown and hidden by the layout (keeper/layout/).

#include <functional>
#include <map>
#include <string>
#include <vector>

class VDBGrid;
class VKeeperConnection;
class VQueryWindow;
class wxAuiNotebook;
class wxWindow;

// The style of the main-way object notebook; the inner notebooks of the pages have it without
// the close button.
long KeeperObjectNotebookStyle();
long KeeperInnerNotebookStyle();

// One page of the main-way object notebook and the windows it is made of.
struct VKeeperObjectPage
{
    std::wstring caption;
    // The item of the "Вид" menu that opens and closes the page.
    int menuId = 0;
    // What the notebook holds as the tab: a splitter, or the grid itself on a one-grid page.
    wxWindow* window = nullptr;
    // The periods, projects or variants (the only grid of a one-grid page).
    VDBGrid* top = nullptr;
    // The notebook under the top grid of "Бесстыковые пути" and "Ремонты", else null.
    wxAuiNotebook* inner = nullptr;
    // Every grid of the page in the order made: the top one first, then from top to bottom and
    // left to right, the inner tabs in their order ("Кривые ТОРВ-6": periods, curves, elements;
    // "Ремонты": projects, then the tabs, with train types before their speeds).
    std::vector<VDBGrid*> grids;
};

struct VKeeperTableEditors
{
    // The grids shown as panes, by pane caption ("Дороги", "НОД", …, "Функции привязки").
    std::map<std::wstring, VDBGrid*> paneGrids;
    // The notebook of the pane "Объекты главных путей".
    wxAuiNotebook* objectNotebook = nullptr;
    // The forty pages in the order of the "Вид" menu, which is the order pages are opened in.
    std::vector<VKeeperObjectPage> pages;
    // "Произвольный запрос", hidden until its command shows it; null when made without a connection.
    VQueryWindow* queryWindow = nullptr;

    // The pane's grid; VSimpleException "Нет таблицы:" with the caption when none has it.
    VDBGrid* Grid(const std::wstring& caption) const;
    // The page of the caption or of the menu item; null when none has it.
    const VKeeperObjectPage* FindPage(const std::wstring& caption) const;
    const VKeeperObjectPage* FindPage(int menuId) const;
};

// The pane captions of the grids, in the order the panes are added.
const std::vector<std::wstring>& KeeperPaneGridCaptions();
// The lookup of the direction type (column 2 of "Направления").
extern const wchar_t KEEPER_DIRECTION_TYPE_LOOKUP[];

// Makes every editor window as a child of the parent (the frame); every grid through makeGrid, so
// that it works on the frame's connection. The pages are made hidden and outside the notebook.
// With the frame's connection, the one query window over it is made too, hidden.
VKeeperTableEditors CreateKeeperTableEditors(wxWindow* parent, const std::function<VDBGrid*(wxWindow* parent)>& makeGrid,
                                             VKeeperConnection* connection = nullptr);
