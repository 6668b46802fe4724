#include "calclib/plan/plan.h"

#include <algorithm>
#include <cmath>
#include <experimental/simd>
#include <span>
#include <stdexcept>

namespace {

namespace stdx = std::experimental;

// A term of the sine series beside the same term of the cosine series.
using VSeriesPair = stdx::fixed_size_simd<double, 2>;

// The unit vector of a course (sin, cos), followed along the steps of a plan. A step that keeps
// the course keeps the vector as it is; a small turn rotates it by series of the turn, which are
// exact to the last place below MAX_TURN; a large turn, and every ANCHOR-th rotation, takes it
// from the library anew, so the rounding of the rotations never adds up.
class VCourseDirection
{
public:
    double GetSin() const { return sine; }
    double GetCos() const { return cosine; }

    void TurnTo(double angle)
    {
        const double turn = angle - course;
        if (turn == 0)
            return;
        if (rotations < ANCHOR && std::fabs(turn) < MAX_TURN)
        {
            // sin: turn (1 - t2/6 (1 - t2/20 (1 - t2/42))), cos: 1 - t2/2 (1 - t2/12 (1 - t2/30 (1 - t2/56))),
            // their divisions two at a time.
            const double t2 = turn * turn;
            const VSeriesPair squared(t2);
            const VSeriesPair inner = 1 - squared / VSeriesPair(DIVISORS[2], stdx::element_aligned);
            const VSeriesPair middle = 1 - squared / VSeriesPair(DIVISORS[1], stdx::element_aligned) * inner;
            const VSeriesPair outer = 1 - squared / VSeriesPair(DIVISORS[0], stdx::element_aligned) * middle;
            const double sinTurn = turn * outer[0];
            const double cosTurn = 1 - t2 / 2 * outer[1];
            const double rotated = sine * cosTurn + cosine * sinTurn;
            cosine = cosine * cosTurn - sine * sinTurn;
            sine = rotated;
            ++rotations;
        }
        else
        {
            sine = std::sin(angle);
            cosine = std::cos(angle);
            rotations = 0;
        }
        course = angle;
    }

private:
    // The series stop at the 7th (sin) and the 8th (cos) power of the turn: their next terms stay
    // below 1e-17 of the result for turns below 1/32 radian.
    static constexpr double MAX_TURN = 1.0 / 32;
    static constexpr int ANCHOR = 32;
    // The divisors of the terms of the sine (first) and the cosine (second), outermost first.
    static constexpr double DIVISORS[3][2] = {{6, 12}, {20, 30}, {42, 56}};

    double course = 0;
    double sine = 0;
    double cosine = 1;
    int rotations = 0;
};

} // namespace

void VPlanPoints::Reset()
{
    points.clear();
    loaded = false;
}

bool VPlan::Build(const VParameter& course, const VCoordinateParameter& coordinate)
{
    if (loaded)
        return true;
    searched = false;
    firstPlaced = -1;
    lastPlaced = -1;
    const std::size_t count = coordinate.GetCount();
    const std::int64_t first = course.GetFirstNonZero();
    const std::int64_t last = course.GetLastNonZero();
    points.clear();
    if (first < 0 || last < first)
    {
        points.resize(count);
        loaded = true;
        status.clear();
        return true;
    }
    const std::span<const float> angles = course.GetValues();
    const std::span<const double> x = coordinate.GetValues();
    const auto from = static_cast<std::size_t>(first);
    const auto to = static_cast<std::size_t>(last);
    if (to >= std::min(angles.size(), x.size()))
    {
        points.resize(count);
        throw std::out_of_range("VPlan::Build: the course reaches beyond the coordinates");
    }
    // Each point is written once: the origin up to the first frame, the steps, the origin after
    // the last frame.
    points.reserve(count);
    points.resize(from + 1);
    VCourseDirection direction;
    VPlanePoint point;
    double angleBefore = angles[from];
    double xBefore = x[from];
    for (std::size_t i = from + 1; i <= to; ++i)
    {
        const double angle = angles[i];
        direction.TurnTo((angleBefore + angle) / 2);
        angleBefore = angle;
        const double step = x[i] - xBefore;
        xBefore = x[i];
        point = {point.x + step * direction.GetSin(), point.y + step * direction.GetCos()};
        points.push_back(point);
    }
    points.resize(count);
    loaded = true;
    status.clear();
    return true;
}

std::int64_t VPlan::GetFirstPlaced() const
{
    if (!searched)
    {
        for (std::size_t i = 0; i < points.size() && firstPlaced < 0; ++i)
        {
            if (IsPlaced(i))
                firstPlaced = static_cast<std::int64_t>(i);
        }
        for (std::size_t i = points.size(); i > 0 && lastPlaced < 0; --i)
        {
            if (IsPlaced(i - 1))
                lastPlaced = static_cast<std::int64_t>(i - 1);
        }
        searched = true;
    }
    return firstPlaced;
}

std::int64_t VPlan::GetLastPlaced() const
{
    GetFirstPlaced();
    return lastPlaced;
}
