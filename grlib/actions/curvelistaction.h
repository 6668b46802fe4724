#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VCurve;
class VCurveList;
class VDataSet;

// The base of the chart actions on one curve list of a trip's data set: the marked curves
// (CURVE_MARKS) or the model ones (MODEL_CURVES), chosen by the list code the chart was built
// with. Every use of the list, IsEnabled included, raises the data set's "Некорректный код
// параметра" for any other code. The actions change the data set in memory only and mark what
// they changed; saving the trip writes it.
class VCurveListAction : public VAction
{
protected:
    // An empty data set pointer raises the null-pointer error.
    VCurveListAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    VCurveList& GetCurves() const;
    // The curve being marked; null when none is.
    VCurve* FindActiveCurve() const;
    bool IsModel() const;
    // After the model curves changed, their unbalanced acceleration is computed again; nothing
    // for the marked curves.
    void RefreshModelAcceleration() const;
    // The plan around the frame of every plan mark of the curve, in mark order.
    void RecalcPlanAtMarks(const VCurve& curve) const;
    // The plan around the frame of plan mark 1, the first circular part's start.
    void RecalcPlanAtArc(const VCurve& curve) const;

    const boost::shared_ptr<VDataSet> dataSet;
    const std::int32_t code;
};
