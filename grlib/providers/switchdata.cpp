/*
 * Keeps copies of switches in a deque and answers chart queries from them; the two derived
 * providers differ in which coordinate or zone they give as X. Order is settled as each switch is
 * added, so nothing is sorted later.
 */
#include "grlib/providers/switchdata.h"

std::uint64_t SwitchFlags(const VSituationSwitch& item)
{
    const std::int32_t side = item.GetSide();
    const std::int32_t dir = item.GetDir();
    std::uint64_t flags = 0;
    if (side == -1 && dir == -1)
        flags = 1;
    else if (side == -1 && dir == 1)
        flags = 2;
    else if (side == 1 && dir == -1)
        flags = 3;
    else if (side == 1 && dir == 1)
        flags = 4;
    // The mark sits above the low 32 bits and leaves the kind readable: side 1, direction -1 with
    // a movable frog gives 0x100000003.
    if (item.HasMovableFrog())
        flags |= SWITCH_CROSS_FLAG;
    return flags;
}

std::size_t VSwitchListData::GetCount() const
{
    return switches.size();
}

double VSwitchListData::GetY(std::size_t i) const
{
    // Called for its range check alone, so that a bad index raises an error instead of giving 0.
    static_cast<void>(At(i));
    return 0;
}

std::uint64_t VSwitchListData::GetFlags(std::size_t i) const
{
    return SwitchFlags(At(i));
}

std::wstring VSwitchListData::GetLabel(std::size_t i) const
{
    return At(i).num;
}

void VSwitchListData::AddSwitch(const VSituationSwitch& item)
{
    // Switches must arrive in one direction, since the comparison looks at the last one alone: 30,
    // 20, 10 each go to the front and end as 10, 20, 30. An equal coordinate also goes to the
    // front.
    if (!switches.empty() && !(item.GetCoord(1) > switches.back().GetCoord(1)))
        switches.push_front(item);
    else
        switches.push_back(item);
}

void VSwitchListData::Clear()
{
    // Swapping with an empty temporary frees the storage, which clear() need not do.
    std::deque<VSituationSwitch>().swap(switches);
}

double VSwitchData::GetX(std::size_t i) const
{
    return At(i).GetCoord(2);
}

double VSwitchSectionsData::GetX(std::size_t i) const
{
    return At(i).GetZone().lower;
}

double VSwitchSectionsData::GetSizeX(std::size_t i) const
{
    const VInterval zone = At(i).GetZone();
    return zone.upper - zone.lower;
}
