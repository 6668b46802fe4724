/*
 * Leads menu entries, tool-bar buttons and key events to a drawing's actions and keeps their
 * failures from reaching the caller. A command id is turned into an index into the drawing's list,
 * and the action found goes to RunAction. The route supplies the callbacks for asking, repainting
 * and reporting, and Reported is the common guard around calls into actions and drawings.
 */
#include "grlib/actions/actionroutes.h"

#include "baselib/core/exception.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"

#include <memory>

namespace {

// Runs the step; a failure goes to the route's report and gives false.
template <typename Step>
bool Reported(const VActionRoute& route, Step&& step)
{
    // Exceptions of other types pass on to the caller.
    try
    {
        step();
        return true;
    }
    catch (const VException& error)
    {
        route.reportError(error);
    }
    catch (const std::exception& error)
    {
        route.reportStdError(error);
    }
    return false;
}

// The action at the command id of a list that starts at firstId; null outside the list.
std::shared_ptr<VAction> FindAction(int id, int firstId, std::size_t count,
                                    const std::function<std::shared_ptr<VAction>(std::size_t)>& get)
{
    // The lower bound is tested first, so the difference is not negative when it is cast to an
    // unsigned type.
    if (id < firstId || static_cast<std::size_t>(id - firstId) >= count)
        return nullptr;
    return get(static_cast<std::size_t>(id - firstId));
}

std::shared_ptr<VAction> FindMenuAction(const VDrawing& drawing, int id)
{
    return FindAction(id, MENU_ACTION_ID, drawing.GetActionCount(),
                      [&drawing](std::size_t i) { return drawing.GetAction(i); });
}

std::shared_ptr<VAction> FindToolAction(const VDrawing& drawing, int id)
{
    return FindAction(id, TOOL_ACTION_ID, drawing.GetToolActionCount(),
                      [&drawing](std::size_t i) { return drawing.GetToolAction(i); });
}

} // namespace

// The question is asked only for an enabled action. FAILED covers every step, so it may also mean
// that Execute finished and the repaint threw.
VActionFate RunAction(VAction& action, const VActionRoute& route)
{
    VActionFate fate = VActionFate::NOT_RUN;
    const bool completed = Reported(route, [&] {
        if (!action.IsEnabled())
            return;
        if (action.NeedsConfirmation() && !route.ask(action.GetConfirmationQuestion()))
        {
            fate = VActionFate::DECLINED;
            return;
        }
        action.Execute();
        route.repaint();
        fate = VActionFate::EXECUTED;
    });
    return completed ? fate : VActionFate::FAILED;
}

// An action whose test throws counts as disabled.
bool IsActionEnabled(const VAction& action, const VActionRoute& route)
{
    bool enabled = false;
    Reported(route, [&] { enabled = action.IsEnabled(); });
    return enabled;
}

std::vector<VMenuEntry> BuildContextMenu(const VDrawing& drawing, const VActionRoute& route)
{
    std::vector<VMenuEntry> entries;
    for (std::size_t i = 0; i < drawing.GetActionCount(); ++i)
    {
        const auto action = drawing.GetAction(i);
        // The id comes from the index in the drawing, not the place in the menu: if action 0 is
        // disabled, action 1 still gets MENU_ACTION_ID + 1, and RunMenuEntry finds it.
        if (action && IsActionEnabled(*action, route))
            entries.push_back({MENU_ACTION_ID + static_cast<int>(i), action->GetName()});
    }
    return entries;
}

VActionFate RunMenuEntry(const VDrawing& drawing, int id, const VActionRoute& route)
{
    const auto action = FindMenuAction(drawing, id);
    return action ? RunAction(*action, route) : VActionFate::NOT_RUN;
}

VActionFate RunToolAction(const VDrawing& drawing, int id, const VActionRoute& route)
{
    const auto action = FindToolAction(drawing, id);
    return action ? RunAction(*action, route) : VActionFate::NOT_RUN;
}

bool IsChartScrollKey(const VHotKey& key)
{
    return (key.GetKey() == HOME_KEY || key.GetKey() == END_KEY) && !key.HasModifiers();
}

bool ProcessKeyEvent(VDrawing& drawing, VKeyEvent& event, const VActionRoute& route)
{
    // Stays true when ProcessEvent throws, so a failed event counts as a change.
    bool changed = true;
    Reported(route, [&] { changed = drawing.ProcessEvent(event); });
    return changed;
}

bool VToolStates::IsToolEnabled(const VDrawing& drawing, int id)
{
    const auto action = FindToolAction(drawing, id);
    if (!action)
        return false;
    // A copy of the route whose two reports share one record of actions, so an action that keeps
    // failing is reported once. The lambdas hold references to locals, so the copy must not
    // outlive this call.
    VActionRoute once = route;
    once.reportError = [&](const VException& error) {
        if (reported.insert(action.get()).second)
            route.reportError(error);
    };
    once.reportStdError = [&](const std::exception& error) {
        if (reported.insert(action.get()).second)
            route.reportStdError(error);
    };
    return IsActionEnabled(*action, once);
}
