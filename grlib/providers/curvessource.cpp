/*
 * Answers questions about single curves by forwarding each call to the curve in the data set; the
 * object itself holds only the data set and the choice between model and marked curves, made once
 * in the constructor. Methods that take a radius number translate it into plan element numbers or
 * pass it to the curve as a mark selector, while the element methods pass their number on
 * unchanged. Results are computed anew on each call, so they follow changes made to the list
 * elsewhere.
 */
#include "grlib/providers/curvessource.h"

#include "baselib/core/exception.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <utility>

namespace {

std::int32_t ListCode(bool model) { return model ? MODEL_CURVES : CURVE_MARKS; }

} // namespace

VCurvesSource::VCurvesSource(boost::shared_ptr<VDataSet> dataSet, bool model)
    : dataSet(std::move(dataSet)), model(model)
{
    if (!this->dataSet)
        throw NULL_POINTER_ERROR;
    this->dataSet->Load(ListCode(model));
}

VCurvesSource::VCurvesSource(boost::shared_ptr<VDataSet> dataSet) : dataSet(std::move(dataSet))
{
    if (!this->dataSet)
        throw NULL_POINTER_ERROR;
    // The model list is tried first and IsLoaded decides, because a load that returns normally is
    // not taken as proof that the list is there. Later calls go by the model flag, so it has to be
    // set before any of them.
    this->dataSet->Load(MODEL_CURVES);
    model = this->dataSet->IsLoaded(MODEL_CURVES);
    if (!model)
        this->dataSet->Load(CURVE_MARKS);
}

std::size_t VCurvesSource::GetCount() const { return dataSet->GetCurveList(ListCode(model)).GetCount(); }

// The reference points into the data set's list, so it must not be kept across changes that add,
// remove or sort curves.
const VCurve& VCurvesSource::GetCurve(std::size_t i) const
{
    return dataSet->GetCurveList(ListCode(model)).GetItem(i);
}

bool VCurvesSource::IsValid(std::size_t i) const { return GetCurve(i).CheckMarks(false); }

int VCurvesSource::GetOrientation(std::size_t i) const { return GetCurve(i).GetOrientation(); }

// r is a radius number or WHOLE_CURVE. The start and end methods differ only in the mark kind, the
// position and this selector.
double VCurvesSource::GetMarkCoord(std::size_t i, int kind, int position, int r) const
{
    return GetCurve(i).GetMarkAbsCoord(*dataSet, kind, position, r);
}

double VCurvesSource::GetPlanStart(std::size_t i) const
{
    return GetMarkCoord(i, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE);
}

double VCurvesSource::GetPlanEnd(std::size_t i) const
{
    return GetMarkCoord(i, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE);
}

double VCurvesSource::GetLevelStart(std::size_t i) const
{
    return GetMarkCoord(i, CURVE_MARK_LEVEL, CURVE_ENTRY_START, WHOLE_CURVE);
}

double VCurvesSource::GetLevelEnd(std::size_t i) const
{
    return GetMarkCoord(i, CURVE_MARK_LEVEL, CURVE_EXIT_END, WHOLE_CURVE);
}

std::size_t VCurvesSource::GetRadiusCount(std::size_t i) const { return GetCurve(i).GetRadiusCount(); }

double VCurvesSource::GetRadiusStart(std::size_t i, int j) const
{
    return GetMarkCoord(i, CURVE_MARK_PLAN, CURVE_ENTRY_START, j);
}

double VCurvesSource::GetRadiusEnd(std::size_t i, int j) const
{
    return GetMarkCoord(i, CURVE_MARK_PLAN, CURVE_EXIT_END, j);
}

// Plan elements alternate between transitions and circular parts, starting with a transition, so
// circular part j is element 2j + 1: part 0 is element 1, part 1 is element 3. Here j has to be a
// real radius number; WHOLE_CURVE is meant for the methods that pass j on to the curve.
double VCurvesSource::GetRadius(std::size_t i, int j) const
{
    return GetCurve(i).GetElementRadius(2 * static_cast<std::size_t>(j) + 1);
}

double VCurvesSource::GetRadiusLevel(std::size_t i, int j) const { return GetCurve(i).GetAvgLevel(*dataSet, j); }

double VCurvesSource::GetEntryLength(std::size_t i, int j) const
{
    // Radius 1 has its entry at element 2, its circular part at 3 and its exit at 4.
    return GetElementLength(i, 2 * static_cast<std::size_t>(j));
}

double VCurvesSource::GetCircleLength(std::size_t i, int j) const
{
    return GetElementLength(i, 2 * static_cast<std::size_t>(j) + 1);
}

double VCurvesSource::GetExitLength(std::size_t i, int j) const
{
    // In a curve of several radii the exit of one is the entry of the next: element 2 is the exit
    // of radius 0 and the entry of radius 1. Adding up the entry, circle and exit lengths of all
    // radii therefore counts the shared transitions twice.
    return GetElementLength(i, 2 * static_cast<std::size_t>(j) + 2);
}

VAngle VCurvesSource::GetTurnAngle(std::size_t i, int j) const { return GetCurve(i).GetTurnAngle(*dataSet, j); }

float VCurvesSource::GetStartMetre(std::size_t i, int j) const
{
    // The kilometre is dropped, so the end can be smaller than the start: an element from 12 km
    // 950 m to 13 km 50 m gives 950 and 50. Lengths have to come from the length methods, not from
    // this difference.
    return dataSet->GetAprinfo().GetRealCoord(GetRadiusStart(i, j)).m;
}

float VCurvesSource::GetEndMetre(std::size_t i, int j) const
{
    return dataSet->GetAprinfo().GetRealCoord(GetRadiusEnd(i, j)).m;
}

double VCurvesSource::GetElementLength(std::size_t i, std::size_t j) const
{
    return GetCurve(i).GetElementLength(*dataSet, j);
}

double VCurvesSource::GetElementRadius(std::size_t i, std::size_t j) const { return GetCurve(i).GetElementRadius(j); }

// The curve number plays no part, since the alternation of transitions and circular parts is the
// same for every curve.
bool VCurvesSource::IsRadiusElement(std::size_t, std::size_t j) const { return VCurve::IsRadiusElement(j); }

double VCurvesSource::GetMaxPlanOffset(std::size_t i) const
{
    return GetCurve(i).GetMaxPlanOffset(*dataSet, WHOLE_CURVE);
}

std::wstring VCurvesSource::GetTitle(std::size_t i) const
{
    const VCurve& curve = GetCurve(i);
    std::wstring title = curve.GetStatusText();
    if (!curve.comment.empty())
        title += L" (" + curve.comment + L")";
    return title;
}

const VSpeeds& VCurvesSource::GetSpeeds(std::size_t i) const { return GetCurve(i).speeds; }

std::int32_t VCurvesSource::GetSpeed(std::size_t i, VSpeedCategory category) const
{
    return GetSpeeds(i).GetSpeed(category);
}

double VCurvesSource::GetLevelElementLength(std::size_t i, std::size_t j) const
{
    return GetCurve(i).GetLevelElementLength(*dataSet, j);
}

double VCurvesSource::GetLevelElementElevation(std::size_t i, std::size_t j) const
{
    return GetCurve(i).GetElementLevel(j);
}

double VCurvesSource::GetModelAnp(std::size_t i, std::size_t j, VSpeedCategory category) const
{
    return GetCurve(i).GetModelAnpForCategory(*dataSet, j, category);
}

double VCurvesSource::GetModelPsi(std::size_t i, std::size_t j, VSpeedCategory category) const
{
    return GetCurve(i).GetModelPsiForCategory(*dataSet, j, category);
}

double VCurvesSource::GetRamp(std::size_t i, std::size_t j) const { return GetCurve(i).GetModelLevelOtvod(*dataSet, j); }

std::pair<std::int64_t, std::int64_t> VCurvesSource::GetMarkOffsets(std::size_t i, std::size_t j) const
{
    return GetCurve(i).GetMarkMismatchPair(*dataSet, j);
}

std::pair<double, double> VCurvesSource::GetAnpOffsets(std::size_t i, std::size_t j, VSpeedCategory category) const
{
    return GetCurve(i).GetModelAnpMismatchPair(*dataSet, j, category);
}

std::int32_t VCurvesSource::GetVkr(std::size_t i, std::size_t j, VSpeedCategory category) const
{
    // The curve takes the category before the element here and in GetVpr, the reverse of the order
    // used for the anp and psi values above.
    return GetCurve(i).GetElementVkr(*dataSet, category, j);
}

std::int32_t VCurvesSource::GetVpr(std::size_t i, std::size_t j, VSpeedCategory category) const
{
    return GetCurve(i).GetElementVpr(*dataSet, category, j);
}

// The parameters match GetVkr and GetVpr, but the category does not influence the result.
std::int32_t VCurvesSource::GetViz(std::size_t i, std::size_t j, VSpeedCategory) const
{
    return GetCurve(i).GetElementViz(*dataSet, j);
}
