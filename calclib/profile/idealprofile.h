#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>

class VSlopeList;

// The ideal profile (APROX_PROFILE, cm) is the profile the element slope list describes, evaluated
// at every frame, with a smooth transition over each break between two elements; its deviation
// (DIFF_PROFILE, mm) is the measured profile less the ideal one. The loads compute a parameter
// once (a loaded one answers true at once) and give false, leaving the parameter not loaded, when
// an input is not loaded (its callers report "Необходимый параметр не загружен"); the updates
// recompute the frames a moved mark changes.

// The heights of the elements at every frame (0 outside them), smoothed at every break.
bool LoadIdealProfile(VParameter& ideal, const VParameter& profile, const VCoordinateParameter& coordinates,
                      const VSlopeList& slopes);
// (profile - ideal) · 10 from the first to the last frame where the ideal profile is not 0, 0
// elsewhere.
bool LoadProfileDeviation(VParameter& deviation, const VParameter& profile, const VParameter& ideal);
// Rewrites the ideal profile over the breaks between the elements first .. last: a quadratic
// Bezier curve through the heights at up to 35 m (and at most half an element) before the break,
// at the break and after it.
void SmoothTransitions(VParameter& ideal, const VCoordinateParameter& coordinates, const VSlopeList& slopes,
                       std::size_t first, std::size_t last);
// After profile mark k moved and the slope list was rebuilt: the frames of the elements the mark
// touches again, smoothed; without elements the ideal profile is computed anew, which leaves it
// not loaded. False, with
// nothing changed, when the ideal profile is not loaded or its length differs from the profile's
// or the coordinates'.
bool UpdateIdealProfile(VParameter& ideal, const VParameter& profile, const VCoordinateParameter& coordinates,
                        const VSlopeList& slopes, std::size_t k);
// The same for the deviation over those frames (0 where the ideal profile is 0); without elements
// the deviation becomes 0 everywhere. False, with nothing changed, when the deviation is not
// loaded or its length differs from the profile's or the ideal profile's.
bool UpdateProfileDeviation(VParameter& deviation, const VParameter& profile, const VParameter& ideal,
                            const VSlopeList& slopes, std::size_t k);
