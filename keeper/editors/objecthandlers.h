#pragma once

// The selection handlers of the period grids of the main-way object pages whose objects lie in a
// period of their own kind: a period chosen gives the page's object grid (both rail grids on
// "Бесстыковые пути") the templates of that period, keyed by the period's id, its start date and
// the way's id. A period without a start date selects, on most pages, the way's period that
// starts on 1970-01-01; on the pages of norms, categories, classes, ties, rails, braces,
// crossings, check sections and profile marks it selects nothing, so that no edit lands in the
// period chosen before.

#include "keeper/editors/selectionhandler.h"

#include <vector>

const std::vector<VKeeperSelectionHandler>& ObjectSelectionHandlers();

// Binds the handlers above with the templates of ObjectGridTemplates.
void BindObjectHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context);
