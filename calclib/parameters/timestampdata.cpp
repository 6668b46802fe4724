#include "calclib/parameters/timestampdata.h"

#include <cmath>

bool VTimestampData::Calculate(const VParameter& speed, const VCoordinateParameter& coordinate,
                               const VTemplateParameter<unsigned int>* rideTime)
{
    if (loaded)
        return true;
    const std::size_t count = coordinate.GetCount();
    if (!speed.IsLoaded() || !coordinate.IsLoaded() || speed.GetCount() != count)
    {
        status = L"Необходимый параметр не загружен";
        loaded = false;
        return false;
    }
    const bool clock = rideTime && rideTime->IsLoaded() && rideTime->GetCount() == count;
    Create(count, 0, 0.0f);
    double time = 0;
    for (std::size_t k = 1; k < count; ++k)
    {
        const double metresPerSecond = std::fabs(speed.GetItem(k - 1) + speed.GetItem(k)) * 0.5 * 1000 / 3600;
        double step = std::fabs(coordinate.GetItem(k) - coordinate.GetItem(k - 1)) / metresPerSecond;
        // A standing car (or a speed that is no number) gives no time from the distance.
        if (!std::isfinite(step))
        {
            const unsigned int before = clock ? rideTime->GetItem(k - 1) : 0;
            const unsigned int after = clock ? rideTime->GetItem(k) : 0;
            step = after > before ? after - before : 0;
        }
        time += step;
        values[k] = static_cast<float>(time);
    }
    return true;
}
