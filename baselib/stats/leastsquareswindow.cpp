/*
 * Fits a line to a sliding window of points: running sums gain each point put and lose each one
 * dropped, so a fit never walks the window.
 */
#include "baselib/stats/leastsquareswindow.h"

#include "baselib/core/exception.h"

#include <limits>

void VLeastSquaresSums::Add(double x, double y)
{
    Accumulate(sumY, sumYY, sumX, sumXX, sumXY, x, y);
    ++count;
}

void VLeastSquaresSums::Subtract(double x, double y)
{
    sumY -= y;
    sumYY -= y * y;
    sumX -= x;
    sumXX -= x * x;
    sumXY -= x * y;
    --count;
}

VLineEquation VLeastSquaresSums::GetLine() const
{
    // The coefficients satisfy a·x + b·y + c = 0: points (0, 1) and (1, 3) give 2, −1 and 1, so y
    // = 2x + 1.
    const double n = static_cast<double>(count);
    const double a = n * sumXY - sumX * sumY;
    double b = -(n * sumXX - sumX * sumX);
    // A single point, for one, gives b = 0; epsilon keeps b nonzero.
    if (b == 0)
        b = std::numeric_limits<double>::epsilon();
    const double c = sumXX * sumY - sumXY * sumX;
    return VLineEquation::FromCoefficients(a, b, c);
}

double VLeastSquaresWindow::Put(const VPlanePoint& point)
{
    points.push_back(point);
    sums.Add(point.x, point.y);
    return sums.sumXY;
}

double VLeastSquaresWindow::PutXY(double x, double y)
{
    return Put(VPlanePoint{x, y});
}

double VLeastSquaresWindow::GetFrontX() const
{
    if (points.empty())
        throw OUT_OF_BOUNDS_ERROR;
    return points.front().x;
}

void VLeastSquaresWindow::PopFront()
{
    // Dropping from an empty window would subtract a point that is not there from the sums.
    if (points.empty())
        throw OUT_OF_BOUNDS_ERROR;
    // The reference ends with pop_front, so the sums must be reduced first.
    const VPlanePoint& oldest = points.front();
    sums.Subtract(oldest.x, oldest.y);
    points.pop_front();
}
