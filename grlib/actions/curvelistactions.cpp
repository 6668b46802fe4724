/*
 * Empties or replaces whole markings: the curves, the straight marks, or one curve list filled
 * from the other. The main work is done by VDataSet, and the actions settle what has to happen
 * around it. Deleting the curves also filters the half-curve sections out of the side-track list,
 * before the curves themselves go. Actions that do not need the curve list still fetch it, for the
 * error a wrong list code raises.
 */
#include "grlib/actions/curvelistactions.h"

#include "baselib/core/exception.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/curveicons.h"

#include <vector>

namespace {

// Removes the half-curve sections, keeping the order of the others. Stored sections that cannot
// be read throw before anything changed: the save would otherwise keep their half-curves.
void RemoveHalfCurveSections(VDataSet& dataSet)
{
    // A failed load has two meanings: the file holds no such parameter, so there is nothing to
    // remove, or it holds one that could not be read, which must stop the deletion.
    if (!dataSet.Load(SIDEWAYS))
    {
        if (dataSet.FileHasParameter(SIDEWAYS))
            throw VSimpleException(L"Не удалось удалить разметку кривых", dataSet.GetLastError(), V_SOURCE);
        return;
    }
    VSidewayList& sideways = dataSet.GetSideways();
    std::vector<VSideway> kept;
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        if (sideways.GetItem(i).kind != VSideway::HALF_CURVE)
            kept.push_back(sideways.GetItem(i));
    }
    // Equal sizes mean that no half-curve was found, and the list is neither replaced nor marked
    // changed. Of 5 sections with 2 half-curves, 3 are kept and the list is replaced.
    if (kept.size() == sideways.GetCount())
        return;
    sideways.Assign(std::move(kept), sideways.GetFrameCount());
    dataSet.MarkChanged(SIDEWAYS);
}

} // namespace

std::wstring ReplaceMarkingQuestion()
{
    return L"Существующая разметка будет удалена. Продолжить?";
}

VDeleteAllCurvesAction::VDeleteAllCurvesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                               std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
    SetIcon(DELETE_ALL_CURVES_XPM);
}

bool VDeleteAllCurvesAction::IsEnabled() const
{
    return GetCurves().GetCount() != 0;
}

std::wstring VDeleteAllCurvesAction::GetConfirmationQuestion() const
{
    return L"Разметка всех кривых будет удалена. Продолжить?";
}

void VDeleteAllCurvesAction::Execute()
{
    // Fetched before the sections are touched, so that a wrong list code throws while the
    // side-track list is still whole.
    VCurveList& curves = GetCurves();
    RemoveHalfCurveSections(*dataSet);
    // The marking of the active curve is ended while the list still holds that curve.
    curves.ApplyActiveCurve();
    dataSet->DeleteCurves(code);
}

VDeleteAllLinesAction::VDeleteAllLinesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                             std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VDeleteAllLinesAction::IsEnabled() const
{
    // A wrong list code fails here already, as on the actions that read the list.
    GetCurves();
    return dataSet->GetLineMarks().GetCount() != 0;
}

std::wstring VDeleteAllLinesAction::GetConfirmationQuestion() const
{
    return L"Разметка прямых будет удалена. Продолжить?";
}

void VDeleteAllLinesAction::Execute()
{
    GetCurves();
    dataSet->DeleteLineMarks(code);
}

VCopyCurvesAction::VCopyCurvesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                     std::int32_t code)
    : VCurveListAction(dataSet, name, code)
{
}

bool VCopyCurvesAction::IsEnabled() const
{
    // A wrong list code fails here already.
    GetCurves();
    return true;
}

std::wstring VCopyCurvesAction::GetConfirmationQuestion() const
{
    return ReplaceMarkingQuestion();
}

void VCopyCurvesAction::Execute()
{
    dataSet->CopyCurves(code);
}
