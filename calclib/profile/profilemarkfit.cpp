/*
 * Slides each inner profile mark in turn to the frame where DIFF_PROFILE between its neighbours
 * deviates least. The optimiser's trial positions are written straight into the data set's own
 * mark list, so a mark is fitted against a left neighbour that has already been moved. The profile
 * elements have to be recomputed after a move and before the deviation is read.
 */
#include "calclib/profile/profilemarkfit.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/operationprogress.h"

#include <algorithm>

namespace {

// The tuning of the profile mark search: initial and final step, frames.
constexpr double INITIAL_STEP = 10;
constexpr double FINAL_STEP = 0.1;

} // namespace

VProfileMarkFit::VProfileMarkFit(std::size_t mark, const boost::shared_ptr<VDataSet>& dataSet)
    : mark(mark), dataSet(dataSet)
{
    const VProfileMarkList& marks = dataSet->GetProfileMarks();
    // Testing for 0 first matters because mark - 1 is unsigned and would wrap. With 5 marks, 1 to
    // 3 pass.
    if (mark == 0 || mark + 1 >= marks.GetCount())
        throw OUT_OF_BOUNDS_ERROR;
    const double before = static_cast<double>(marks.GetItem(mark - 1).frameIndex);
    const double after = static_cast<double>(marks.GetItem(mark + 1).frameIndex);
    // The limits are taken once, so the neighbours must stay put while this object is in use.
    lower = std::min(before, after);
    upper = std::max(before, after);
    Evaluate(GetPosition());
}

VSearchPoint VProfileMarkFit::GetPosition() const
{
    return {static_cast<double>(dataSet->GetProfileMarks().GetItem(mark).frameIndex)};
}

void VProfileMarkFit::Evaluate(const VSearchPoint& position)
{
    const double frame = position.at(0);
    // Written as a negation so that a NaN position is refused too; the mark and the value then
    // stay as they were.
    if (!(lower < frame && frame < upper))
        return;
    VProfileMarkList& marks = dataSet->GetProfileMarks();
    VProfileMark& moved = marks.GetItem(mark);
    // The fraction is cut off: positions 12.0 and 12.9 both put the mark on frame 12.
    moved.frameIndex = static_cast<std::uint64_t>(frame);
    const std::size_t index = static_cast<std::size_t>(moved.frameIndex);
    moved.coordinate = dataSet->GetAbsCoord().GetItem(index);
    moved.height = dataSet->GetParameter(PROFILE).GetItem(index);
    // The mark has moved by now even if the memo answers, but the elements are recomputed only for
    // a new position.
    value = RecallOrEvaluate(memo, position, [this, &marks] {
        dataSet->RecalcProfileElements(mark);
        const std::size_t from = static_cast<std::size_t>(marks.GetItem(mark - 1).frameIndex);
        const std::size_t to = static_cast<std::size_t>(marks.GetItem(mark + 1).frameIndex);
        return dataSet->GetParameter(DIFF_PROFILE).GetStdDev(std::min(from, to), std::max(from, to), 0);
    });
}

void OptimizeProfileMarks(const boost::shared_ptr<VDataSet>& dataSet,
                          const std::shared_ptr<VAUIProgressDialog>& progress)
{
    VOperationProgress dialog(progress, L"Оптимизация профиля", 0);
    dialog.SetMessage(L"Оптимизация профиля");
    // The marks move over the profile and are judged by the deviation from the ideal profile.
    if (!dataSet->Load(DIFF_PROFILE))
        return;
    VProfileMarkList& marks = dataSet->GetProfileMarks();
    dialog.SetRange(marks.GetCount());
    // Adding to k rather than subtracting from the unsigned count keeps an empty list from
    // wrapping; fewer than three marks give no pass.
    for (std::size_t k = 1; k + 1 < marks.GetCount(); ++k)
    {
        dialog.SetPosition(k);
        if (dialog.IsStopped())
            break;
        VProfileMarkFit fit(k, dataSet);
        VOptimizer<VProfileMarkFit>(fit).Minimize(INITIAL_STEP, FINAL_STEP);
        // The search may end on a position it remembered without computing: the elements follow
        // the mark where it stays.
        dataSet->RecalcProfileElements(k);
    }
    // Also reached after a stop, since marks fitted before it keep their new places.
    dataSet->MarkChanged(PROF_MARKS);
}
