// The tools of a chart description: finding the branch of a tool entry and what the branches
// share.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/action.h"
#include "grlib/actions/activateaction.h"
#include "grlib/actions/keycodes.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/paramdrawing/sourcecall.h"

#include <algorithm>

// The name is compared whole and just as VSourceCall leaves it, untrimmed: "CURVES(1)" finds the
// CURVES row, while "CURVES (1)" gives the name "CURVES " with a space and ends in the error. The
// branch of the row found does the building.
void VParameterDrawing::CreateTool(const VToolLayout& tool, const VAxesBuildState& state)
{
    const VSourceCall call(tool.dataType);
    const auto& rows = GetToolRows();
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const VToolRow& r) { return call.GetName() == r.name; });
    if (row == rows.end())
        throw RUNTIME_ERROR("Инструмент на поддерживается: " + WStringToUtf8(call.GetName()));
    row->build(*this, VToolCall{tool, call, state});
}

// The counts are the accepted numbers themselves, not a range: {1, 3} refuses two arguments. An
// argument left blank still counts, so "NAME(,)" has two.
void VParameterDrawing::CheckToolArguments(const VToolCall& tool, std::initializer_list<std::size_t> counts)
{
    if (std::find(counts.begin(), counts.end(), tool.call.GetArguments().size()) == counts.end())
        throw SOURCE_ARGUMENT_ERROR(tool.entry.dataType);
}

// An index past the last argument raises std::out_of_range from at(), not the argument error, so
// the count is to be checked first.
std::int32_t VParameterDrawing::GetToolParameterCode(const VToolCall& tool, std::size_t i)
{
    // Code 0 would have the actions work on no parameter at all.
    const std::int32_t code = GetParameterCodeByName(tool.call.GetArguments().at(i));
    if (code == 0)
        throw SOURCE_ARGUMENT_ERROR(tool.entry.dataType);
    return code;
}

void VParameterDrawing::AddKeyAction(const std::shared_ptr<VAction>& action, const VHotKey& key)
{
    action->AddHotkey(key);
    AddEventHandler(EVENT_KEY_DOWN, action);
}

void VParameterDrawing::AddMarkingElement(const std::shared_ptr<VElement>& element)
{
    GetLayer(LAYER_GRAPH)->AddElement(element);
    for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
        AddEventHandler(type, element);
}

// Without reversed, pressing Shift deactivates the object and releasing it activates it; with
// reversed the two swap. Nothing is switched here, so the object must already be in the state it
// is to have while Shift is up.
void VParameterDrawing::AddShiftSwitching(const std::shared_ptr<VActiveObject>& object, bool reversed)
{
    auto activate = std::make_shared<VActivateAction>(object, std::wstring());
    auto deactivate = std::make_shared<VDeactivateAction>(object, std::wstring());
    const VHotKey pressed(SHIFT_KEY, false, false, true);
    const VHotKey released(SHIFT_KEY, false, false, false);
    activate->AddHotkey(reversed ? pressed : released);
    AddEventHandler(reversed ? EVENT_KEY_DOWN : EVENT_KEY_UP, activate);
    deactivate->AddHotkey(reversed ? released : pressed);
    AddEventHandler(reversed ? EVENT_KEY_UP : EVENT_KEY_DOWN, deactivate);
}
