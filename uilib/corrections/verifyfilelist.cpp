/*
 * Builds the checks of one trip and runs them as a batch. Build loads the channels, finds the
 * reference of the gauge group and of the plan group, and makes a check for each other channel of
 * the group. MarkAffected only sets flags, and a following ComputeMarked acts on them. The checks
 * and Save work on the same data set, so Save writes whatever shifts the checks have applied.
 */
#include "uilib/corrections/verifyfilelist.h"

#include "baselib/core/exception.h"
#include "baselib/progress/auiprogressdialog.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <boost/format.hpp>

#include <array>
#include <vector>

namespace {

// A null progress is allowed and simply shows no messages.
void ShowMessage(const std::shared_ptr<VAUIProgressDialog>& progress, const std::wstring& text)
{
    if (progress)
        progress->SetMessage(0, text);
}

// The plan channel that PLAN_TRUSTED_DATA names; curvature for any other value.
std::int32_t PlanReferenceCode(VDataSet& dataSet)
{
    const VOption& option = dataSet.GetDetectOptions().GetOption(L"PLAN_TRUSTED_DATA");
    if (option.IsValue(L"уровень"))
        return LEVEL;
    if (option.IsValue(L"рихтовка левая"))
        return RICH_LEFT;
    if (option.IsValue(L"рихтовка правая"))
        return RICH_RIGHT;
    return CURV;
}

} // namespace

void VVerifyFileList::Build(const boost::shared_ptr<VDataSet>& dataSet,
                            const std::shared_ptr<VAUIProgressDialog>& progress)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    ShowMessage(progress, L"Загрузка данных");
    this->dataSet = dataSet;
    // A channel that does not load is reported by its check.
    for (std::int32_t code : {SPEED, WIDTH, WIDTH_FRONT, WIDTH_BACK, PPR_WIDTH, CURV, KURS, RICH_LEFT, RICH_RIGHT,
                              HISTORY})
        dataSet->Load(code);

    std::vector<std::shared_ptr<VVerifyFile>> checks;
    // The reference is not checked against itself: with WIDTH as reference the gauge group gives
    // three checks, while a reference outside the group would leave all four.
    const auto addGroup = [&](const std::array<std::int32_t, 4>& codes, std::int32_t reference) {
        for (std::int32_t code : codes)
        {
            if (code == reference)
                continue;
            ShowMessage(progress, (boost::wformat(L"Оценка сфазированности %1% относительно %2%") %
                                   GetParameterTitle(code) % GetParameterTitle(reference))
                                      .str());
            // Variant 0 makes the check move its own channel when applied and leave the reference
            // in place.
            checks.push_back(std::make_shared<VVerifyParameter>(code, reference, dataSet, 0));
        }
    };
    addGroup({WIDTH, WIDTH_FRONT, WIDTH_BACK, PPR_WIDTH}, dataSet->GetWidthSourceCode());
    addGroup({LEVEL, CURV, RICH_LEFT, RICH_RIGHT}, PlanReferenceCode(*dataSet));
    ShowMessage(progress, L"Завершение оценки");
    // The list is replaced in one go at the end, so an exception above leaves the earlier checks
    // in it.
    Assign(std::move(checks), dataSet->GetFrameCount());
}

void VVerifyFileList::MarkAffected()
{
    for (const std::shared_ptr<VVerifyFile>& check : items)
    {
        if (check->IsAffected())
            check->MarkForComputing();
    }
}

void VVerifyFileList::ComputeMarked(const std::shared_ptr<VAUIProgressDialog>& progress, bool full)
{
    for (const std::shared_ptr<VVerifyFile>& check : items)
    {
        // The stop flag is asked before each check, not during one. Checks skipped this way stay
        // marked, so a later call picks them up; without a progress nothing stops the pass.
        if (check->NeedsComputing() && !(progress && progress->GetStopFlag()))
            check->Compute(progress, full);
    }
}

bool VVerifyFileList::Save()
{
    // Before a successful start of Build there is no data set and nothing to save.
    if (!dataSet)
        return false;
    // A failed save keeps the file open, so that the trip can still be saved.
    if (!dataSet->Save())
        return false;
    if (dataSet->IsOpen())
        dataSet->CloseFile();
    return true;
}
