#pragma once

// The selection handlers of the curve pages: the period grid of "Кривые ТОРВ-6" loads its curves,
// the curve grid the curve's elements, and the period grid of "Кривые ОИ" its curves in plan and
// its level ramps. A period's keys are its id, its start date and the way's id, in this order; a
// period with an empty start date stands for the way's period of 1970-01-01. The elements are
// keyed by their curve's id, so that they always belong to the chosen way, period and curve.

#include "keeper/editors/selectionhandler.h"

#include <vector>

const std::vector<VKeeperSelectionHandler>& CurveSelectionHandlers();

// Binds the handlers above with the templates of CurveGridTemplates.
void BindCurveHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context);
