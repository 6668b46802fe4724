#pragma once

// The statement templates of the grids a main way loads: the period grid at the top of every
// main-way object page, the speed variants, the repair projects, the line classes and the curve
// break points in plan and in level (see gridtemplates.h for their form). Their one key,
// '$KEY_#0', is the way's id; a period, variant or project is changed and deleted by its own id.

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& PeriodGridTemplates();
