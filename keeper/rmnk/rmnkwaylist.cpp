/*
 * Collects the way table's pairs in a set, which drops repeats and sorts them; the loop reads
 * before it advances because a valid reader already stands on a row.
 */
#include "keeper/rmnk/rmnkwaylist.h"

#include "keeper/imports/rmnkpackagereader.h"

#include "baselib/text/strlib.h"

#include <set>

std::vector<VWayPair> ReadRmnkWayList(const std::wstring& packageFolder)
{
    VRmnkPackageReader reader(packageFolder, L"way");
    if (!reader.IsValid())
        return {};
    std::set<VWayPair> pairs;
    do
        pairs.emplace(WStringToUtf8(reader.GetField(L"up_nom", L"NULL", true)),
                      WStringToUtf8(reader.GetField(L"nom", L"NULL", true)));
    while (reader.Next());
    return {pairs.begin(), pairs.end()};
}
