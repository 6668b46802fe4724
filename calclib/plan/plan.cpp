#include "calclib/plan/plan.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace {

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
            const double t2 = turn * turn;
            const double sinTurn = turn * (1 - t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42)));
            const double cosTurn = 1 - t2 / 2 * (1 - t2 / 12 * (1 - t2 / 30 * (1 - t2 / 56)));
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
    points.assign(coordinate.GetCount(), VPlanePoint());
    const std::int64_t first = course.GetFirstNonZero();
    const std::int64_t last = course.GetLastNonZero();
    if (first >= 0 && last >= first)
    {
        const std::span<const float> angles = course.GetValues();
        const std::span<const double> x = coordinate.GetValues();
        if (static_cast<std::size_t>(last) >= std::min(angles.size(), x.size()))
            throw std::out_of_range("VPlan::Build: the course reaches beyond the coordinates");
        VCourseDirection direction;
        VPlanePoint point = points[static_cast<std::size_t>(first)];
        for (auto i = static_cast<std::size_t>(first) + 1; i <= static_cast<std::size_t>(last); ++i)
        {
            direction.TurnTo((double(angles[i - 1]) + double(angles[i])) / 2);
            const double step = x[i] - x[i - 1];
            point = {point.x + step * direction.GetSin(), point.y + step * direction.GetCos()};
            points[i] = point;
        }
    }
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
