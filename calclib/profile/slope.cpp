#include "calclib/profile/slope.h"

#include <cmath>

double VSlope::GetSlope() const
{
    const double length = end.coordinate - start.coordinate;
    if (length == 0)
        return 0;
    return std::round((end.height - start.height) * 10 / length * 10) / 10;
}
