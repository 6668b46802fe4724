/*
 * Looks up by depth which route commands apply and which one a key runs. The two functions must
 * agree: a command returned for a key has to be enabled at the same depth.
 */
#include "report/routemenu.h"

#include <wx/defs.h>

bool RouteMenuItemEnabled(int id, int depth)
{
    const bool route = depth == 1;
    const bool section = depth == 2;
    // Any depth but 1 and 2 counts as no item, 0 and 3 alike.
    const bool none = !route && !section;
    switch (id)
    {
    case 22:
    case 23:
        return true;
    case 24:
        return route || none;
    case 25:
    case 26:
        return route;
    case 27:
        return route || section;
    case 28:
    case 29:
        return section;
    default:
        return false;
    }
}

std::optional<int> RouteKeyCommand(int keyCode, int depth)
{
    const bool route = depth == 1;
    const bool section = depth == 2;
    switch (keyCode)
    {
    case WXK_INSERT:
        return section ? 27 : 24;
    case WXK_F2:
        return route ? 25 : section ? 28 : 0;
    case WXK_DELETE:
        return route ? 26 : section ? 29 : 0;
    default:
        return std::nullopt;
    }
}
