#pragma once

#include "grlib/actions/curvelistaction.h"

// The marking of the active curve on the curvature chart: ending it, moving on to the next
// curve, deleting the curve being marked.

// Tab: ends the marking of the active curve, makes the next curve of the list active (the first
// after the last) and scrolls the chart so that the middle of that curve's plan marks comes to
// the centre of the page, though never before the chart's start. A curve whose marks fail their
// checks with signs stays active; the chart scrolls all the same. Enabled while a curve is active
// and passes VCurve::CheckMarks without signs.
class VActivateNextCurve : public VCurveListAction
{
public:
    // The chart owns the action and is not owned; empty pointers raise the null-pointer error.
    VActivateNextCurve(const boost::shared_ptr<VDataSet>& dataSet, VDrawing* chart, const std::wstring& name,
                       std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;

private:
    VDrawing* chart;
};

// Space: ends the marking of the active curve (VCurveList::ApplyActiveCurve); enabled as
// VActivateNextCurve.
class VApplyActiveCurve : public VCurveListAction
{
public:
    VApplyActiveCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

// Delete: removes the active curve whatever its marks, and recomputes the plan where it lay (at
// its first plan mark, or its first level mark when it has no plan marks) and the level
// difference. The menu asks first; the hot key does not.
class VDeleteActiveCurveAction : public VCurveListAction
{
public:
    VDeleteActiveCurveAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                             std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;
};
