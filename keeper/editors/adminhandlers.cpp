/*
 * Describes, as one table, which child grids of the administrative pages are reloaded when a row
 * is selected in a parent grid, and with which key values. Pane builds the entries keyed by one
 * value of the selected row, Page those where a period grid loads the object grid under it.
 * BindAdminHandlers joins the table to the editors through the grid templates.
 */
#include "keeper/editors/adminhandlers.h"

#include "keeper/editors/admintemplates.h"

namespace
{

// A key value from the given column of the row just selected in the parent grid.
VKeeperKey Selected(int column)
{
    return {VKeeperKeyRow::SELECTED, {}, column};
}

// A key value from the current row of another grid, the first one of the named page.
VKeeperKey Current(const wchar_t* grid, int column)
{
    return {VKeeperKeyRow::CURRENT, {grid, 0}, column};
}

// A pane's handler keyed by the selected row alone.
VKeeperSelectionHandler Pane(const wchar_t* parent, bool testsState, std::vector<VKeeperGridRef> needCurrent,
                             VKeeperKey key, std::vector<VKeeperChild> children)
{
    VKeeperSelectionHandler handler;
    handler.parent = {parent, 0};
    handler.testsState = testsState;
    handler.needCurrent = std::move(needCurrent);
    handler.keys = {key};
    handler.children = std::move(children);
    return handler;
}

// The period grid of a page loading the object grid below it; the keys are the period's id, its
// start date and the way's id.
VKeeperSelectionHandler Page(const wchar_t* page, const wchar_t* periodTable, std::vector<VKeeperColumnWidth> widths)
{
    VKeeperSelectionHandler handler;
    handler.parent = {page, 0};
    handler.needCurrent = {{page, 0}};
    // The order is fixed: period id, start date, way id. The way comes from another grid, so it
    // follows the current row of "Главные пути".
    handler.keys = {Selected(KEEPER_ID_COLUMN), Selected(0), Current(L"Главные пути", KEEPER_ID_COLUMN)};
    // Without a period table, as for "Нестандартные километры", the handler keeps its default
    // treatment of an empty date.
    if (periodTable != nullptr)
        handler.emptyDate = {VKeeperEmptyDate::USE_1970, 1, 0, 2, periodTable};
    // Parent and child share the page name: grid 0 holds the periods, grid 1 the objects.
    handler.children = {{{page, 1}, std::move(widths)}};
    return handler;
}

// Pairs of column and width, shared by the four section pages with equal layouts.
const std::vector<VKeeperColumnWidth> SECTION_WIDTHS = {{0, 180}, {1, 180}};
const std::vector<VKeeperColumnWidth> SWITCH_WIDTHS = {{0, 30}, {1, 30}, {2, 100}, {3, 100}, {4, 100}};

} // namespace

const std::vector<VKeeperSelectionHandler>& AdminSelectionHandlers()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. One entry may load several children: a row of "Дороги" passes its column 0 to both
    // "НОД" and "Станции".
    static const std::vector<VKeeperSelectionHandler> table = {
        Pane(L"Дороги", true, {}, Selected(0),
             {{{L"НОД", 0}, {}}, {{L"Станции", 0}, {{0, 50}, {1, 140}, {2, 90}, {3, 140}}}}),
        Pane(L"НОД", true, {{L"Дороги", 0}}, Selected(KEEPER_ID_COLUMN), {{{L"Дистанции", 0}, {}}}),
        Pane(L"Дистанции", true, {{L"Дороги", 0}}, Selected(KEEPER_ID_COLUMN), {{{L"ПЧУ", 0}, {}}}),
        // The edit state of these two is not tested: a row being typed still shows its children.
        Pane(L"ПЧУ", false, {}, Selected(KEEPER_ID_COLUMN), {{{L"ПД", 0}, {}}}),
        Pane(L"ПД", false, {}, Selected(KEEPER_ID_COLUMN), {{{L"ПДБ", 0}, {}}}),
        Pane(L"Направления", true, {}, Selected(0), {{{L"Главные пути", 0}, {}}}),
        Page(L"Участки дистанций", L"TPL_DIST_SECTION_PERIOD", SECTION_WIDTHS),
        Page(L"Участки ПЧУ", L"TPL_PCHU_SECTION_PERIOD", SECTION_WIDTHS),
        Page(L"Участки ПД", L"TPL_PD_SECTION_PERIOD", SECTION_WIDTHS),
        Page(L"Участки ПДБ", L"TPL_PDB_SECTION_PERIOD", SECTION_WIDTHS),
        Page(L"Участки станций", L"TPL_STATION_SECTION_PERIOD", {{0, 180}, {1, 160}, {2, 180}, {9, 180}}),
        Page(L"Нестандартные километры", nullptr, {}),
        Page(L"Стрелки", L"TPL_SWITCH_PERIOD", SWITCH_WIDTHS),
        Page(L"Глухие пересечения", L"TPL_SWITCH_PERIOD", SWITCH_WIDTHS),
    };
    return table;
}

void BindAdminHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context)
{
    BindSelectionHandlers(AdminSelectionHandlers(), AdminGridTemplates(), editors, context);
}
