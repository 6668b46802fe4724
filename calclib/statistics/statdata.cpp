#include "calclib/statistics/statdata.h"

int VStatData::GetStatus() const
{
    if (excluded > 0)
        return STATUS_EXCLUDED;
    if (computed == 0 || computed != steps)
        return STATUS_NOT_MEASURED;
    return STATUS_MEASURED;
}
