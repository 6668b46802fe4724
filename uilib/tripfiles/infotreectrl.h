#pragma once

#include "uilib/tripfiles/infotree.h"

class wxTreeCtrl;

// Replaces the tree's items by the rows (read as a tree as WriteTreeAsHtml reads them) and
// expands the root. No rows leave the tree empty.
void FillTreeCtrl(wxTreeCtrl& tree, const VInfoRows& rows);
