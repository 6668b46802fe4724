/*
 * Keeps one table of selection handlers and gives it, with the object templates, to the common
 * binder. Page builds the usual entry; Rails and Tags start from such an entry and change one part
 * of it. When a period row is selected, the bound handler reads the values named in PERIOD_KEYS,
 * lets the empty-date rule adjust them and loads the grid or grids below. The order of the keys,
 * the positions given in EmptyDate and the '$KEY_#0' of the templates have to change together.
 */
#include "keeper/editors/objecthandlers.h"

#include "keeper/editors/objecttemplates.h"

namespace
{

const wchar_t DIRECTIONS[] = L"Направления";
const wchar_t WAYS[] = L"Главные пути";

// The keys of every page: the period's id, its start date, the way's id.
const std::vector<VKeeperKey> PERIOD_KEYS = {
    {VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN},
    {VKeeperKeyRow::SELECTED, {}, 0},
    {VKeeperKeyRow::CURRENT, {WAYS, 0}, KEEPER_ID_COLUMN},
};

VKeeperEmptyDateRule EmptyDate(VKeeperEmptyDate mode, const wchar_t* periodTable)
{
    // The three numbers are positions in PERIOD_KEYS: the date is key 1, the period's id key 0,
    // the way's id key 2. With USE_1970, keys {42, empty, 7} become {12, 1970-01-01, 7} when way 7
    // has period 12 starting on that date.
    return {mode, 1, 0, 2, periodTable};
}

// A page whose period grid must have a current row, with one object grid below it.
VKeeperSelectionHandler Page(const wchar_t* page, VKeeperEmptyDate mode, const wchar_t* periodTable,
                             std::vector<VKeeperColumnWidth> widths = {})
{
    // Grid 0 of the page is the parent and also the grid that needs a current row; grid 1 is the
    // child. The two empty members at the end are rule and after.
    return {{page, 0}, true, {{page, 0}}, PERIOD_KEYS, EmptyDate(mode, periodTable), {{{page, 1}, std::move(widths)}},
            {}, {}};
}

// "Бесстыковые пути": both sides of the rails, each on its tab.
VKeeperSelectionHandler Rails()
{
    VKeeperSelectionHandler handler =
        Page(L"Бесстыковые пути", VKeeperEmptyDate::USE_1970, L"APR_LONG_RAILS_PERIOD", {{0, 90}});
    // Both rail grids hang on the same period, so they load from the same keys, index 1 first.
    handler.children.push_back({{L"Бесстыковые пути", 2}, {{0, 90}}});
    return handler;
}

// "RFID метки" asks for a chosen direction and way instead of the period grid's cursor.
VKeeperSelectionHandler Tags()
{
    VKeeperSelectionHandler handler =
        Page(L"RFID метки", VKeeperEmptyDate::USE_1970, L"APR_RFID_PERIOD", {{0, 30}, {1, 30}, {2, 100}});
    // Replaces the requirement set by Page, so the cursor of grid 0 is no longer tested; the
    // event's own row must still exist.
    handler.needCurrent = {{DIRECTIONS, 0}, {WAYS, 0}};
    return handler;
}

constexpr VKeeperEmptyDate USE_1970 = VKeeperEmptyDate::USE_1970;
constexpr VKeeperEmptyDate CLEAR = VKeeperEmptyDate::CLEAR;

} // namespace

const std::vector<VKeeperSelectionHandler>& ObjectSelectionHandlers()
{
    // Built once, on the first call. The bound handlers keep pointers to these elements, so the
    // vector must stay unchanged afterwards.
    static const std::vector<VKeeperSelectionHandler> handlers = {
        Page(L"Диаметр отверстий в рельсах", USE_1970, L"APR_BOLTSLOT_PERIOD"),
        Page(L"Участки мостов", USE_1970, L"BLD_BRIDGE_SECTION_PERIOD", {{0, 180}}),
        Page(L"Категория", CLEAR, L"APR_WAYCAT_PERIOD", {{4, 130}}),
        Page(L"Уравнительные приборы", USE_1970, L"APR_CHAM_JOINT_PERIOD", {{0, 30}, {1, 30}}),
        Page(L"Контрольные участки", CLEAR, L"APR_CHECK_SECTIONS_PERIOD"),
        Page(L"Переезды", CLEAR, L"APR_CROSSINGS_PERIOD", {{0, 40}, {1, 40}, {2, 70}}),
        Page(L"Земляное полотно", USE_1970, L"APR_DEFORM_SUBGRADE_PERIOD"),
        Page(L"ГНСС", USE_1970, L"APR_GNSS_PERIOD"),
        Page(L"Изолирующие стыки", USE_1970, L"APR_INSULATED_JOINT_PERIOD", {{0, 30}, {1, 30}}),
        Page(L"Возвышение в прямых", CLEAR, L"APR_NORMA_LEVEL_PERIOD"),
        Rails(),
        Page(L"Объекты на профиле", USE_1970, L"APR_POINT_TO_OBJECT_PERIOD", {{0, 30}, {1, 30}}),
        Page(L"Опорные отметки профиля", CLEAR, L"APR_PROFMARKS_PERIOD"),
        Tags(),
        Page(L"Тип скреплений", CLEAR, L"APR_RAILS_BRACE_PERIOD", {{4, 60}}),
        Page(L"Тип рельсов", CLEAR, L"APR_RAILS_SECTIONS_PERIOD", {{4, 60}}),
        Page(L"Рихтовочная нить", USE_1970, L"APR_STRAIGHT_SIDE_PERIOD", {{4, 80}}),
        Page(L"Тип шпал", CLEAR, L"APR_CROSSTIE_PERIOD", {{4, 160}}),
        Page(L"Грузонапряженность", USE_1970, L"APR_TRAFFIC_PERIOD", {{4, 80}}),
        Page(L"Участки туннелей", USE_1970, L"BLD_TUNNEL_SECTION_PERIOD"),
        Page(L"Класс пути", CLEAR, L"APR_WAYCLASS_PERIOD", {{4, 130}}),
        Page(L"Ширина колеи в прямых", CLEAR, L"APR_NORMA_WIDTH_PERIOD"),
    };
    return handlers;
}

void BindObjectHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context)
{
    BindSelectionHandlers(ObjectSelectionHandlers(), ObjectGridTemplates(), editors, context);
}
