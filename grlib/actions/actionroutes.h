#pragma once

// What becomes of an action on each way the user starts it: by a hot key, by an entry of the
// chart's context menu or by a tool-bar button. The window owns the message boxes and the repaint;
// it passes them in as callables, so that all of this runs without a window too.

#include "grlib/actions/keycodes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class VAction;
class VDrawing;
class VException;
class VHotKey;
class VKeyEvent;

// Command ids: context-menu entry i is MENU_ACTION_ID + i, tool-bar button i TOOL_ACTION_ID + i;
// the window follows the buttons' states for the ids up to LAST_TOOL_ACTION_ID.
constexpr int MENU_ACTION_ID = 30000;
constexpr int TOOL_ACTION_ID = 20000;
constexpr int LAST_TOOL_ACTION_ID = 20200;

// The window's side of a route; every member is set.
struct VActionRoute
{
    // Shows the question ("Внимание", Yes and No); true only for Yes.
    std::function<bool(const std::wstring& question)> ask;
    // Repaints the whole chart, background included.
    std::function<void()> repaint;
    // Logs the failure at level "error" and shows it in the "Ошибка" box.
    std::function<void(const VException& error)> reportError;
    std::function<void(const std::exception& error)> reportStdError;
};

enum class VActionFate
{
    // No action at the id, or the action was disabled: nothing ran.
    NOT_RUN,
    // The user did not answer Yes to the question: nothing ran and nothing was repainted.
    DECLINED,
    // Executed and repainted.
    EXECUTED,
    // A VException or a standard exception came out of IsEnabled, the question, Execute or the
    // repaint; it was reported and the chart stays as the action left it.
    FAILED,
};

// The menu and tool-bar route: IsEnabled, then the question when the action asks one, Execute
// and the repaint.
VActionFate RunAction(VAction& action, const VActionRoute& route);

// IsEnabled; one that fails is reported and counts as disabled.
bool IsActionEnabled(const VAction& action, const VActionRoute& route);

struct VMenuEntry
{
    int id = 0;
    std::wstring text;

    bool operator==(const VMenuEntry& other) const = default;
};

// The context menu over the drawing's current actions: one entry per enabled action, its id
// keeping the action's index, its text the action's name. Call after UpdateActions.
std::vector<VMenuEntry> BuildContextMenu(const VDrawing& drawing, const VActionRoute& route);
// The chosen entry: the current action at its index, run as RunAction does; NOT_RUN for an id
// outside the list.
VActionFate RunMenuEntry(const VDrawing& drawing, int id, const VActionRoute& route);
// The clicked tool-bar button, as RunMenuEntry over the tool list.
VActionFate RunToolAction(const VDrawing& drawing, int id, const VActionRoute& route);

// Home and End pressed without Alt, Control or Shift: the canvas scrolls the chart to its start or
// its last page and does not pass the key press on to the drawing's actions.
bool IsChartScrollKey(const VHotKey& key);

// The hot-key route: the drawing offers the key event to its handlers. A failure of an action is
// reported as on the menu route instead of reaching the event loop, and the answer is then true,
// since the action may have changed the chart before it failed.
bool ProcessKeyEvent(VDrawing& drawing, VKeyEvent& event, const VActionRoute& route);

// The tool-bar buttons' states, asked at every update of the window's controls. An action whose
// IsEnabled fails counts as disabled and is reported the first time only, so a broken tool entry
// cannot bring its error box back at every update.
class VToolStates
{
public:
    explicit VToolStates(VActionRoute route) : route(std::move(route)) {}

    // Whether the button of the id is enabled; false for an id outside the tool list.
    bool IsToolEnabled(const VDrawing& drawing, int id);

private:
    VActionRoute route;
    std::set<const VAction*> reported;
};
