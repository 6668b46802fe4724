#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class VDataSet;

// The data set itself; "Null pointer" for an empty one. The providers of a trip check their
// data set through it before anything else.
const boost::shared_ptr<VDataSet>& RequireDataSet(const boost::shared_ptr<VDataSet>& dataSet);

// The smaller and larger coordinate of the trip's first and last frame; 0 and 0 without frames.
// The data set must have loaded ABS_COORD.
double GetFrameSpanMin(VDataSet& dataSet);
double GetFrameSpanMax(VDataSet& dataSet);
// The frames of the coordinates [low, high] and one beyond each edge (clamped to the trip), the
// smaller first, on falling coordinates too; false without frames. The data set must have loaded
// ABS_COORD.
bool FindVisibleFrames(VDataSet& dataSet, double low, double high, std::size_t& first, std::size_t& last);
// The index pair {first, last} of count marks at ascending frames (frameOf(k) the frame of mark
// k) worth drawing in the window [xMin, xMax] narrowed by the X range: the marks on its frames
// and one beyond each edge. It holds on a ride against the kilometres too, where the marks' X
// fall as their frames rise and no search by X finds them. Nothing without marks or frames.
std::vector<std::size_t> GetFrameMarkRanges(VDataSet& dataSet, std::size_t count,
                                            const std::function<std::uint64_t(std::size_t)>& frameOf, double xMin,
                                            double xMax, const VInterval& xRange);

// A provider of one point per frame of a trip: X of point i is the absolute coordinate of
// frame i. The searches run over the coordinate array itself, so a ride against the kilometres
// (falling coordinates) finds its frames as well as a rising one.
class VFrameDataProvider : public VXOrderedDataProvider
{
public:
    double GetX(std::size_t i) const override;
    // The coordinates of the first and last frame, the smaller first; 0 without frames.
    double GetMinX() const override;
    double GetMaxX() const override;
    // GetY of the frame found at x (clamped to the trip), no interpolation; 0 without frames.
    double GetYAt(double x) const override;
    // The frames of the window and one beyond each edge, narrowed by the X range.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

protected:
    // Throws "Null pointer" for an empty data set; loads ABS_COORD.
    explicit VFrameDataProvider(const boost::shared_ptr<VDataSet>& dataSet);

    VDataSet& GetDataSet() const { return *dataSet; }

private:
    boost::shared_ptr<VDataSet> dataSet;
};
