#pragma once

// What the route commands may do for the item selected in the route tree, told by its depth (0 no
// item, 1 a route, 2 a section): the items of the route menu that are enabled and the command a
// key of the route tree runs. No windows.

#include <optional>

// Whether the route menu's item is enabled over an item of the depth; false for an id that is no
// route command.
bool RouteMenuItemEnabled(int id, int depth);

// The route command a key runs over an item of the depth: Insert creates a route (a section under
// a section), F2 renames the route or edits the section, Delete deletes either. None for a key that
// is not one of the three; 0 for one of them that does nothing at that depth (the key is consumed
// all the same).
std::optional<int> RouteKeyCommand(int keyCode, int depth);
