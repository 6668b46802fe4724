/*
 * Checks that the needed parameter is in memory and then hands the marking to the data set or to
 * OptimizeProfileMarks. The actions keep no state of their own beyond the shared pointers, so they
 * always work on the marks the data set holds at that moment. Failures to load reach the user as
 * exceptions through RequireLoaded.
 */
#include "grlib/actions/profileactions.h"

#include "baselib/core/exception.h"
#include "baselib/progress/auiprogressdialog.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "calclib/profile/profilemarkfit.h"
#include "calclib/profile/slope.h"
#include "dblib/connection/database.h"

namespace {

// Shared by the two actions that replace the marks, so both ask in the same words.
const wchar_t REPLACE_MARKS_QUESTION[] = L"Существующие метки будут удалены. Продолжить?";

// The data set's operations leave the marks alone without the parameter and keep the reason as
// their last error; the user is told that reason instead.
void RequireLoaded(VDataSet& dataSet, std::int32_t code)
{
    // Load is tried only for a parameter that is not yet in memory.
    if (!dataSet.IsLoaded(code) && !dataSet.Load(code))
        throw VSimpleException(dataSet.GetLastError(), L"", V_SOURCE);
}

} // namespace

VAutomarkProfileAction::VAutomarkProfileAction(const boost::shared_ptr<VDataSet>& dataSet,
                                               const std::shared_ptr<VAUIProgressDialog>& progress)
    : dataSet(dataSet), progress(progress)
{
    // Checked once here, since Execute dereferences the data set without a test. The progress
    // dialog may be empty and is passed on as it is.
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(L"Автоматическая разметка профиля");
}

std::wstring VAutomarkProfileAction::GetConfirmationQuestion() const
{
    return REPLACE_MARKS_QUESTION;
}

void VAutomarkProfileAction::Execute()
{
    RequireLoaded(*dataSet, PROFILE);
    dataSet->MarkProfile(progress);
}

VOptimizeProfileAction::VOptimizeProfileAction(const boost::shared_ptr<VDataSet>& dataSet,
                                               const std::shared_ptr<VAUIProgressDialog>& progress)
    : dataSet(dataSet), progress(progress)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(L"Оптимизация разметки профиля");
}

bool VOptimizeProfileAction::IsEnabled() const
{
    // With two marks both are ends; the third gives the first inner one. The count is read at each
    // call, so the answer follows marks being added or deleted.
    return dataSet->GetProfileMarks().GetCount() >= 3;
}

void VOptimizeProfileAction::Execute()
{
    // This action needs the deviation DIFF_PROFILE, where the others in this group load PROFILE.
    RequireLoaded(*dataSet, DIFF_PROFILE);
    OptimizeProfileMarks(dataSet, progress);
}

VTransferMeasuredProfileAction::VTransferMeasuredProfileAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                               const std::shared_ptr<VIBDatabase>& database,
                                                               const std::shared_ptr<VAUIProgressDialog>& progress)
    : dataSet(dataSet), database(database), progress(progress)
{
    // Here the progress dialog is required too, unlike in the two actions above.
    if (!dataSet || !database || !progress)
        throw NULL_POINTER_ERROR;
    SetName(L"Разметка по предыдущим проездам");
}

std::wstring VTransferMeasuredProfileAction::GetConfirmationQuestion() const
{
    return REPLACE_MARKS_QUESTION;
}

void VTransferMeasuredProfileAction::Execute()
{
    RequireLoaded(*dataSet, PROFILE);
    dataSet->LoadProfileMarksFromDB(database, progress);
}

VAdjustProfileMarkHeight::VAdjustProfileMarkHeight(const boost::shared_ptr<VDataSet>& dataSet,
                                                   const std::wstring& name)
    : dataSet(dataSet)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VAdjustProfileMarkHeight::IsEnabled() const
{
    return dataSet->GetProfileMarks().GetCount() != 0;
}

void VAdjustProfileMarkHeight::Execute()
{
    RequireLoaded(*dataSet, PROFILE);
    // The heights are set before RecalcProfile so that the elements are computed from the new
    // ones. A failure here ends the action before that step. Afterwards, a failed RecalcProfile is
    // raised only if the list of slope elements is not empty.
    if (!dataSet->UpdateProfileMarkHeights())
        throw VSimpleException(dataSet->GetLastError(), L"", V_SOURCE);
    // A single mark bounds no element, so there is no ideal profile to compute.
    if (!dataSet->RecalcProfile() && dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT).GetCount() != 0)
        throw VSimpleException(dataSet->GetLastError(), L"", V_SOURCE);
}
