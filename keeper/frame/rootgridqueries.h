#pragma once

// The templates of the two grids at the root of the editors, "Дороги" and "Направления", which
// keep them for the frame's whole life. Unlike the families' grids they find their rows by code:
// their selects have no hidden id.

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& RootGridQueries();
