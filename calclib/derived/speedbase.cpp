#include "calclib/derived/speedbase.h"

double ANP_BASE::GetValue(std::int32_t speed) const
{
    if (speed > 140)
        return 70;
    if (speed > 60)
        return 50;
    return 30;
}
