#pragma once

// The selection handlers of the speed pages and of "Ремонты": a period, a speed variant, a repair
// project or a project's train row loads the grids below it, keyed by that row's hidden id (key 0).
// A period page's keys are the period's id, its start date and the way's id; the high-speed page
// takes a period without a start date for the way's period of the same train type that starts on
// 1970-01-01, "Ремонты" a project without one for the way's project of the same kilometres that
// does. A variant without a name, and a project whose start or end kilometre is empty, leave the
// grids below as they are.

#include "keeper/editors/selectionhandler.h"

#include <vector>

const std::vector<VKeeperSelectionHandler>& SpeedSelectionHandlers();

// Binds the handlers above with the templates of SpeedGridTemplates.
void BindSpeedHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context);
