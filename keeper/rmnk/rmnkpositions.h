#pragma once

// The kinds of data of an РМН-К package in the order of the import dialog's list, which is the
// order the run imports them in: the entry of the list, the texts the progress window shows for
// it and the step that imports it. A kind whose step is not built yet has none; the run passes it
// over.

#include "keeper/rmnk/stepframe.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using VRmnkStepFunction = VRmnkStepResult (*)(VRmnkImportContext& context, VRmnkStepCounters& counters);

struct VRmnkPosition
{
    // The entry of the dialog's list.
    std::wstring entry;
    // Line 0 of the progress window before the step has counted its rows.
    std::wstring preparing;
    // Line 0 while it runs, before the percentage.
    std::wstring label;
    VRmnkStepFunction step = nullptr;
    // The package tables the step reads, in lower case.
    std::vector<std::wstring> tables;
};

inline constexpr std::size_t RMNK_POSITION_COUNT = 17;

const std::array<VRmnkPosition, RMNK_POSITION_COUNT>& RmnkPositions();

// The rows the checked steps read from the package folder: the rows of each step's tables, a
// table read by two steps counted for each.
std::uint64_t RmnkChosenRows(const std::wstring& folder, const std::array<bool, RMNK_POSITION_COUNT>& checked);
