/*
 * Runs the operations that mark or fit a complete curve list, handing the progress dialog and the
 * list code to VDataSet, which does the work. The three markings first end the marking of the
 * active curve, because the list is about to be replaced, and they ask the user beforehand.
 * Optimisation keeps the curves in place, so it asks nothing, but it marks the list changed
 * itself.
 */
#include "grlib/actions/curvemarkingactions.h"

#include "baselib/core/exception.h"
#include "baselib/progress/auiprogressdialog.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "dblib/connection/database.h"
#include "grlib/actions/curveicons.h"
#include "grlib/actions/curvelistactions.h"

VAutomarkCurvesAction::VAutomarkCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                             const std::shared_ptr<VAUIProgressDialog>& progress,
                                             const std::wstring& name, std::int32_t code)
    : VCurveListAction(dataSet, name, code), progress(progress)
{
    // Tested once here, so that Execute can pass the dialog on without a test of its own.
    if (!progress)
        throw NULL_POINTER_ERROR;
    SetIcon(AUTOMARK_CURVES_XPM);
}

bool VAutomarkCurvesAction::IsEnabled() const
{
    // A wrong list code fails here already.
    GetCurves();
    return true;
}

std::wstring VAutomarkCurvesAction::GetConfirmationQuestion() const
{
    return ReplaceMarkingQuestion();
}

void VAutomarkCurvesAction::Execute()
{
    // Has to come before the new marking: once the list is replaced, the curve being marked may no
    // longer be in it. A wrong list code also throws here, before any marking starts.
    GetCurves().ApplyActiveCurve();
    dataSet->AutomarkCurves(progress, code);
}

VTransferAprinfoCurvesAction::VTransferAprinfoCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                           const std::shared_ptr<VAUIProgressDialog>& progress,
                                                           const std::wstring& name, std::int32_t code)
    : VCurveListAction(dataSet, name, code), progress(progress)
{
    if (!progress)
        throw NULL_POINTER_ERROR;
    SetIcon(TRANSFER_APRINFO_CURVES_XPM);
}

bool VTransferAprinfoCurvesAction::IsEnabled() const
{
    // The returned list is not used; the call is made for the error it raises on a wrong list
    // code.
    GetCurves();
    return true;
}

std::wstring VTransferAprinfoCurvesAction::GetConfirmationQuestion() const
{
    return ReplaceMarkingQuestion();
}

void VTransferAprinfoCurvesAction::Execute()
{
    GetCurves().ApplyActiveCurve();
    dataSet->TransferAprinfoCurves(progress, code);
}

VTransferZerolinesCurvesAction::VTransferZerolinesCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                               const std::shared_ptr<VIBDatabase>& database,
                                                               const std::shared_ptr<VAUIProgressDialog>& progress,
                                                               const std::wstring& name, std::int32_t code)
    : VCurveListAction(dataSet, name, code), database(database), progress(progress)
{
    // Either pointer being empty refuses the construction, although Execute passes on only the
    // progress dialog.
    if (!database || !progress)
        throw NULL_POINTER_ERROR;
    SetIcon(TRANSFER_ZEROLINES_CURVES_XPM);
}

bool VTransferZerolinesCurvesAction::IsEnabled() const
{
    GetCurves();
    return true;
}

std::wstring VTransferZerolinesCurvesAction::GetConfirmationQuestion() const
{
    return ReplaceMarkingQuestion();
}

void VTransferZerolinesCurvesAction::Execute()
{
    GetCurves().ApplyActiveCurve();
    dataSet->TransferZerolinesCurves(progress, code);
}

VOptimizeCurvesAction::VOptimizeCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                             const std::shared_ptr<VAUIProgressDialog>& progress,
                                             const std::wstring& name, std::int32_t code)
    : VCurveListAction(dataSet, name, code), progress(progress)
{
    // An empty progress dialog is accepted here, unlike in the marking actions, and reaches
    // OptimizeCurves as it is.
    SetIcon(OPTIMIZE_CURVES_XPM);
}

bool VOptimizeCurvesAction::IsEnabled() const
{
    return GetCurves().GetCount() != 0;
}

void VOptimizeCurvesAction::Execute()
{
    dataSet->OptimizeCurves(progress, code);
    // Runs on any normal return of OptimizeCurves, including one where single curves failed; an
    // exception skips it.
    dataSet->MarkChanged(code);
}
