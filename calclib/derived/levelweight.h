#pragma once

// How much the level of each frame belongs to a curve (LEVEL_WEIGHT) and the level weighted by
// it (WEIGHTED_LEVEL). Both are one pass over the frames.

#include "calclib/parameters/parameter.h"

// The settings of the level weight.
struct VLevelWeightSettings
{
    // Half the window, m.
    double base = 50;
    double scale = 3;
    // Whether a frame whose level leans against the mean curvature has its weight divided by
    // that curvature, and the curvature from which on it does.
    bool wrongSideRule = true;
    double threshold = 10;
};

// The weight of every frame both the coordinates and the result have: the mean of |sections|
// over the frames with X[j] - base <= X < X[j] + base, times scale, at most 1; divided by
// |meanCurvature| where the rule is on, meanLevel is given and -threshold > side · curvature with
// side the sign of meanLevel (0 counts as +). The other frames of weight are 0; weight keeps its
// frame count, its values and flags are replaced in place, so it must not be one of the inputs.
// The sections count as 0 past their end; under the rule a mean shorter than the frames throws
// std::out_of_range and leaves weight as it was.
void BuildLevelWeight(const VParameter& sections, const VCoordinateParameter& coordinate,
                      const VParameter& meanCurvature, const VParameter* meanLevel,
                      const VLevelWeightSettings& settings, VParameter& weight);

// weight × level for every frame both have, with the corrupt flag of level; the other frames of
// weighted 0 and sound. Weighted keeps its frame count, its values and flags are replaced.
void BuildWeightedLevel(const VParameter& level, const VParameter& weight, VParameter& weighted);
