#include "baselib/math/compensatedsum.h"

#include <cmath>

void VCompensatedSum::Add(double value)
{
    const double total = sum + value;
    // The bits of the smaller operand that did not fit into the total.
    if (std::fabs(sum) >= std::fabs(value))
        compensation += (sum - total) + value;
    else
        compensation += (value - total) + sum;
    sum = total;
}
