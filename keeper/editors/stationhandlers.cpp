/*
 * Ties the station grids into a chain, so that a row selected in a parent grid fills the child
 * grids under it. The chain is a static table: each parent entry names its grid, the grids above
 * it, the key it passes down and the children with settings for their columns. BindStationHandlers
 * joins this table with the SQL templates of the same grids and hands both to the common binding
 * code.
 */
#include "keeper/editors/stationhandlers.h"

#include "keeper/editors/stationtemplates.h"

#include "uilib/dbgrid/dbgrid.h"

namespace
{

// From the parks on, these names also head the entries of StationGridTemplates, so a caption
// changed here has to be changed there too.
const wchar_t ROADS[] = L"Дороги";
const wchar_t NODS[] = L"НОД";
const wchar_t STATIONS[] = L"Станции";
const wchar_t PARKS[] = L"Парки";
const wchar_t WAYS[] = L"Станционные пути";
const wchar_t OBJECTS[] = L"Объекты ст. путей";
const wchar_t BINDINGS[] = L"Привязки объектов ст. путей";
const wchar_t PICKETS[] = L"Нестандартные пикеты";
const wchar_t FUNCTIONS[] = L"Функции привязки";

// The one key each parent passes down: the id of its selected row, which the children's statements
// read as '$KEY_#0'.
const VKeeperKey SELECTED_ID = {VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN};

// The bindings show the objects' labels: a changed object is seen in them at once.
VKeeperVerdict ReloadBindings(const VKeeperSelection& selection)
{
    KeeperGrid(selection.editors, {BINDINGS, 0})->Refresh();
    return VKeeperVerdict::LEAVE;
}

} // namespace

const std::vector<VKeeperSelectionHandler>& StationSelectionHandlers()
{
    static const std::vector<VKeeperSelectionHandler> handlers = {
        {{STATIONS, 0}, true, {{NODS, 0}, {ROADS, 0}}, {SELECTED_ID}, {}, {{{PARKS, 0}, {{0, 100}, {1, 140}}}}},
        {{PARKS, 0},
         true,
         {{NODS, 0}, {ROADS, 0}, {STATIONS, 0}},
         {SELECTED_ID},
         {},
         {{{WAYS, 0}, {{0, 40}, {1, 140}}}, {{OBJECTS, 0}, {{0, 70}, {1, 160}}}}},
        {{WAYS, 0},
         true,
         {{NODS, 0}, {ROADS, 0}, {STATIONS, 0}, {PARKS, 0}},
         {SELECTED_ID},
         {},
         {{{BINDINGS, 0}, {{0, 40}, {1, 40}, {2, 190}, {3, 270}, {4, 100}}}, {{PICKETS, 0}, {}}}},
        {{BINDINGS, 0},
         true,
         {{NODS, 0}, {ROADS, 0}, {STATIONS, 0}, {PARKS, 0}, {WAYS, 0}},
         {SELECTED_ID},
         {},
         {{{FUNCTIONS, 0}, {{0, 180}}}}},
        // No test and no children of its own: any row of the objects reloads the bindings.
        {{OBJECTS, 0}, false, {}, {}, {}, {}, ReloadBindings},
    };
    return handlers;
}

void BindStationHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context)
{
    // Both tables are function-local statics, so references to them stay valid after this call.
    BindSelectionHandlers(StationSelectionHandlers(), StationGridTemplates(), editors, context);
}
