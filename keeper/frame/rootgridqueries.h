#pragma once

// The templates of the two grids at the root of the editors, "Дороги" and "Направления", which
// keep them for the frame's whole life; the placeholders are those of VDBGrid.

#include <vector>

struct VRootGridQueries
{
    const wchar_t* pane;
    const wchar_t* select;
    const wchar_t* insert;
    const wchar_t* update;
    const wchar_t* remove;
};

const std::vector<VRootGridQueries>& RootGridQueries();
