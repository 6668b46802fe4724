#include "calclib/aprinfo/switchrecord.h"

#include <algorithm>

double GetSwitchLength(const std::wstring& crossMark, std::int32_t kind)
{
    static const VSwitchLengths unknown{2.5, 25, 2.5};
    const VSwitchLengths* found = FindSwitchLengths(crossMark);
    const VSwitchLengths& lengths = found ? *found : unknown;
    switch (kind)
    {
    case 1:
        return lengths.l1;
    case 2:
        return lengths.l2;
    case 3:
        return lengths.l3;
    default:
        return lengths.l1 + lengths.l2 + lengths.l3;
    }
}

VAprinfoSwitchRecord::VAprinfoSwitchRecord(std::int32_t dir, std::int32_t side, double o, const std::wstring& num,
                                           const std::wstring& cross_mark, std::uint32_t uid)
    : dir(dir), side(side), o(o), num(num), cross_mark(cross_mark), uid(uid)
{
    isThere = 1;
    PlaceByMark();
}

void VAprinfoSwitchRecord::PlaceByMark()
{
    const double l2 = GetSwitchLength(cross_mark, 2);
    x = dir == 1 ? o + l2 : dir == -1 ? o - l2 : o;
    pointEnd = o + GetSwitchLength(cross_mark, 1) * (o - x >= 0 ? 1 : -1);
    frogEnd = x + GetSwitchLength(cross_mark, 3) * (x - o >= 0 ? 1 : -1);
    base = std::min(pointEnd, frogEnd);
    end = std::max(pointEnd, frogEnd);
}
