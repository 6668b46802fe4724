#include "keeper/editors/curvehandlers.h"

#include "keeper/editors/curvetemplates.h"

namespace
{

const wchar_t CURVE_PAGE[] = L"Кривые ТОРВ-6";
const wchar_t ZERO_LINE_PAGE[] = L"Кривые ОИ";

const VKeeperGridRef DIRECTIONS{L"Направления", 0};
const VKeeperGridRef WAYS{L"Главные пути", 0};

// A period grid's handler: its row's id and start date, the way's id.
VKeeperSelectionHandler PeriodHandler(const wchar_t* page, const wchar_t* periodTable,
                                      std::vector<VKeeperChild> children)
{
    const VKeeperGridRef periods{page, 0};
    VKeeperSelectionHandler handler;
    handler.parent = periods;
    handler.needCurrent = {DIRECTIONS, WAYS, periods};
    handler.keys = {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN},
                    {VKeeperKeyRow::SELECTED, {}, 0},
                    {VKeeperKeyRow::CURRENT, WAYS, KEEPER_ID_COLUMN}};
    handler.emptyDate = {VKeeperEmptyDate::USE_1970, 1, 0, 2, periodTable};
    handler.children = std::move(children);
    return handler;
}

VKeeperSelectionHandler CurveHandler()
{
    VKeeperSelectionHandler handler;
    handler.parent = {CURVE_PAGE, 1};
    handler.needCurrent = {DIRECTIONS, WAYS, {CURVE_PAGE, 0}};
    handler.keys = {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN}};
    handler.children = {{{CURVE_PAGE, 2}, {}}};
    return handler;
}

} // namespace

const std::vector<VKeeperSelectionHandler>& CurveSelectionHandlers()
{
    static const std::vector<VKeeperSelectionHandler> handlers = {
        PeriodHandler(CURVE_PAGE, L"APR_CURVE_PERIOD", {{{CURVE_PAGE, 1}, {}}}),
        CurveHandler(),
        PeriodHandler(ZERO_LINE_PAGE, L"APR_ZLINE_PERIOD", {{{ZERO_LINE_PAGE, 1}, {}}, {{ZERO_LINE_PAGE, 2}, {}}}),
    };
    return handlers;
}

void BindCurveHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context)
{
    BindSelectionHandlers(CurveSelectionHandlers(), CurveGridTemplates(), editors, context);
}
