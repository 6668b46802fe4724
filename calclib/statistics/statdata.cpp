/*
 * Derives a record's status from its step counts, with exclusion outranking incomplete
 * measurement, and finds records by a linear scan over kilometre and picket.
 */
#include "calclib/statistics/statdata.h"

int VStatData::GetStatus() const
{
    if (excluded > 0)
        return STATUS_EXCLUDED;
    if (computed == 0 || computed != steps)
        return STATUS_NOT_MEASURED;
    return STATUS_MEASURED;
}

VStatData VStatList::Find(std::int16_t km, std::int16_t pk) const
{
    for (std::size_t i = 0; i < GetCount(); ++i)
    {
        if (GetItem(i).km == km && GetItem(i).pk == pk)
            return GetItem(i);
    }
    return VStatData();
}
