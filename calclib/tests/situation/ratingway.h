#pragma once

// The way and the stored oversteps of the kilometre rating tests. The kilometres of the situation
// test way, 12 [0, 1000), 13 [1000, 2000) and 14 [2000, 3000), with speeds 120/80 over all:
// - distance ПЧ-5 of road 17 over [0, 1400) with the division ПЧ-5/ПЧУ-2/ПД-1 over it;
// - distance ПЧ-6 of road 17 over [1400, 3000) without divisions.
// So km 13 is split at its metre 400 by the distance boundary.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ratingway {

inline constexpr double DistanceBoundary = 1400;
inline constexpr std::int32_t RoadCode = 17;

inline VAprinfoDistRecord Distance(double base, double end, const std::wstring& code)
{
    VAprinfoDistRecord distance;
    distance.base = base;
    distance.end = end;
    distance.pchCode = code;
    distance.roadCode = RoadCode;
    distance.roadName = L"Октябрьская";
    return distance;
}

inline VAprinfoDivisionRecord Division(double base, double end, const std::wstring& pch, const std::wstring& pchu,
                                       const std::wstring& pd)
{
    VAprinfoDivisionRecord division;
    division.base = base;
    division.end = end;
    division.isThere = 1;
    division.pchCode = pch;
    division.pchuCode = pchu;
    division.pdCode = pd;
    return division;
}

inline VAprinfo Make(const std::wstring& firstPchu = L"2")
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.pchList.Add(Distance(0, DistanceBoundary, L"5"));
    aprinfo.pchList.Add(Distance(DistanceBoundary, VSituationTestWay::End, L"6"));
    aprinfo.divisionList.Add(Division(0, DistanceBoundary, L"5", firstPchu, L"1"));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, VSituationTestWay::End, VSpeeds(120, 80)));
    return aprinfo;
}

// The way with a temporary restriction of the reason over [base, end).
inline VAprinfo WithTempRestriction(double base, double end, std::int32_t reason)
{
    VAprinfo aprinfo = Make();
    VAprinfoTempSpeedRecord restriction;
    restriction.base = base;
    restriction.end = end;
    restriction.spd = VSpeeds(40, 40);
    restriction.reason_id = reason;
    aprinfo.speedTmpList.Add(restriction);
    return aprinfo;
}

// A ride with a frame every metre from `from` to `to` (either way).
inline VTemplateParameter<double> Ride(double from, double to)
{
    std::vector<double> coordinates;
    const double step = to >= from ? 1 : -1;
    for (double x = from; step * (to - x) >= 0; x += step)
        coordinates.push_back(x);
    VTemplateParameter<double> parameter;
    parameter.Create(std::move(coordinates), 1);
    return parameter;
}

// A stored overstep of the code and degree at x, on the way's kilometres, of amount 1 at 120/80.
inline VOverstepAnalysis Stored(std::uint32_t code, std::uint64_t degree, double x)
{
    VOverstepAnalysis overstep;
    overstep.SetType(code);
    overstep.SetDegree(degree);
    overstep.SetAmount(1);
    const double km = std::floor(x / 1000);
    overstep.SetCoordinates(VWayCoord(static_cast<std::int32_t>(12 + km), static_cast<float>(x - km * 1000)), x);
    overstep.SetExtent(x, x);
    overstep.SetSpeeds(VSpeeds(120, 80));
    overstep.SetRestriction(VSpeeds(120, 80));
    return overstep;
}

}  // namespace ratingway
