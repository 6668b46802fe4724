#pragma once

// The check of a family's handler rows against its templates, without a window: every child has
// templates in the table, and every '$KEY_#k' of a child's select, edits and choices names a key
// the handler reads, so that no statement of the chain fails for a missing key value.

#include "keeper/editors/selectionhandler.h"

#include <vector>

void CheckSelectionHandlers(const std::vector<VKeeperSelectionHandler>& handlers,
                            const std::vector<VGridTemplates>& templates);
