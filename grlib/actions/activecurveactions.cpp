/*
 * Ends, advances or deletes the marking of the active curve in the curve list reached through the
 * base class. Ending and advancing demand a curve whose marks pass a check, whereas deletion takes
 * the active curve in whatever state and then brings the dependent plan and level data up to date.
 */
#include "grlib/actions/activecurveactions.h"

#include "baselib/core/exception.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "grlib/drawing/drawing.h"

#include <algorithm>
#include <optional>

namespace {

// A null pointer stands for no active curve and counts as not complete.
bool IsCompleteActiveCurve(const VCurve* curve)
{
    return curve != nullptr && curve->CheckMarks(false);
}

} // namespace

VActivateNextCurve::VActivateNextCurve(const boost::shared_ptr<VDataSet>& dataSet, VDrawing* chart,
                                       const std::wstring& name, std::int32_t code)
    : VCurveListAction(dataSet, name, code), chart(chart)
{
    if (chart == nullptr)
        throw NULL_POINTER_ERROR;
}

bool VActivateNextCurve::IsEnabled() const
{
    return IsCompleteActiveCurve(FindActiveCurve());
}

void VActivateNextCurve::Execute()
{
    VCurveList& curves = GetCurves();
    // Read before ApplyActiveCurve, since ending the marking can change which curve is active.
    const std::int64_t active = curves.GetActiveCurve();
    curves.ApplyActiveCurve();
    const std::int64_t count = static_cast<std::int64_t>(curves.GetCount());
    if (count == 0)
        return;
    // With 3 curves, index 1 leads to 2 and index 2 wraps to 0; a single curve is followed by
    // itself.
    const std::int64_t next = active + 1 < count ? active + 1 : 0;
    curves.SetActiveCurve(next);
    const VCurve& curve = curves.GetItem(static_cast<std::size_t>(next));
    // Without plan marks there is no middle to scroll to: the curve is active by now, but the
    // chart stays where it is.
    if (curve.GetPlanMarkCount() == 0)
        return;
    const double middle = curve.GetMiddleCoord(*dataSet);
    // The current X is the left edge of the page, hence the half page subtracted: a middle of 1000
    // and a page of 400 give 800. A middle of 100 would give -100 and is raised to the chart's
    // minimum.
    chart->SetCurrentX(std::max(chart->GetMinX(), middle - chart->GetPageWidth() * 0.5));
}

VApplyActiveCurve::VApplyActiveCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                     std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VApplyActiveCurve::IsEnabled() const
{
    return IsCompleteActiveCurve(FindActiveCurve());
}

void VApplyActiveCurve::Execute()
{
    GetCurves().ApplyActiveCurve();
}

VDeleteActiveCurveAction::VDeleteActiveCurveAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                   const std::wstring& name, std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VDeleteActiveCurveAction::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

std::wstring VDeleteActiveCurveAction::GetConfirmationQuestion() const
{
    return L"Разметка кривой будет удалена. Продолжить?";
}

void VDeleteActiveCurveAction::Execute()
{
    const VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // The frame must be taken before DeleteActiveCurve, after which the curve pointer may no
    // longer be used. It is optional because 0 is a valid frame number and cannot stand for "no
    // marks".
    std::optional<std::uint64_t> frame;
    if (curve->GetPlanMarkCount() != 0)
        frame = curve->GetPlanMark(0).index;
    else if (curve->GetLevelMarkCount() != 0)
        frame = curve->GetLevelMark(0).index;
    GetCurves().DeleteActiveCurve();
    dataSet->MarkChanged(code);
    // A curve without marks gives no place to recompute the plan at, but the steps after this one
    // still run.
    if (frame)
        dataSet->RecalcPlanAt(*frame, IsModel());
    RefreshModelAcceleration();
    dataSet->CalcDiffLevel(IsModel());
}
