#pragma once

// The statement templates of the speed pages ("Скорости по приказу", "Временные ограничения",
// "Скорости по приказу (скоростные поезда)", "Планируемые скорости") and of the detail grids of
// "Ремонты" (see gridtemplates.h for their form). Each names its period, variant, project or
// train row by that row's id, key 0.

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& SpeedGridTemplates();
