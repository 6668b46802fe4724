#pragma once

// Which stored oversteps the correction list shows and how it shades them. The list shows the
// oversteps of the correctable types whose degree the operator chose, and always those that
// restrict the speed or are of degree 4; the rows of one correction group (the oversteps of one
// identity hash: an original and its corrected copy) share a shading, and neighbouring groups
// alternate between two.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class VOverstepAnalysis;
class VOverstepAnalysisList;

// Whether the 16-bit code (the type without its variant flags) is a correctable type
// (CorrectableOverstepTypes).
bool IsCorrectableOverstepCode(std::uint32_t code);

// The degrees the list starts with: without degree, 2, 3 and 4.
std::set<int> DefaultShownDegrees();

// Whether the overstep has a row: a correctable type of a shown degree, or any type that
// restricts the speed or is of degree 4.
bool IsShownCorrectionRow(const VOverstepAnalysis& overstep, const std::set<int>& degrees);

struct VCorrectionRows
{
    // The list index of each row's overstep.
    std::vector<std::size_t> indices;
    // Each row's shading: 0 for a row of no correction, else 1 or 2, changing from one group to
    // the next.
    std::vector<int> groups;
};

// The rows of the list in list order. A row belongs to a correction when its hash is shared or
// its overstep is corrected; the hashes are counted once for all rows.
VCorrectionRows BuildCorrectionRows(const VOverstepAnalysisList& list, const std::set<int>& degrees);
