/*
 * Looks up both selection ends in the coordinates and puts the two indices in order.
 */
#include "grlib/actions/selectedframes.h"

#include "grlib/elements/selectioninfo.h"

#include <algorithm>

std::optional<std::pair<std::size_t, std::size_t>> GetSelectedFrames(const VSelectionInfo& selection,
                                                                     const VTemplateParameter<double>& coordinates)
{
    if (coordinates.GetCount() == 0)
        return std::nullopt;
    const std::size_t a = coordinates.FindIndex(selection.GetStart(), true);
    const std::size_t b = coordinates.FindIndex(selection.GetEnd(), true);
    // One end without a frame voids the whole section; no half-open result is returned.
    if (a == parameterNoIndex || b == parameterNoIndex)
        return std::nullopt;
    // Ends at frames 40 and 12 give (12, 40). std::minmax returns references to the two locals,
    // and the conversion to the return type copies them in time.
    return std::minmax(a, b);
}
