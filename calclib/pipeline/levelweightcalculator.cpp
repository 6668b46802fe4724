#include "calclib/pipeline/levelweightcalculator.h"

#include "baselib/core/exception.h"
#include "calclib/frames/liveparameter.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::size_t MEAN_LEVEL = 8;
// Mean cross level (mm) from which a frame between two curves of its side counts as in a curve.
constexpr double CURVE_LEVEL = 15.0;

double CheckedReach(double reach)
{
    if (!(reach >= 0))
        throw VSimpleException(L"Недопустимая отладочная настройка",
                               (boost::wformat(L"LEVEL_WEIGHT_BASE = %1%: охват должен быть не меньше 0 м") % reach)
                                   .str());
    return reach;
}

bool IsBeyond(const VStageQueue<VLevelWeightCalculator::VFramePtr>& frames, double reach)
{
    return std::fabs(frames.front()->absCoord - frames.back()->absCoord) > reach;
}

} // namespace

VLevelWeightCalculator::VLevelWeightCalculator()
    : reach(CheckedReach(DebugOptionValue<debugtags::LEVEL_WEIGHT_BASE>()))
{
}

void VLevelWeightCalculator::Put(const VFramePtr& frame)
{
    // The curve marks are final once a frame comes here: the stages before have let it go.
    const std::int32_t side = frame->marks.curveSide;
    if (side == -1 || side == 1)
        MarksOf(side).ahead.push_back(aheadFirst + ahead.size());
    ahead.push_back(frame);
    while (IsBeyond(ahead, reach))
        ProcessFront();
}

void VLevelWeightCalculator::Flush()
{
    while (!ahead.empty())
        ProcessFront();
}

bool VLevelWeightCalculator::Ready() { return outputQueue.size() > 1; }

void VLevelWeightCalculator::ProcessFront()
{
    VLiveParameter& frame = *ahead.front();
    for (const std::int32_t side : {-1, 1})
        frame.LevelWeight(side).Set(static_cast<float>(ComputeWeight(side)), false);
    for (VSideMarks& side : marks)
        if (!side.ahead.empty() && side.ahead.front() == aheadFirst)
        {
            side.ahead.pop_front();
            side.newestBehind = aheadFirst;
        }
    history.push_back(ahead.front());
    outputQueue.push_back(std::move(ahead.front()));
    ahead.pop_front();
    ++aheadFirst;
    while (IsBeyond(history, reach))
        history.pop_front();
}

double VLevelWeightCalculator::ComputeWeight(std::int32_t side) const
{
    const VLiveParameter& frame = *ahead.front();
    if (frame.marks.curveSide == side)
        return 1;
    // Distances in frames: B history frames after the nearest one behind, D from the frame to the
    // nearest one ahead. The history holds the frames just before the look-ahead.
    const VSideMarks& sideMarks = MarksOf(side);
    const bool hasBehind = sideMarks.newestBehind && *sideMarks.newestBehind + history.size() >= aheadFirst;
    const bool hasAhead = !sideMarks.ahead.empty();
    const auto b = hasBehind ? static_cast<double>(aheadFirst - 1 - *sideMarks.newestBehind)
                             : static_cast<double>(history.size());
    const auto d = hasAhead ? static_cast<double>(sideMarks.ahead.front() - aheadFirst)
                            : static_cast<double>(ahead.size());
    const auto a = static_cast<double>(ahead.size());
    const auto h = static_cast<double>(history.size());
    if (hasBehind && hasAhead)
    {
        if (std::fabs(frame.Derived(MEAN_LEVEL).GetValue()) >= CURVE_LEVEL)
            return 1;
        return std::min(2 * std::fabs(b - d) / (b + d), 1.0);
    }
    if (hasAhead)
        return std::min(2 * (a - d) / a, 1.0);
    if (hasBehind)
        return std::min(2 * (h - b) / h, 1.0);
    return 0;
}
