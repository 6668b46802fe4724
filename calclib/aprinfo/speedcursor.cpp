#include "calclib/aprinfo/speedcursor.h"

#include "calclib/aprinfo/aprinfo.h"

#include <cmath>

VSpeedCursor::VSpeedCursor(const VAprinfo& aprinfo)
{
    const std::vector<VAprinfoSpeedRecord>& records = aprinfo.speedList.GetItems();
    zones.reserve(records.size());
    for (const VAprinfoSpeedRecord& record : records)
        zones.push_back({record.base, record.end, record.spd.GetMaxSpeed(), record.spd});
}

void VSpeedCursor::MoveTo(double x)
{
    // The ends ascend along the list, so the first record not ending before x moves with x.
    while (place < zones.size() && x > zones[place].end)
        ++place;
    while (place > 0 && !(x > zones[place - 1].end))
        --place;
}

const VSpeedCursor::VZone* VSpeedCursor::Search(double x)
{
    if (std::isnan(x))
        return nullptr;
    MoveTo(x);
    for (std::size_t i = place; i < zones.size() && zones[i].base <= x; ++i)
        if (x < zones[i].end)
        {
            held = i;
            heldFrom = x;
            heldUntil = zones[i].end;
            return &zones[i];
        }
    return nullptr;
}

bool VSpeedCursor::SearchConstant(double a, double b, std::int32_t& speed)
{
    if (!(a <= b))
        return false;
    MoveTo(a);
    // The record that answers at a; those before it end at a at the latest, so none of them
    // answers inside (a, b]. The next one must begin after b.
    std::size_t k = place;
    while (k < zones.size() && zones[k].base <= a && !(a < zones[k].end))
        ++k;
    if (k >= zones.size() || !(zones[k].base <= a && b < zones[k].end))
        return false;
    if (k + 1 < zones.size() && zones[k + 1].base <= b)
        return false;
    speed = zones[k].maxSpeed;
    constantZone = k;
    constantFrom = a;
    return true;
}
