#pragma once

// The statement templates of the object grids of the main-way pages whose objects lie in a period
// of their own kind (gauge and level norms, categories, check sections, bridges, rails, tags and
// the other track objects; see gridtemplates.h for their form). Their key '$KEY_#0' is the
// period's id; an object is changed and deleted by its own id. An enumeration is shown by its
// text and written as the id of the row with that text.

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& ObjectGridTemplates();
