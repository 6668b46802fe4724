#include "calclib/oversteps/gaugeoversteps.h"

#include "baselib/math/numeric.h"
#include "baselib/text/classicformat.h"

#include "baselib/core/singleton.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <locale>

namespace {

constexpr std::uint32_t CODE_WIDEN = 1;
constexpr std::uint32_t CODE_NARROW = 2;
constexpr std::uint32_t CODE_OTVOD_WIDTH = 3;
constexpr std::uint32_t CODE_DIFF_WIDTH = 83;
constexpr std::uint32_t CODE_TRANSITION_WIDTH = 93;

const wchar_t* const SWITCH_REASON = L"Стрелка или уравнительный прибор";

double MaxAbsValue(const VExcess& run)
{
    return std::max(std::fabs(run.GetMaxValue()), std::fabs(run.GetMinValue()));
}

// The length per 4 m: rounded up under "ГН-617" when asked, else to nearest.
int AmountOfLength(double length, bool ceilUnder617)
{
    const double quarters = length / 4;
    return static_cast<int>(ceilUnder617 && DetectOptions().IsInstruction617() ? std::ceil(quarters)
                                                                               : std::round(quarters));
}

// Under "ГН-617": the span of the samples that are of degree 3 or 4 at the speeds, per 4 m
// rounded up; 0 when none is. Degree 4 counts 1; the other documents count the length.
template <class Condition>
unsigned AmountAt(const VExcess& run, std::uint64_t degree, double length, const Condition& makeCondition)
{
    if (degree == 4)
        return 1;
    if (!DetectOptions().IsInstruction617())
        return static_cast<unsigned>(AmountOfLength(length, false));
    const auto degree3 = makeCondition(3);
    const auto degree4 = makeCondition(4);
    const VPoint* first = nullptr;
    const VPoint* last = nullptr;
    for (const VPoint& sample : run.GetPoints())
        if (degree3.Test(sample.value, 4) || degree4.Test(sample.value, 4))
        {
            if (!first)
                first = &sample;
            last = &sample;
        }
    if (!first)
        return 0;
    return static_cast<unsigned>(std::ceil(std::ceil(std::fabs(last->coordinate - first->coordinate)) / 4));
}

} // namespace

VNarrowOverstep::VNarrowOverstep(const boost::shared_ptr<VExcess>& run, std::uint64_t degree,
                                 const VSituation& situation)
    : run(run)
{
    this->degree = degree;
    type = CODE_NARROW;
    Evaluate(situation);
}

void VNarrowOverstep::AppendRun(const VExcess& other, const VSituation& situation)
{
    run->AppendRun(other);
    Evaluate(situation);
}

void VNarrowOverstep::Evaluate(const VSituation& situation)
{
    VRunPosition::Apply(*this, *run, situation);
    value = RoundNarrowValue(run->GetMinValue());
    length = std::max(RoundMetres(run->GetLength()), 1.0);
    const double x = GetAbsCoord();
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    norma = normWidth = situation.GetNormWidthMin(x);
    concreteSleeper = situation.IsStandardGauge(x);
    restriction = speeds;
    Bind(situation);

    const auto degree4At = [this](const VSpeeds& at) {
        return VNarrowCondition(4, at, norma, normWidth, passportRadius, concreteSleeper);
    };
    if (degree == 4)
        restriction = StepDownWhile(restriction, [&](const VSpeeds& at) {
            return at.GetMaxSpeed() > 0 && degree4At(at).Test(value, length);
        });
    if (nearExpansionJoint)
        AddComment(L"ур.пр.");
    if (DetectOptions().IsInstruction617())
    {
        if (degree == 3 && degree4At(restriction).Test(value - 1, length))
            closeToUpper = true;
        if (degree == 2)
            closeToUpper =
                IsCloseToUpperOfDegree2(std::fabs(value - normWidth), FindNarrowNormRow(2, speeds, normWidth));
        if (onSwitch)
        {
            AddComment(L"стр.");
            Exclude(SWITCH_REASON);
        }
        if (concreteSleeper)
            AddComment(L"ЖБ2005");
        return;
    }
    if (subgradeMark)
        AddComment(L"дз");
    if (concreteSleeper)
        AddComment(L"ЖБ96");
}

int VNarrowOverstep::GetAmount() const
{
    return degree == 4 ? 1 : AmountOfLength(length, true);
}

int VNarrowOverstep::GetPenalty() const
{
    const bool concreteTable = concreteSleeper && norma == 1520 && GetSpeeds().GetMaxSpeed() <= 200;
    VTablePenaltyKeys keys;
    keys.table = concreteTable ? PENALTY_NARROW_CONCRETE : PENALTY_NARROW;
    keys.norm = norma;
    keys.verifyNorm = static_cast<int>(norma);
    keys.lengthRule = VPenaltyLengthRule::GAUGE;
    return GetTablePenalty(*this, keys);
}

std::wstring VNarrowOverstep::GetExtraText() const
{
    return (ClassicFormat(L"%d") % GetAmount()).str();
}

unsigned VNarrowOverstep::GetAmountAt(const VSpeeds& restrictionSpeeds) const
{
    return AmountAt(*run, degree, length, [&](std::int64_t level) {
        return VNarrowCondition(level, restrictionSpeeds, normWidth, norma, passportRadius, concreteSleeper);
    });
}

VWidenOverstep::VWidenOverstep(const boost::shared_ptr<VExcess>& run, std::uint64_t degree,
                               const VSituation& situation)
    : run(run)
{
    this->degree = degree;
    type = CODE_WIDEN;
    Evaluate(situation);
}

void VWidenOverstep::AppendRun(const VExcess& other, const VSituation& situation)
{
    run->AppendRun(other);
    Evaluate(situation);
}

void VWidenOverstep::Evaluate(const VSituation& situation)
{
    VRunPosition::Apply(*this, *run, situation);
    value = RoundOverstepValue(run->GetMaxValue());
    length = std::max(RoundMetres(run->GetLength()), 1.0);
    const double x = GetAbsCoord();
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    norma = normWidth = situation.GetNormWidthMax(x);
    normWear = situation.GetNormWear(x);
    restriction = speeds;
    Bind(situation);

    const auto degree4At = [this](const VSpeeds& at, double base) {
        return VWidenCondition(4, at, base, normWidth, passportRadius, normWear);
    };
    if (degree == 4)
        restriction = StepDownWhile(restriction, [&](const VSpeeds& at) {
            return at.GetMaxSpeed() > 0 && degree4At(at, norma).Test(value, length);
        });
    if (onSwitch && value > 1546)
    {
        restriction.Limit(0);
        AddComment(L"ШК>1546");
    }
    if (degree == 0)
        MarkCloseToUnsafe(true);
    if (nearExpansionJoint)
        AddComment(L"ур.пр.");
    if (DetectOptions().IsInstruction617())
    {
        if (degree == 3 && degree4At(restriction, norma - 1).Test(value, length))
            closeToUpper = true;
        if (degree == 2)
            closeToUpper = IsCloseToUpperOfDegree2(std::fabs(value - normWidth),
                                                   FindWidenNormRow(2, speeds, normWidth, passportRadius));
        if (onSwitch)
        {
            Exclude(SWITCH_REASON);
            AddComment(L"стр.");
        }
        closeToUnsafe = degree != 4 && degree4At(speeds, norma).Test(value, length);
        return;
    }
    if (subgradeMark)
        AddComment(L"дз");
}

int VWidenOverstep::GetAmount() const
{
    return degree == 4 ? 1 : AmountOfLength(length, false);
}

int VWidenOverstep::GetPenalty() const
{
    if (IsExcluded() || degree == 0)
        return 0;
    VTablePenaltyKeys keys;
    keys.table = PENALTY_WIDEN;
    keys.norm = norma;
    keys.extra = passportRadius;
    keys.verifyNorm = static_cast<int>(norma);
    keys.verifyRadius = static_cast<int>(passportRadius);
    keys.verifyWear = static_cast<int>(normWear);
    keys.lengthRule = VPenaltyLengthRule::GAUGE;
    return GetTablePenalty(*this, keys);
}

std::wstring VWidenOverstep::GetExtraText() const
{
    const int amount = GetAmount();
    return amount == 0 ? std::wstring() : (ClassicFormat(L"%d") % amount).str();
}

unsigned VWidenOverstep::GetAmountAt(const VSpeeds& restrictionSpeeds) const
{
    return AmountAt(*run, degree, length, [&](std::int64_t level) {
        return VWidenCondition(level, restrictionSpeeds, normWidth, norma, passportRadius, normWear);
    });
}

VOtvodWidthOverstep::VOtvodWidthOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation)
{
    VRunPosition::Apply(*this, *run, situation);
    value = RoundTo(MaxAbsValue(*run), 2);
    length = std::floor(std::fabs(start - end) + (DetectOptions().IsInstruction436() ? 2 : 0));
    type = CODE_OTVOD_WIDTH;
    degree = 0;
    speeds = situation.GetSpeeds(GetAbsCoord());
    restriction = speeds;
    Bind(situation);

    const bool inSwitchZone = situation.IsOnSwitch(GetRange()).first;
    if (!onSwitch && !inSwitchZone && !nearExpansionJoint)
    {
        const bool raised = DetectOptions().IsInstruction617() || (DetectOptions().IsInstruction436() && wayClass > 3);
        const std::int32_t threshold = raised ? 25 : 0;
        while (restriction.GetMaxSpeed() > threshold && VOtvodWidthCondition(restriction, 0).Test(value, length))
            restriction.DecreaseMaxSpeed(5);
    }
    if (onSwitch || inSwitchZone)
    {
        AddComment(L"стр.");
        Exclude(SWITCH_REASON);
    }
    if (nearExpansionJoint)
    {
        AddComment(L"ур.пр.");
        Exclude(SWITCH_REASON);
    }
    if (wayClass > 3)
        AddComment((ClassicFormat(L"класс %1%") % wayClass).str());
    if (DetectOptions().IsInstruction436() && subgradeMark)
        AddComment(L"дз");
    if (!IsExcluded() && !HasRestriction())
        MarkCloseToUnsafe(true);
}

int VOtvodWidthOverstep::GetPenalty() const
{
    return !IsExcluded() && HasRestriction() ? 100 : 0;
}

VTransitionWidthOverstep::VTransitionWidthOverstep(const boost::shared_ptr<VExcess>& run,
                                                   const VSituation& situation)
{
    VRunPosition::Apply(*this, *run, situation);
    value = RoundTo(MaxAbsValue(*run), 1);
    length = std::floor(std::fabs(start - end));
    type = CODE_TRANSITION_WIDTH;
    degree = 0;
    speeds = situation.GetSpeeds(GetAbsCoord());
    tempSpeeds = situation.GetTempSpeeds(GetAbsCoord());
    restriction = speeds;
    Bind(situation);
    if (onSwitch)
    {
        AddComment(L"стр.");
        Exclude(SWITCH_REASON);
    }
    if (nearExpansionJoint)
    {
        AddComment(L"ур.пр.");
        Exclude(SWITCH_REASON);
    }
    if (DetectOptions().IsInstruction436() && subgradeMark)
        AddComment(L"дз");
}

int VTransitionWidthOverstep::GetPenalty() const
{
    return IsExcluded() ? 0 : 20;
}

VDiffWidthOverstep::VDiffWidthOverstep(const boost::shared_ptr<VExcess>& run, const VSituation& situation)
{
    VRunPosition::Apply(*this, *run, situation);
    absCoord = run->GetMaxCoordinate();
    wayCoord = situation.GetRealCoord(GetAbsCoord());
    value = std::round(MaxAbsValue(*run));
    length = std::max(std::round(std::fabs(end - start)), 1.0);
    degree = 0;
    type = CODE_DIFF_WIDTH;
    speeds = situation.GetSpeeds(GetAbsCoord());
    restriction = speeds;
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
    Bind(situation);
}

std::wstring VDiffWidthOverstep::GetDescription() const
{
    return (ClassicFormat(L"%s %0.1f %s") % GetFullTypeText() % value %
            (HasRestriction() ? SpeedsToText(restriction) : std::wstring()))
        .str();
}

VWidthZeroOverstep::VWidthZeroOverstep(double coordinate, double zeroValue, double extraValue, std::uint32_t code,
                                       const VSituation& situation)
    : extraValue(extraValue)
{
    start = end = absCoord = coordinate;
    wayCoord = situation.GetRealCoord(GetAbsCoord());
    value = this->zeroValue = RoundTo(zeroValue, 1);
    length = 1;
    type = code;
    degree = 0;
    AddComment((ClassicFormat(L"%1$.2f") % extraValue).str());
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

std::wstring VWidthZeroOverstep::GetValueText() const
{
    return (ClassicFormat(L"%1$.2f") % zeroValue).str();
}

VWidthCorrelationOverstep::VWidthCorrelationOverstep(double from, double to, double correlation, std::uint32_t code,
                                                     const VSituation& situation)
{
    start = from;
    end = to;
    // One metre back from the last frame along the travel, so that on a ride against the
    // kilometres too it lies inside the data and reaches a kilometre record.
    absCoord = situation.GetMoveDirection() < 0 ? std::min(from, to) + 1 : std::max(from, to) - 1;
    wayCoord = situation.GetRealCoord(GetAbsCoord());
    value = RoundTo(correlation, 1);
    length = std::max(RoundMetres(std::fabs(to - from)), 1.0);
    type = code;
    degree = 0;
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

std::wstring VWidthCorrelationOverstep::GetValueText() const
{
    return (ClassicFormat(L"%1$.2f") % value).str();
}

double GetDiffWidthThreshold()
{
    VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    return VSingleton<VCalcOptions>::CheckInitialized(options).GetMaxDiffWidth();
}
