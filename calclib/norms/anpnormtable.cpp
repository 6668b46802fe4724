// Unbalanced acceleration norms by speed category and curve radius, every instruction.
// Rows: psi, close-to-unsafe acceleration, permitted acceleration, permitted average
// acceleration, radius, category; the first row of the category whose radius range holds the
// radius wins. Category 6 has a row up to 400 m only: above, its norms come from an option.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VAnpNormRow, 16> AnpNormTable = {{
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_PASSENGER},
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_FREIGHT},
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_EMPTY_FREIGHT},
    {0.6, 0.3, 0.5, 0.3, ClosedRange(0, NORM_MAX), SPEED_AVERAGE_FREIGHT},
    {0.6, 0.67, 0.9, 0.7, RightOpenRange(0, 1600), SPEED_TARVEL},
    {0.6, 0.77, 1, 0.8, RightOpenRange(1600, 3000), SPEED_TARVEL},
    {0.6, 0.87, 1.1, 0.9, RightOpenRange(3000, NORM_MAX), SPEED_TARVEL},
    {0.6, 1.1, 1.4, 1.2, ClosedRange(0, NORM_MAX), SPEED_VELTON},
    {0.6, 0.67, 0.9, 0.7, LeftOpenRange(0, 400), SPEED_MIRENA},
    {0.6, 0.95, 1.2, 1, ClosedRange(0, NORM_MAX), SPEED_NORIDA},
    {0.9, 1.4, 1.7, 1.5, ClosedRange(0, NORM_MAX), SPEED_NORIDA_TILTING},
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_ORVEN_EXPRESS},
    {0.6, 0.95, 1.2, 1, ClosedRange(0, NORM_MAX), SPEED_TALGO},
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_FREIGHT_120},
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_FREIGHT_140},
    {0.6, 0.65, 0.9, 0.7, ClosedRange(0, NORM_MAX), SPEED_EXPERIMENTAL},
}};
