/*
 * Starts the markers at positions 1 to 5; for p = 0.5 the increments are 0, p/2, p, (1+p)/2 and 1.
 */
#include "baselib/stats/medianestimateblock.h"

VMedianEstimateBlock::VMedianEstimateBlock()
    : count(0), probability(0.5), heights{}, positions{1, 2, 3, 4, 5}, desiredPositions{1, 2, 3, 4, 5},
      increments{0, 0.25, 0.5, 0.75, 1}
{
}
