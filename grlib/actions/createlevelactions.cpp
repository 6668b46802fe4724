/*
 * Recalculates the elevations of one model curve or of the whole list. Calculate picks the curve's
 * method from the enumerator and empties that curve's cache, while Finish brings the list and the
 * data derived from it up to date. Both Execute methods call Finish once after the calculations,
 * whether these succeed or throw. The remaining classes add only a constructor that binds one
 * enumerator to the single-curve or the all-curves behaviour.
 */
#include "grlib/actions/createlevelactions.h"

#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

VCreateLevelAction::VCreateLevelAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                       VLevelCalculation calculation)
    : VCurveListAction(dataSet, name, MODEL_CURVES), calculation(calculation)
{
}

bool VCreateLevelAction::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

// Neither marks the list nor refreshes anything derived from it, so a caller has to follow with
// Finish, also when this throws.
void VCreateLevelAction::Calculate(VCurve& curve) const
{
    try
    {
        switch (calculation)
        {
        case VLevelCalculation::OPTIMAL:
            curve.CreateLevelOptimal(*dataSet);
            break;
        case VLevelCalculation::RATIONAL:
            curve.CreateLevelRational(*dataSet);
            break;
        case VLevelCalculation::FACT:
            curve.CreateLevelFact(*dataSet);
            break;
        }
    }
    catch (...)
    {
        // The parts before the failing one have their new elevations.
        curve.GetCache().Clear();
        // Passes on the same exception, so that Execute can call Finish and the reason still
        // reaches its caller.
        throw;
    }
    curve.GetCache().Clear();
}

// The change is marked before the two refreshes, so it stays marked even if one of them throws.
void VCreateLevelAction::Finish() const
{
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
    dataSet->CalcDiffLevel(IsModel());
}

void VCreateLevelAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    try
    {
        Calculate(*curve);
    }
    catch (...)
    {
        // Needed before the error leaves: if the third part of a curve fails, the first two
        // already differ from what the derived data was computed from. An exception thrown by
        // Finish here would replace the original one.
        Finish();
        throw;
    }
    Finish();
}

VCreateLevelOptimalAction::VCreateLevelOptimalAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                     const std::wstring& name)
    : VCreateLevelAction(dataSet, name, VLevelCalculation::OPTIMAL)
{
}

VCreateLevelRationalAction::VCreateLevelRationalAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                       const std::wstring& name)
    : VCreateLevelAction(dataSet, name, VLevelCalculation::RATIONAL)
{
}

VCreateLevelFactAction::VCreateLevelFactAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name)
    : VCreateLevelAction(dataSet, name, VLevelCalculation::FACT)
{
}

VCreateLevelAllCurvesAction::VCreateLevelAllCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                         const std::wstring& name, VLevelCalculation calculation)
    : VCreateLevelAction(dataSet, name, calculation)
{
}

bool VCreateLevelAllCurvesAction::IsEnabled() const
{
    // The opposite condition to the single-curve action's, so the two are never enabled in the
    // same state: an active curve offers only the first, a non-empty list without one only this.
    return GetCurves().GetCount() != 0 && FindActiveCurve() == nullptr;
}

void VCreateLevelAllCurvesAction::Execute()
{
    VCurveList& curves = GetCurves();
    try
    {
        // Finish stays outside the loop, so five curves cost one refresh rather than five. If the
        // curve at index 2 fails, 0 and 1 are complete, 2 may be partly recalculated, and 3 and 4
        // are not reached.
        for (std::size_t i = 0; i < curves.GetCount(); ++i)
            Calculate(curves.GetItem(i));
    }
    catch (...)
    {
        Finish();
        throw;
    }
    Finish();
}

VCreateLevelOptimalAllCurves::VCreateLevelOptimalAllCurves(const boost::shared_ptr<VDataSet>& dataSet,
                                                           const std::wstring& name)
    : VCreateLevelAllCurvesAction(dataSet, name, VLevelCalculation::OPTIMAL)
{
}

VCreateLevelRationalAllCurves::VCreateLevelRationalAllCurves(const boost::shared_ptr<VDataSet>& dataSet,
                                                             const std::wstring& name)
    : VCreateLevelAllCurvesAction(dataSet, name, VLevelCalculation::RATIONAL)
{
}

VCreateLevelFactAllCurves::VCreateLevelFactAllCurves(const boost::shared_ptr<VDataSet>& dataSet,
                                                     const std::wstring& name)
    : VCreateLevelAllCurvesAction(dataSet, name, VLevelCalculation::FACT)
{
}
