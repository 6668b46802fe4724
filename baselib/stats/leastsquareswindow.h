#pragma once

#include "baselib/dataflow/stagequeue.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/planepoint.h"

#include <cstddef>

// The five running sums of a least-squares line fit over n points.
struct VLeastSquaresSums
{
    void Add(double x, double y);
    void Subtract(double x, double y);
    // The regression line a·x + b·y + c = 0 with a = n·Sxy − Sx·Sy, b = −(n·Sxx − Sx²) and
    // c = Sxx·Sy − Sxy·Sx. When all x are equal b would be 0; it is replaced by the machine
    // epsilon so that the line stays defined and evaluates to 0.
    VLineEquation GetLine() const;
    // The sums of the points in order, each point read as (x, y) by coordinates(point): the same
    // sums as adding them one by one, with the five kept in registers over a long window.
    template <class Points, class Coordinates>
    static VLeastSquaresSums Of(const Points& points, Coordinates coordinates)
    {
        double y = 0, yy = 0, x = 0, xx = 0, xy = 0;
        std::size_t n = 0;
        for (const auto& point : points)
        {
            const auto [px, py] = coordinates(point);
            Accumulate(y, yy, x, xx, xy, px, py);
            ++n;
        }
        VLeastSquaresSums sums;
        sums.sumY = y;
        sums.sumYY = yy;
        sums.sumX = x;
        sums.sumXX = xx;
        sums.sumXY = xy;
        sums.count = n;
        return sums;
    }

    // One point into five sums, in the order every sum of the fit takes them.
    static void Accumulate(double& y, double& yy, double& x, double& xx, double& xy, double px, double py)
    {
        y += py;
        yy += py * py;
        x += px;
        xx += px * px;
        xy += px * py;
    }

    double sumY = 0;
    double sumYY = 0;
    double sumX = 0;
    double sumXX = 0;
    double sumXY = 0;
    std::size_t count = 0;
};

// A sliding least-squares window: points enter at the back and leave at the front; the sums
// are updated incrementally, never recomputed.
class VLeastSquaresWindow
{
public:
    // Appends the point and returns the new sum of x·y.
    double Put(const VPlanePoint& point);
    double PutXY(double x, double y);
    // Drops the oldest point; an empty window fails with an out-of-bounds error.
    void PopFront();

    VLineEquation GetLine() const { return sums.GetLine(); }
    // x of the oldest point; an empty window fails with an out-of-bounds error.
    double GetFrontX() const;
    std::size_t GetCount() const { return points.size(); }

private:
    VLeastSquaresSums sums;
    VStageQueue<VPlanePoint> points;
};
