/*
 * Builds the table editors of the main window: a set of pane grids found by caption, a notebook
 * with its object pages, and the query window when there is a connection. Each page comes from a
 * row of a static table whose shape decides how splitters, grids and an inner notebook are nested.
 * The caller's factory makes every grid, and a null from it ends the build with an exception.
 * Pages are created hidden and outside the notebook's tabs, to be found later by caption or menu
 * id.
 */
#include "keeper/tables/tableeditors.h"

#include "baselib/core/exception.h"
#include "keeper/query/querywindow.h"
#include "uilib/dbgrid/dbgrid.h"

#include <wx/aui/auibook.h>
#include <wx/splitter.h>

#include <algorithm>

const wchar_t KEEPER_DIRECTION_TYPE_LOOKUP[] = L"select name from ENU_DIR_TYPE";

namespace {

// How a page is built: see the page table below.
enum class VPageShape
{
    // A splitter: the top grid above the object grid.
    STANDARD,
    // The grid alone.
    SINGLE,
    // A 3D splitter over a second 3D splitter of two grids.
    CURVES,
    // A 3D splitter over a notebook of "Левая нить" and "Правая нить".
    LONG_RAILS,
    // A splitter over a notebook of seven tabs.
    REPAIRS,
};

// One page: the id and caption it is looked up by, and the layout to build.
struct VPageRow
{
    int menuId;
    const wchar_t* caption;
    VPageShape shape;
};

// In the order of the "Вид" menu.
const VPageRow PAGE_ROWS[] = {
    {14, L"Участки дистанций", VPageShape::STANDARD},
    {15, L"Участки ПЧУ", VPageShape::STANDARD},
    {16, L"Участки ПД", VPageShape::STANDARD},
    {17, L"Участки ПДБ", VPageShape::STANDARD},
    {18, L"Участки станций", VPageShape::STANDARD},
    {19, L"Скорости по приказу", VPageShape::STANDARD},
    {20, L"Временные ограничения", VPageShape::STANDARD},
    {29, L"Планируемые скорости", VPageShape::STANDARD},
    {21, L"Ширина колеи в прямых", VPageShape::STANDARD},
    {22, L"Возвышение в прямых", VPageShape::STANDARD},
    {23, L"Категория", VPageShape::STANDARD},
    {24, L"Класс пути", VPageShape::STANDARD},
    {25, L"Нестандартные километры", VPageShape::STANDARD},
    {26, L"Опорные отметки профиля", VPageShape::STANDARD},
    {27, L"Контрольные участки", VPageShape::STANDARD},
    {28, L"Тип шпал", VPageShape::STANDARD},
    {30, L"Переезды", VPageShape::STANDARD},
    {31, L"Тип рельсов", VPageShape::STANDARD},
    {32, L"Тип скреплений", VPageShape::STANDARD},
    {33, L"Бесстыковые пути", VPageShape::LONG_RAILS},
    {34, L"Ремонты", VPageShape::REPAIRS},
    {35, L"Класс линии", VPageShape::SINGLE},
    {36, L"Участки мостов", VPageShape::STANDARD},
    {37, L"Участки туннелей", VPageShape::STANDARD},
    {38, L"Диаметр отверстий в рельсах", VPageShape::STANDARD},
    {39, L"Рихтовочная нить", VPageShape::STANDARD},
    {40, L"Грузонапряженность", VPageShape::STANDARD},
    {41, L"Стрелки", VPageShape::STANDARD},
    {42, L"Глухие пересечения", VPageShape::STANDARD},
    {43, L"Уравнительные приборы", VPageShape::STANDARD},
    {44, L"Изолирующие стыки", VPageShape::STANDARD},
    {45, L"Скорости по приказу (скоростные поезда)", VPageShape::STANDARD},
    {46, L"RFID метки", VPageShape::STANDARD},
    {47, L"Кривые ТОРВ-6", VPageShape::CURVES},
    {48, L"Кривые ОИ", VPageShape::CURVES},
    {49, L"Объекты на профиле", VPageShape::STANDARD},
    {50, L"Земляное полотно", VPageShape::STANDARD},
    {51, L"ГНСС", VPageShape::STANDARD},
    {52, L"Точки излома кривых (план)", VPageShape::SINGLE},
    {53, L"Точки излома кривых (уровень)", VPageShape::SINGLE},
};

// The array's length sets the number of tabs, so a page gains a tab by gaining a caption here.
const wchar_t* const LONG_RAIL_TABS[] = {L"Левая нить", L"Правая нить"};
// Named separately because the builder recognises this tab by its text and gives it two grids
// instead of one.
const wchar_t REPAIR_TRAINS_TAB[] = L"Скоростные поезда";
const wchar_t* const REPAIR_TABS[] = {L"Скорости пассажирские и грузовые", REPAIR_TRAINS_TAB, L"Отступления",
                                      L"Кривые", L"Уровень", L"Проектные отметки профиля",
                                      L"Опорные отметки профиля"};

// In pixels. A minimum above zero also keeps the user from dragging the sash to the edge and so
// closing a pane.
constexpr int SPLITTER_MINIMUM = 100;

wxSplitterWindow* NewSplitter(wxWindow* parent, bool threeD)
{
    // Live update redraws both panes while the sash is being dragged.
    auto* splitter = new wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          (threeD ? wxSP_3D : wxSP_NOBORDER) | wxSP_LIVE_UPDATE);
    splitter->SetMinimumPaneSize(SPLITTER_MINIMUM);
    // The sash stays in the middle as the page is resized.
    splitter->SetSashGravity(0.5);
    return splitter;
}

// Makes the grids of the pages and keeps them in the page's list.
class VPageBuilder
{
public:
    // Both arguments are kept by reference, so the page and the factory must outlive the builder;
    // it is used as a temporary within one statement.
    VPageBuilder(VKeeperObjectPage& page, const std::function<VDBGrid*(wxWindow*)>& makeGrid)
        : page(page), makeGrid(makeGrid)
    {
    }

    // Every grid of a page is made here, so page.grids lists them in order of creation, the top
    // grid first. Changing the order of calls in Build or Inner changes that list.
    VDBGrid* Grid(wxWindow* parent)
    {
        VDBGrid* grid = makeGrid(parent);
        if (grid == nullptr)
            throw VSimpleException(L"Не удалось создать таблицу", page.caption, V_SOURCE);
        page.grids.push_back(grid);
        return grid;
    }

    // Sets page.window to the outermost window and page.top to the first grid. The number of grids
    // depends on the shape: 1 for SINGLE, 2 for STANDARD, 3 for CURVES and LONG_RAILS, and 9 for
    // REPAIRS (the top one, six plain tabs and two on the trains tab).
    void Build(wxWindow* notebook, VPageShape shape)
    {
        if (shape == VPageShape::SINGLE)
        {
            // Without a splitter the grid is itself the page's window.
            page.top = Grid(notebook);
            page.window = page.top;
            return;
        }
        const bool threeD = shape == VPageShape::CURVES || shape == VPageShape::LONG_RAILS;
        wxSplitterWindow* splitter = NewSplitter(notebook, threeD);
        page.window = splitter;
        page.top = Grid(splitter);
        wxWindow* bottom = nullptr;
        switch (shape)
        {
        case VPageShape::STANDARD:
            bottom = Grid(splitter);
            break;
        case VPageShape::CURVES:
        {
            wxSplitterWindow* lower = NewSplitter(splitter, true);
            VDBGrid* curves = Grid(lower);
            // The upper grid is made in its own statement because C++ does not fix the order in
            // which arguments are evaluated; this way it always precedes the lower one in
            // page.grids.
            lower->SplitHorizontally(curves, Grid(lower));
            bottom = lower;
            break;
        }
        case VPageShape::LONG_RAILS:
            bottom = Inner(splitter, LONG_RAIL_TABS);
            break;
        case VPageShape::REPAIRS:
            bottom = Inner(splitter, REPAIR_TABS);
            break;
        // Not reached, as SINGLE has returned above; the case keeps the switch complete over the
        // shapes.
        case VPageShape::SINGLE:
            break;
        }
        // Split last, when both panes exist as children of the splitter.
        splitter->SplitHorizontally(page.top, bottom);
    }

private:
    // N is deduced from the caption array, so the loop covers arrays of different lengths without
    // a separate count.
    template <std::size_t N>
    wxAuiNotebook* Inner(wxWindow* parent, const wchar_t* const (&tabs)[N])
    {
        page.inner = new wxAuiNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, KeeperInnerNotebookStyle());
        for (const wchar_t* tab : tabs)
        {
            wxWindow* window = nullptr;
            // Converting to std::wstring compares the characters; two plain pointers would compare
            // addresses.
            if (std::wstring(tab) == REPAIR_TRAINS_TAB)
            {
                wxSplitterWindow* trains = NewSplitter(page.inner, false);
                VDBGrid* types = Grid(trains);
                // The two grids of this tab stand side by side, the first one on the left.
                trains->SplitVertically(types, Grid(trains));
                window = trains;
            }
            else
                window = Grid(page.inner);
            // false adds the tab without selecting it.
            page.inner->AddPage(window, tab, false);
        }
        return page.inner;
    }

    VKeeperObjectPage& page;
    const std::function<VDBGrid*(wxWindow*)>& makeGrid;
};

} // namespace

long KeeperObjectNotebookStyle()
{
    // Only the object notebook gets a close button on its active tab; the tabs inside a page can't
    // be closed that way.
    return KeeperInnerNotebookStyle() | wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
}

long KeeperInnerNotebookStyle()
{
    return wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
           wxAUI_NB_WINDOWLIST_BUTTON;
}

// The captions double as the keys of paneGrids, so each must be unique: emplace would keep the
// first grid and ignore a second one under the same caption.
const std::vector<std::wstring>& KeeperPaneGridCaptions()
{
    static const std::vector<std::wstring> captions = {
        L"Дороги", L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Направления", L"Главные пути", L"Станции", L"Парки",
        L"Объекты ст. путей", L"Станционные пути", L"Нестандартные пикеты", L"Привязки объектов ст. путей",
        L"Функции привязки"};
    return captions;
}

// An unknown caption throws here, while FindPage answers it with null.
VDBGrid* VKeeperTableEditors::Grid(const std::wstring& caption) const
{
    const auto found = paneGrids.find(caption);
    if (found == paneGrids.end())
        throw VSimpleException(L"Нет таблицы:", caption, V_SOURCE);
    return found->second;
}

// Compares the whole caption, case included. The pointer leads into the pages vector, so it lasts
// only as long as that vector is neither changed nor destroyed.
const VKeeperObjectPage* VKeeperTableEditors::FindPage(const std::wstring& caption) const
{
    const auto found =
        std::find_if(pages.begin(), pages.end(), [&](const VKeeperObjectPage& page) { return page.caption == caption; });
    return found == pages.end() ? nullptr : &*found;
}

// Searches because ids are not positions: 29 stands between 20 and 21 in the page table.
const VKeeperObjectPage* VKeeperTableEditors::FindPage(int menuId) const
{
    const auto found =
        std::find_if(pages.begin(), pages.end(), [&](const VKeeperObjectPage& page) { return page.menuId == menuId; });
    return found == pages.end() ? nullptr : &*found;
}

// All windows are created under parent or one of its descendants, and wxWidgets destroys child
// windows with their parent; the returned structure holds plain pointers to them.
VKeeperTableEditors CreateKeeperTableEditors(wxWindow* parent, const std::function<VDBGrid*(wxWindow* parent)>& makeGrid,
                                             VKeeperConnection* connection)
{
    VKeeperTableEditors editors;
    for (const std::wstring& caption : KeeperPaneGridCaptions())
    {
        VDBGrid* grid = makeGrid(parent);
        if (grid == nullptr)
            throw VSimpleException(L"Не удалось создать таблицу", caption, V_SOURCE);
        editors.paneGrids.emplace(caption, grid);
    }
    // Must follow the loop, which creates the grid. Renaming this caption in
    // KeeperPaneGridCaptions alone would make the lookup throw.
    editors.Grid(L"Направления")->SetChoiceQuery(2, KEEPER_DIRECTION_TYPE_LOOKUP);

    editors.objectNotebook =
        new wxAuiNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, KeeperObjectNotebookStyle());
    // Room for all rows up front, so emplace_back never has to move pages already built.
    editors.pages.reserve(std::size(PAGE_ROWS));
    for (const VPageRow& row : PAGE_ROWS)
    {
        VKeeperObjectPage& page = editors.pages.emplace_back();
        page.caption = row.caption;
        page.menuId = row.menuId;
        // The notebook serves only as the parent window here; no tab is added for the page.
        VPageBuilder(page, makeGrid).Build(editors.objectNotebook, row.shape);
        // Outside the notebook until the layout opens it.
        page.window->Hide();
    }
    // The query window needs a live connection, so without one it is not created.
    if (connection != nullptr)
        editors.queryWindow = new VQueryWindow(*connection, parent);
    return editors;
}
