// The areas and axes of a parameter chart, their scales and the actions of the context menu and
// the tool bar.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/actions/action.h"
#include "grlib/actions/autoscaleaction.h"
#include "grlib/actions/keycodes.h"
#include "grlib/actions/moveoriginy.h"
#include "grlib/actions/zoomaction.h"
#include "grlib/axes/axes.h"
#include "grlib/axes/scalelist.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/areanameelement.h"

namespace {

// Creates the areas and axes of a chart, sets their scales and collects the actions offered for
// them. Build first calls CreateArea and passes its result to CreateAxes. The Y scales come after
// the graphs, because they may depend on the data range of the axes. The axes list lets the X
// setters reach every area at once, while axesActions keeps the menu entries that UpdateActions
// picks by active area.
constexpr double FRAME_WIDTH = 0.2;

// A Y limit: the data's own for "auto" or no text, else the number.
double ReadLimit(const std::wstring& text, double dataValue)
{
    // Only the exact text "auto" or an empty one selects the data's value; anything else goes
    // through the number conversion.
    return text.empty() || text == L"auto" ? dataValue : WStringToDouble(text);
}

} // namespace

std::shared_ptr<VArea> VParameterDrawing::CreateArea(const VAreaLayout& entry)
{
    auto area = std::make_shared<VArea>();
    areas.emplace(entry.name, area);
    // A constant line or range of one area does not keep another area from drawing its own.
    madeSources.clear();
    if (entry.showFrame)
    {
        GetLayer(LAYER_FRAMES)->AddElement(std::make_shared<VAreaFrameElement>(area, GetDevice(), FRAME_WIDTH, FRAME_ALL));
        // Only framed areas follow the pointer, so only their axes offer actions.
        AddEventHandler(EVENT_MOUSE_MOVE, area);
    }
    if (entry.showName)
        GetLayer(LAYER_LEGEND)->AddElement(std::make_shared<VAreaNameElement>(area, GetDevice(), entry.name));
    // Position and size are percentages of the page: relPos 25 with relSize 50 covers 25 to 75
    // down the page, over the full width.
    areaPlacements.push_back(std::make_shared<VAreaSizer>(area, 0, entry.relPos, 100, entry.relSize));
    return area;
}

std::shared_ptr<VAxes> VParameterDrawing::CreateAxes(const VAxesLayout& entry, const std::shared_ptr<VArea>& area)
{
    auto result = std::make_shared<VAxes>(area, GetDevice());
    result->SetWrap(entry.relative);
    result->SetLegendY(entry.legendY);
    result->SetScalesX(VScaleList(X_SCALES));
    axes.push_back(result);
    // Indexing creates the entry for these axes, which AddAxesAction later requires.
    auto& contextActions = axesActions[result];

    struct VAxesActionRow
    {
        std::shared_ptr<VAction> action;
        std::int32_t key;
        bool inContextMenu;
    };
    // The actions get a weak pointer, so they do not keep the axes alive through it.
    const std::weak_ptr<VAxes> weak = result;
    const VAxesActionRow rows[] = {
        {std::make_shared<VAutoScaleAction>(weak, L"Автоматический масштаб"), 0, true},
        {std::make_shared<VDefaultScaleAction>(weak, L"Масштаб по умолчанию"), 0, true},
        {std::make_shared<VZoomInYAction>(weak, L"Уменьшить масштаб по оси Y (Z)"), L'Z', true},
        {std::make_shared<VZoomOutYAction>(weak, L"Увеличить масштаб по оси Y (X)"), L'X', true},
        {std::make_shared<VMoveOriginY>(weak, 1, L"Сдвинуть график вверх"), UP_KEY, false},
        {std::make_shared<VMoveOriginY>(weak, -1, L"Сдвинуть график вниз"), DOWN_KEY, false},
    };
    for (const auto& row : rows)
    {
        // Key 0 marks an action without a hotkey, reachable only from the menu; the two move
        // actions are the reverse, keys only.
        if (row.key != 0)
        {
            row.action->AddHotkey(VHotKey(row.key, false, false, false));
            AddEventHandler(EVENT_KEY_DOWN, row.action);
        }
        if (row.inContextMenu)
            contextActions.push_back(row.action);
    }
    return result;
}

// Must run once the graphs have added their data providers, since both branches read the data's Y
// range.
void VParameterDrawing::ApplyScalesY(const VAxesLayout& entry, const std::shared_ptr<VAxes>& target)
{
    if (!target)
        throw NULL_POINTER_ERROR;
    if (entry.scaleMethod == L"Масштаб")
    {
        target->SetScalesY(VScaleList(entry.availScaleY));
        target->SetScaleY(WStringToDouble(entry.scaleY));
        // The middle of the data is tied to the origin: data from -4 to 10 gives the value 3 at
        // position 50.
        target->SetOriginValueY((target->GetDataMaxY() + target->GetDataMinY()) / 2);
        target->SetOriginY(50);
    }
    else
    {
        // Each limit is resolved on its own: "auto" and "20" over data from -4 to 10 give -4 to
        // 20.
        target->SetMinY(ReadLimit(entry.minY, target->GetDataMinY()));
        target->SetMaxY(ReadLimit(entry.maxY, target->GetDataMaxY()));
    }
}

// All axes share one X scale, so the same coordinate lines up across areas.
void VParameterDrawing::SetScaleX(double scale)
{
    for (const auto& item : axes)
        item->SetScaleX(scale);
}

void VParameterDrawing::SetOriginValueX(double x)
{
    for (const auto& item : axes)
        item->SetOriginValueX(x);
}

void VParameterDrawing::ResetScales()
{
    // Axes without Y limits keep their current scale.
    for (const auto& item : axes)
        if (item->HasYLimits())
            item->DefaultScaleY();
}

// The target must come from CreateAxes; unknown axes raise an error instead of getting a new
// entry.
void VParameterDrawing::AddAxesAction(const std::shared_ptr<VAction>& action, const std::shared_ptr<VAxes>& target)
{
    const auto found = axesActions.find(target);
    if (found == axesActions.end())
        throw ITEM_NOT_FOUND_ERROR;
    found->second.push_back(action);
}

void VParameterDrawing::UpdateActions(double /*x*/, double /*y*/)
{
    // The areas follow the pointer themselves (mouse moves), so their state already says where it is.
    auto& current = CurrentActions();
    // Assigning the drawing-wide actions first discards those of the previously active area, so
    // repeated calls do not pile up entries.
    current = GetAllActions();
    for (const auto& item : axes)
        if (item->GetArea() && item->GetArea()->IsActive())
        {
            const auto& more = axesActions[item];
            current.insert(current.end(), more.begin(), more.end());
        }
}

void VParameterDrawing::AddToolbarAction(const std::shared_ptr<VAction>& action, const char* const* icon)
{
    if (!action)
        throw NULL_POINTER_ERROR;
    action->SetIcon(icon);
    ToolActions().push_back(action);
}

// Build calls this before creating areas, so the X setters reach only the axes of the current
// description.
void VParameterDrawing::ClearAxes()
{
    areas.clear();
    axes.clear();
}
