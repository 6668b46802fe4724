#pragma once

#include "calclib/aprinfo/kmrecord.h"
#include "t6flib/coords/waycoord.h"

#include <string>
#include <vector>

// The a-priori information of a trip's way: the direction and way it describes and its
// kilometres in the order of the absolute coordinate.
class VAprinfo
{
public:
    void SetWay(const std::wstring& dirCode, const std::wstring& wayName);
    void SetKmList(std::vector<VAprinfoKmRecord> records);

    const std::wstring& GetDirCode() const { return dirCode; }
    const std::wstring& GetWayName() const { return wayName; }

    // The kilometre holding the coordinate and the metres from its start. A coordinate before
    // the first kilometre or after the last counts from that kilometre's start (negative or
    // beyond its length); without kilometres {0, 0}.
    VWayCoord GetRealCoord(double absCoord) const;

private:
    std::wstring dirCode;
    std::wstring wayName;
    std::vector<VAprinfoKmRecord> kms;
};
