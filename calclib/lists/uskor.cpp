#include "calclib/lists/uskor.h"

#include "baselib/progress/progressbox.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/format.hpp>

#include <cmath>
#include <utility>

namespace {

// A vertical acceleration above this holds gravity, m/s².
constexpr double GRAVITY_LIMIT = 6.0;
constexpr double GRAVITY = 9.8;
// Runs shorter than this are noise, m.
constexpr double MIN_RUN_LENGTH = 1.0;

// The run of one axis: where it started and where its maximum lies.
class VAxisRun
{
public:
    VAxisRun(std::uint8_t kind, float threshold) : kind(kind), threshold(threshold) {}

    // One frame's absolute acceleration; a run that ends here and is long enough joins the list.
    void Put(double value, double x, std::int32_t speed, VUskorList& list)
    {
        if (value >= threshold)
        {
            if (!inRun)
            {
                start = x;
                inRun = true;
            }
            if (value > maximum)
            {
                maximum = value;
                maxCoordinate = x;
                maxSpeed = speed;
            }
        }
        else if (maximum != 0)
        {
            Close(x, list);
        }
    }

    // After the last frame, at its coordinate: a run that reaches the end of the trip is as real
    // as one that ends before it, and is kept when it is long enough.
    void Flush(double lastX, VUskorList& list)
    {
        if (inRun)
            Close(lastX, list);
    }

private:
    // Ends the run at x; it joins the list when it lasted at least MIN_RUN_LENGTH.
    void Close(double x, VUskorList& list)
    {
        const double length = x - start;
        if (length >= MIN_RUN_LENGTH)
            list.Add({maxCoordinate, length, kind, maximum, threshold, maxSpeed});
        maximum = 0;
        maxSpeed = 0;
        inRun = false;
    }

    std::uint8_t kind;
    double threshold;
    double start = 0;
    double maximum = 0;
    double maxCoordinate = 0;
    std::int32_t maxSpeed = 0;
    bool inRun = false;
};

} // namespace

bool VUskorList::Load(VDataSet& dataSet, VProgressInterface* progress)
{
    if (IsLoaded())
        return true;
    for (std::int32_t code : {ABS_COORD, USK_VERT, USK_HOR, SPEED})
    {
        if (!dataSet.Load(code))
        {
            status = dataSet.GetLastError();
            return false;
        }
    }
    Clear();
    const std::pair<float, float> passes[] = {{0.5f, 0.2f}, {1.0f, 0.7f}, {1.5f, 1.0f}, {2.0f, 1.5f}};
    for (const auto& [vertical, horizontal] : passes)
        LoadPass(dataSet, vertical, horizontal, progress);
    SetLoaded(dataSet.GetFrameCount());
    return true;
}

void VUskorList::LoadPass(VDataSet& dataSet, float vertical, float horizontal, VProgressInterface* progress)
{
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VParameter& verticals = dataSet.GetParameter(USK_VERT);
    const VParameter& horizontals = dataSet.GetParameter(USK_HOR);
    const VParameter& speeds = dataSet.GetParameter(SPEED);
    if (progress != nullptr)
    {
        const std::wstring message =
            (boost::wformat(L"Загрузка максимальных ускорений кузова (пороги %.1f и %.1f)") % vertical % horizontal).str();
        progress->SetMessage(0, message.c_str());
    }
    VAxisRun verticalRun(VUskor::VERTICAL, vertical);
    VAxisRun horizontalRun(VUskor::HORIZONTAL, horizontal);
    for (std::size_t j = 0; j < coordinate.GetCount(); ++j)
    {
        if (progress != nullptr && j % 100 == 0)
            progress->SetPosition(0, static_cast<int>(j));
        const double x = coordinate.GetItem(j);
        const auto speed = static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::int32_t>(speeds.GetItem(j))));
        double a = std::fabs(verticals.GetItem(j));
        if (a > GRAVITY_LIMIT)
            a -= GRAVITY;
        verticalRun.Put(a, x, speed, *this);
        horizontalRun.Put(std::fabs(horizontals.GetItem(j)), x, speed, *this);
    }
    if (coordinate.GetCount() != 0)
    {
        const double lastX = coordinate.GetItem(coordinate.GetCount() - 1);
        verticalRun.Flush(lastX, *this);
        horizontalRun.Flush(lastX, *this);
    }
}
