#include "calclib/oversteps/controloversteps.h"

#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"

#include "baselib/math/numeric.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <locale>
#include <set>

namespace {

const std::set<std::uint32_t> MEAN_CODES{29,    30,    10016, 10017, 10018, 10036, 10043, 10044, 10047, 10048,
                                         10051, 10052, 10055, 10056, 10057, 10058, 10066, 10067, 10074};
const std::set<std::uint32_t> SD_CODES{44,    45,    10019, 10020, 10021, 10037, 10045, 10046, 10049, 10050,
                                       10053, 10054, 10068, 10069, 10070, 10071, 10072, 10073, 10075};

// The deviation rows of 15 and 25 whole per cent of the norma.
const std::set<std::uint32_t> PERCENT15_CODES{44,    10019, 10020, 10021, 10037, 10049,
                                              10050, 10061, 10062, 10068, 10069};
constexpr std::uint32_t PERCENT25_CODE = 45;

// Whether |n - v| is at most `limit` whole per cent of |n|: divided by the signed norma, every
// deviation from a negative one would be a negative percentage and so in norm. Against a norma
// of 0 the percentage is infinite or undefined, so only the value 0 is within it; nothing is
// divided by 0.
bool IsWithinPercent(double value, double norma, double limit)
{
    if (norma == 0)
        return value == 0;
    return Round(std::fabs(norma - value) * 100 / std::fabs(norma)) <= limit;
}

bool IsWithin(double value, double norma, double tolerance)
{
    return std::fabs(value - norma) <= tolerance;
}

// The mean, or the population standard deviation, of the samples not marked corrupt; 0 when
// every sample is.
double RunStatistic(const VExcess& run, bool mean)
{
    if (!mean)
        return run.GetStdDev();
    const double value = run.GetMeanValue();
    return std::isnan(value) ? 0 : value;
}

} // namespace

bool IsControlSectionMeanCode(std::uint32_t code)
{
    return MEAN_CODES.contains(code);
}

bool IsControlSectionSdCode(std::uint32_t code)
{
    return SD_CODES.contains(code);
}

std::wstring ControlPercentDeviationText(double norma, double value)
{
    if (norma == 0)
        return L"-";
    return (ClassicFormat(L"%1%%%") % PercentDifference(norma, value)).str();
}

std::int32_t GetCarCheckSectionType(std::int32_t family, std::int32_t carSideFactor)
{
    const std::int32_t type = VAprinfo::GetCheckSectionType(family);
    // The left rail's kinds are even, each followed by the right rail's.
    if (carSideFactor > 0 || type < 2 || type > 9)
        return type;
    return type % 2 == 0 ? type + 1 : type - 1;
}

VControlSectionOverstep::VControlSectionOverstep(const VExcess& run, const VSituation& situation,
                                                 std::uint32_t typeCode, std::int32_t parameterCode)
{
    type = typeCode;
    const VPoint& centre = run.GetCentrePoint();
    TakeSamplePositions(run.GetPoints().front(), centre, run.GetPoints().back());
    absCoord = centre.coordinate;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    leftValue = Round(run.GetMaxValue() * 10) / 10;
    rightValue = Round(run.GetMinValue() * 10) / 10;

    const bool isMean = IsControlSectionMeanCode(typeCode);
    const double v = RunStatistic(run, isMean);
    double precision = 10;
    if (typeCode >= 10051 && typeCode <= 10054)
    {
        // The rail cant channels measure in per cent of slope; the value is the slope as a ratio.
        value = Round(v) / 100;
        precision = 100;
    }
    else if (typeCode >= 10055 && typeCode <= 10058)
        value = Round(v * 10) / 10 + 72.5;
    else
        value = Round(v * 10) / 10;

    const std::int32_t kind = GetCarCheckSectionType(parameterCode, situation.GetCarSideFactor());
    const double x = Round(absCoord);
    double reference = isMean ? situation.GetCheckSectionMeanWidth(kind, x)
                              : situation.GetCheckSectionSkoWidth(kind, x);
    if (isMean && parameterCode == LEVEL)
        reference *= situation.GetCarSideFactor();
    norma = static_cast<float>(Round(reference * precision) / precision);
    length = std::max(Round(std::fabs(end - start)), 1.0);
    Bind(situation);

    AddComment(GetNormText());
    if (NormDetectOptions().GetOption(L"SHOW_CONTROL_SECTION_VALUES").IsYes())
        AddComment((ClassicFormat(L"(%1%/%2%)") % value % norma).str());
}

bool VControlSectionOverstep::IsInNorm() const
{
    const std::uint32_t code = GetCode();
    const double v = GetValue();
    const double n = GetNorma();
    if (code == 29 || code == 10016 || code == 10017 || code == 10018 || code == 10036)
        return IsWithin(v, n, 1);
    if (code == 30)
        return IsWithin(v, n, std::fabs(n) * 0.04 + 2);
    if (PERCENT15_CODES.contains(code))
        return IsWithinPercent(v, n, 15);
    if (code == PERCENT25_CODE)
        return IsWithinPercent(v, n, 25);
    if (code == 10043 || code == 10044 || code == 10047 || code == 10048 || (code >= 10055 && code <= 10060))
        return !VControlWearMOCondition(n).Test(v, 0);
    if (code == 10051 || code == 10052)
        return !VControlCantingMOCondition(n).Test(v, 0);
    if (code == 10053 || code == 10054)
        return !VControlCantingSKOCondition(n).Test(v, 0);
    if (code == 10066 || code == 10067)
        return IsWithin(v, n, 20);
    if (code == 10074)
        return IsWithin(v, n, 10);
    return true;
}

std::wstring VControlSectionOverstep::GetNormText() const
{
    return IsInNorm() ? L"в норме!" : L"не в норме!";
}

int VControlSectionOverstep::GetSeverity() const
{
    return IsInNorm() ? 3 : 4;
}

std::wstring VControlSectionOverstep::GetFullTypeText() const
{
    return VBasicOverstep::GetFullTypeText() + L" " + WriteComments();
}

bool VControlSectionOverstep::IsVisible() const
{
    const std::uint32_t code = GetCode();
    if (code == 29 || code == 30)
        return true;
    return (code == 44 || code == 45) && NormDetectOptions().GetOption(L"SHOW_CONTROL_SECTION_SKO").IsYes();
}
