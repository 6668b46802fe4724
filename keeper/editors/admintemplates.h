#pragma once

// The statement templates of the administrative structure: the panes below "Дороги" and
// "Направления" and the object grids of the section, non-standard kilometre, switch and diamond
// crossing pages (see gridtemplates.h for their form).

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& AdminGridTemplates();
