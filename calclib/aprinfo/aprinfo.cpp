#include "calclib/aprinfo/aprinfo.h"

#include <algorithm>

void VAprinfo::SetWay(const std::wstring& dirCodeText, const std::wstring& wayNameText)
{
    dirCode = dirCodeText;
    wayName = wayNameText;
}

void VAprinfo::SetKmList(std::vector<VAprinfoKmRecord> records)
{
    kms = std::move(records);
}

VWayCoord VAprinfo::GetRealCoord(double absCoord) const
{
    if (kms.empty())
        return {};
    // The first kilometre that ends after the coordinate, else the last one.
    auto km = std::upper_bound(kms.begin(), kms.end(), absCoord,
                               [](double x, const VAprinfoKmRecord& record) { return x < record.end; });
    if (km == kms.end())
        --km;
    return {km->km, static_cast<float>(absCoord - km->base)};
}
