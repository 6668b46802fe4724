/*
 * Maps coordinates to frame indices for providers tied to a trip. FindVisibleFrames turns a
 * coordinate window into a frame pair; GetVisibleRanges clamps that pair to the provider's points,
 * while GetFrameMarkRanges translates it into positions in a sparser list of marks. All of it
 * reads the coordinate array of the data set, which has to be loaded first, as the constructor
 * does.
 */
#include "grlib/providers/framedata.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/iterator/counting_iterator.hpp>

#include <algorithm>

const boost::shared_ptr<VDataSet>& RequireDataSet(const boost::shared_ptr<VDataSet>& dataSet)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    return dataSet;
}

// The check runs in the initializer list, so a null pointer throws before the body dereferences
// it.
VFrameDataProvider::VFrameDataProvider(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
}

double VFrameDataProvider::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(i);
}

// Only the two ends are compared: coordinates running from 5000 down to 3000 give 3000.
double GetFrameSpanMin(VDataSet& dataSet)
{
    const auto& coordinate = dataSet.GetAbsCoord();
    const std::size_t n = coordinate.GetCount();
    return n == 0 ? 0 : std::min(coordinate.GetItem(0), coordinate.GetItem(n - 1));
}

double GetFrameSpanMax(VDataSet& dataSet)
{
    const auto& coordinate = dataSet.GetAbsCoord();
    const std::size_t n = coordinate.GetCount();
    return n == 0 ? 0 : std::max(coordinate.GetItem(0), coordinate.GetItem(n - 1));
}

double VFrameDataProvider::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VFrameDataProvider::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

double VFrameDataProvider::GetYAt(double x) const
{
    const auto& coordinate = dataSet->GetAbsCoord();
    // Both counts are tested because GetCount() - 1 below would wrap for a provider without
    // points, even on a trip with frames.
    if (coordinate.GetCount() == 0 || GetCount() == 0)
        return 0;
    const std::size_t frame = std::min(coordinate.FindIndex(x, true), GetCount() - 1);
    return GetY(frame);
}

bool FindVisibleFrames(VDataSet& dataSet, double low, double high, std::size_t& first, std::size_t& last)
{
    const auto& coordinate = dataSet.GetAbsCoord();
    // On falling coordinates "before" is the side of the higher values.
    const bool falling = coordinate.IsFalling();
    // With frames at 300, 200, 100 and 0 and a window of 120 to 180, the search from 180 gives
    // frame 1 and the one from 120 gives frame 2.
    first = coordinate.FindIndexBefore(falling ? high : low, true);
    last = coordinate.FindIndexAfter(falling ? low : high, true);
    return first < coordinate.GetCount() && last < coordinate.GetCount();
}

std::vector<std::size_t> GetFrameMarkRanges(VDataSet& dataSet, std::size_t count,
                                            const std::function<std::uint64_t(std::size_t)>& frameOf, double xMin,
                                            double xMax, const VInterval& xRange)
{
    std::size_t firstFrame = 0;
    std::size_t lastFrame = 0;
    if (count == 0 || !FindVisibleFrames(dataSet, std::max(xMin, xRange.lower), std::min(xMax, xRange.upper),
                                         firstFrame, lastFrame))
        return {};
    const boost::counting_iterator<std::size_t> begin(0);
    const boost::counting_iterator<std::size_t> end(count);
    // Marks at frames 10, 40, 70 and 100 with visible frames 35 to 75 give a = 1 and b = 3, hence
    // {0, 3}. When no mark passes the test the search ends at count, which the counting iterator
    // can still yield; the return line brings it back to the last mark.
    const std::size_t a = *std::partition_point(begin, end, [&](std::size_t k) { return frameOf(k) < firstFrame; });
    const std::size_t b = *std::partition_point(begin, end, [&](std::size_t k) { return frameOf(k) <= lastFrame; });
    return {a == 0 ? 0 : a - 1, std::min(b, count - 1)};
}

std::vector<std::size_t> VFrameDataProvider::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    const std::size_t n = std::min(GetCount(), dataSet->GetAbsCoord().GetCount());
    std::size_t first = 0;
    std::size_t last = 0;
    if (n == 0 || !FindVisibleFrames(*dataSet, std::max(xMin, GetXRange().lower), std::min(xMax, GetXRange().upper),
                                     first, last))
        return {};
    // A provider may have fewer points than the trip has frames: with 50 points, visible frames 60
    // to 70 give {49, 49}.
    return {std::min(first, n - 1), std::min(last, n - 1)};
}
