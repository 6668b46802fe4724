/*
 * Describes a single handler: selecting a way loads grid 0 of each listed page with the templates
 * of that way. Without a usable row those grids are emptied, and a shown one passes the clearing
 * on to the grids below it. BindPeriodHandlers binds this handler first and the optional wayChosen
 * callback second, on the same frame and for the same event, and that order decides which of them
 * runs first.
 */
#include "keeper/editors/periodhandlers.h"

#include "keeper/editors/periodtemplates.h"
#include "keeper/tables/tableeditors.h"
#include "uilib/dbgrid/dbgrid.h"

#include <wx/grid.h>

namespace
{

const wchar_t WAYS[] = L"Главные пути";

// Index 0 makes KeeperGrid look among the panes before it turns to the page's own grids.
VKeeperChild Top(const wchar_t* page, std::vector<VKeeperColumnWidth> widths = {})
{
    return {{page, 0}, std::move(widths)};
}

} // namespace

const std::vector<VKeeperSelectionHandler>& PeriodSelectionHandlers()
{
    // Each caption below needs both a grid and a template with index 0, or binding throws before
    // anything is bound. The empty-date rule stays at AS_IS: the way's id is the only key, so
    // there is no date to examine.
    static const std::vector<VKeeperSelectionHandler> handlers = {
        {
            {WAYS, 0},
            true,
            // The way's own cursor is the event's row; the road and the direction must be chosen.
            {{L"Направления", 0}, {L"Дороги", 0}},
            {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN}},
            {},
            {
                Top(L"Участки дистанций"),
                Top(L"Участки ПЧУ"),
                Top(L"Участки ПД"),
                Top(L"Участки ПДБ"),
                Top(L"Участки станций"),
                Top(L"Скорости по приказу"),
                Top(L"Временные ограничения"),
                Top(L"Планируемые скорости"),
                Top(L"Ширина колеи в прямых"),
                Top(L"Возвышение в прямых"),
                Top(L"Категория"),
                Top(L"Класс пути"),
                Top(L"Нестандартные километры"),
                Top(L"Опорные отметки профиля"),
                Top(L"Контрольные участки"),
                Top(L"Тип шпал"),
                Top(L"Переезды"),
                Top(L"Тип рельсов"),
                Top(L"Тип скреплений"),
                Top(L"Бесстыковые пути"),
                Top(L"Ремонты", {{0, 220}, {3, 120}}),
                Top(L"Класс линии"),
                Top(L"Участки мостов"),
                Top(L"Участки туннелей"),
                Top(L"Диаметр отверстий в рельсах"),
                Top(L"Рихтовочная нить"),
                Top(L"Грузонапряженность"),
                Top(L"Стрелки"),
                Top(L"Глухие пересечения"),
                Top(L"Уравнительные приборы"),
                Top(L"Изолирующие стыки"),
                Top(L"Скорости по приказу (скоростные поезда)"),
                Top(L"RFID метки"),
                Top(L"Объекты на профиле"),
                Top(L"Земляное полотно"),
                Top(L"ГНСС"),
                Top(L"Кривые ТОРВ-6"),
                Top(L"Кривые ОИ"),
                Top(L"Точки излома кривых (план)"),
                Top(L"Точки излома кривых (уровень)"),
            },
            {},
            {},
        },
    };
    return handlers;
}

void BindPeriodHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context,
                        const std::function<void()>& wayChosen)
{
    // This call also rejects a null frame, so the Bind below can use the pointer unchecked.
    BindSelectionHandlers(PeriodSelectionHandlers(), PeriodGridTemplates(), editors, context);
    if (!wayChosen)
        return;
    // Bound after the handler, so that the frame runs it first.
    context.frame->Bind(
        wxEVT_GRID_SELECT_CELL,
        [wayChosen](wxGridEvent& event) {
            // Without Skip the event would stop here, and the handler bound above would not get to
            // load the grids.
            event.Skip();
            wayChosen();
        },
        KeeperGrid(editors, {WAYS, 0})->GetId());
}
