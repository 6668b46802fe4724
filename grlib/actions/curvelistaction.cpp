/*
 * Gives the chart actions their common ground: the data set, the list code and the lookups built
 * on the two. The curve list and the active curve are fetched anew on each call, so an action
 * works on the list as it stands at that moment. The code also tells the recomputations whether to
 * treat model or marked curves.
 */
#include "grlib/actions/curvelistaction.h"

#include "baselib/core/exception.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

VCurveListAction::VCurveListAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                   std::int32_t code)
    : dataSet(dataSet), code(code)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

VCurveList& VCurveListAction::GetCurves() const
{
    return dataSet->GetCurveList(code);
}

VCurve* VCurveListAction::FindActiveCurve() const
{
    VCurveList& curves = GetCurves();
    const std::int64_t active = curves.GetActiveCurve();
    // The sign is tested before the cast to unsigned. With 3 curves, index 2 gives the last one, 3
    // and -1 give null.
    if (active < 0 || static_cast<std::uint64_t>(active) >= curves.GetCount())
        return nullptr;
    return &curves.GetItem(static_cast<std::size_t>(active));
}

bool VCurveListAction::IsModel() const
{
    return code == MODEL_CURVES;
}

void VCurveListAction::RefreshModelAcceleration() const
{
    if (IsModel())
        dataSet->LoadModelAnpForAllSpeeds();
}

void VCurveListAction::RecalcPlanAtMarks(const VCurve& curve) const
{
    for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
        dataSet->RecalcPlanAt(curve.GetPlanMark(i).index, IsModel());
}

void VCurveListAction::RecalcPlanAtArc(const VCurve& curve) const
{
    if (curve.GetPlanMarkCount() > 1)
        dataSet->RecalcPlanAt(curve.GetPlanMark(1).index, IsModel());
}
