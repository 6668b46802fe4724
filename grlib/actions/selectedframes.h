#pragma once

#include "calclib/parameters/templateparameter.h"

#include <cstddef>
#include <optional>
#include <utility>

class VSelectionInfo;

// The frames of the selected section, first <= last: the frames of the selection's two ends in
// the coordinates, an end before the first frame taken as frame 0 and one after the last frame
// as the last frame, whichever way the section was dragged and whichever way the coordinates
// run. None without coordinates.
std::optional<std::pair<std::size_t, std::size_t>> GetSelectedFrames(const VSelectionInfo& selection,
                                                                     const VTemplateParameter<double>& coordinates);
