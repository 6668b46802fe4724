#pragma once

// Every editor family's selection handlers bound at once, as the main frame works with them.

#include "keeper/editors/selectionhandler.h"

#include <functional>

// Binds the handlers of the administrative structure, periods, objects, station ways, speeds and
// repairs, and curves. wayChosen, when given, runs on every cell selection of "Главные пути"
// before the grids load (the frame's way header).
void BindEditorHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context,
                        const std::function<void()>& wayChosen = {});
