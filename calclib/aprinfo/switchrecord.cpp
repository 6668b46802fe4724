/*
 * Works out where a switch lies from its point, direction and frog mark, and stores and restores
 * its record. PlaceByMark sets the frog and then calls PlaceEnds, which needs both point and frog
 * and derives the covered stretch from them. The binary form depends on one field order shared by
 * GetSize, Write and Read; the keyed form depends on the names shared by Save and Load.
 */
#include "calclib/aprinfo/switchrecord.h"

#include "calclib/aprinfo/recordform.h"

#include <algorithm>
#include <set>

using recordform::FieldsSize;
using recordform::ReadFields;
using recordform::WriteFields;

bool IsDoubleCrossover(const std::wstring& crossMark)
{
    static const std::set<std::wstring> marks{L"Дв.перекр."};
    return marks.contains(crossMark);
}

bool IsPCrossMark(const std::wstring& crossMark)
{
    static const std::set<std::wstring> marks{L"1/11п", L"1/18п", L"1/22п"};
    return marks.contains(crossMark);
}

double GetSwitchLength(const std::wstring& crossMark, std::int32_t kind)
{
    // Stands in for a mark that the table lacks, so a length is returned for any text; the whole
    // switch is then 30 m long.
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
        // For "1/9" this is 2.359 + 25.185 + 2.2 = 29.744.
        return lengths.l1 + lengths.l2 + lengths.l3;
    }
}

VAprinfoSwitchRecord::VAprinfoSwitchRecord(std::int32_t dir, std::int32_t side, double o, const std::wstring& num,
                                           const std::wstring& cross_mark, std::uint32_t uid)
    : dir(dir), side(side), o(o), num(num), cross_mark(cross_mark), uid(uid)
{
    isThere = 1;
    // Reads dir, o and cross_mark, which the initialiser list has set by now.
    PlaceByMark();
}

void VAprinfoSwitchRecord::PlaceByMark()
{
    const double l2 = GetSwitchLength(cross_mark, 2);
    // A "1/9" switch with its point at 1000 has its frog at 1025.185 for direction 1 and at
    // 974.815 for direction -1.
    x = dir == 1 ? o + l2 : dir == -1 ? o - l2 : o;
    PlaceEnds();
}

void VAprinfoSwitchRecord::PlaceEnds()
{
    // Each end is pushed away from the other mark. With the point at 1000 and the frog at
    // 1025.185, "1/9" gives 997.641 and 1027.385; for direction -1 the two swap sides, hence the
    // min and max below.
    pointEnd = o + GetSwitchLength(cross_mark, 1) * (o - x >= 0 ? 1 : -1);
    frogEnd = x + GetSwitchLength(cross_mark, 3) * (x - o >= 0 ? 1 : -1);
    base = std::min(pointEnd, frogEnd);
    end = std::max(pointEnd, frogEnd);
}

std::uint64_t VAprinfoSwitchRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(dir, side, o, x, num, cross_mark, uid);
}

bool VAprinfoSwitchRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) &&
           WriteFields(block, offset, dir, side, o, x, num, cross_mark, uid);
}

// The older form ends before the identifier, which is then NoUid.
bool VAprinfoSwitchRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    if (!VAprinfoObjectRecord::Read(block, offset) || !ReadFields(block, offset, dir, side, o, x, num, cross_mark))
        return false;
    // The identifier comes last in the written order, so the older form can be read by stopping
    // just before it.
    if (signature != Signature)
    {
        uid = NoUid;
        return true;
    }
    return ReadFields(block, offset, uid);
}

bool VAprinfoSwitchRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"dir", dir)
        .Put(L"side", side)
        .Put(L"o", o)
        .Put(L"x", x)
        .Put(L"num", num)
        .Put(L"cross_mark", cross_mark)
        .Put(L"uid", uid);
    return true;
}

// The ends are not stored: they are placed again from the point, the frog mark and, for a
// direction of 1 or -1, the frog placed by the mark; any other direction keeps the stored frog.
bool VAprinfoSwitchRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"dir", dir)
        .Get(L"side", side)
        .Get(L"o", o)
        .Get(L"x", x)
        .Get(L"num", num)
        .Get(L"cross_mark", cross_mark)
        .Get(L"uid", uid);
    if (dir == 1 || dir == -1)
        PlaceByMark();
    else
        PlaceEnds();
    return true;
}
