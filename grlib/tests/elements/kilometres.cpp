/*
 * Builds kilometre records with their pickets, puts the list into a VAprinfo and makes the
 * kilometre marks for the tests from that.
 */
#include "grlib/tests/elements/kilometres.h"

#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"

#include <vector>

std::shared_ptr<VCoordinatesData> MakeKilometres(int first, int count, double kmLength, int picketsPerKm)
{
    std::vector<VAprinfoKmRecord> kms;
    for (int j = 0; j < count; ++j)
    {
        const double base = j * kmLength;
        // km refers into kms, so its pickets are filled in before the next emplace_back, which may
        // move the records.
        VAprinfoKmRecord& km = kms.emplace_back(first + j, base, base + kmLength);
        const double length = kmLength / picketsPerKm;
        for (int m = 0; m < picketsPerKm; ++m)
        {
            VAprinfoPkRecord& picket = km.pk.emplace_back();
            picket.km = first + j;
            picket.pk = m + 1;
            picket.len = static_cast<float>(length);
            picket.base = base + m * length;
            picket.end = picket.base + length;
        }
    }
    VAprinfo aprinfo;
    aprinfo.SetKmList(kms);
    return std::make_shared<VCoordinatesData>(aprinfo, VInterval::All());
}
