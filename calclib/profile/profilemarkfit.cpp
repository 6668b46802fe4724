#include "calclib/profile/profilemarkfit.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"

#include <algorithm>

VProfileMarkFit::VProfileMarkFit(std::size_t mark, const boost::shared_ptr<VDataSet>& dataSet)
    : mark(mark), dataSet(dataSet)
{
    const VProfileMarkList& marks = dataSet->GetProfileMarks();
    if (mark == 0 || mark + 1 >= marks.GetCount())
        throw OUT_OF_BOUNDS_ERROR;
    const double before = static_cast<double>(marks.GetItem(mark - 1).frameIndex);
    const double after = static_cast<double>(marks.GetItem(mark + 1).frameIndex);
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
    if (!(lower < frame && frame < upper))
        return;
    VProfileMarkList& marks = dataSet->GetProfileMarks();
    VProfileMark& moved = marks.GetItem(mark);
    moved.frameIndex = static_cast<std::uint64_t>(frame);
    const std::size_t index = static_cast<std::size_t>(moved.frameIndex);
    moved.coordinate = dataSet->GetAbsCoord().GetItem(index);
    moved.height = dataSet->GetParameter(PROFILE).GetItem(index);
    value = RecallOrEvaluate(memo, position, [this, &marks] {
        dataSet->RecalcProfileElements(mark);
        const std::size_t from = static_cast<std::size_t>(marks.GetItem(mark - 1).frameIndex);
        const std::size_t to = static_cast<std::size_t>(marks.GetItem(mark + 1).frameIndex);
        return dataSet->GetParameter(DIFF_PROFILE).GetStdDev(std::min(from, to), std::max(from, to), 0);
    });
}
