/*
 * Computes three separate results: the length of the axle-box acceleration vector of one side, the
 * time of the frames, and the track situation. Inputs are read from the data set but not loaded
 * here, so they must be loaded beforehand. The sum is kept once loaded, while the other two are
 * recalculated on every call.
 */
#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <cmath>

bool ComputeAxleBoxSum(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    const bool left = code == USK_BUKS_SUM_LEFT;
    const VParameter& x = dataSet.GetParameter(left ? USK_BUKS_X_LEFT : USK_BUKS_X_RIGHT);
    const VParameter& y = dataSet.GetParameter(left ? USK_BUKS_Y_LEFT : USK_BUKS_Y_RIGHT);
    const VParameter& z = dataSet.GetParameter(left ? USK_BUKS_Z_LEFT : USK_BUKS_Z_RIGHT);
    const std::size_t count = dataSet.GetFrameCount();
    VParameter& sum = dataSet.GetParameter(code);
    sum.Create(count, 1, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Squares are summed in double and narrowed to float only at the end: components 1, 2 and
        // 2 give 3.
        const double vx = x.GetItem(i);
        const double vy = y.GetItem(i);
        const double vz = z.GetItem(i);
        sum.GetItem(i) = static_cast<float>(std::sqrt(vx * vx + vy * vy + vz * vz));
    }
    // The items were changed one by one after Create, so anything cached about the earlier
    // contents has to be dropped.
    sum.ResetCaches();
    return true;
}

bool ComputeTimestamp(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VTimestampData& timestamp = dataSet.GetTimestamp();
    // The ride clock is optional, and a null pointer stands for its absence.
    const VTemplateParameter<unsigned int>* rideTime =
        dataSet.IsLoaded(RIDE_TIME) ? &dataSet.GetUlongParameter(RIDE_TIME) : nullptr;
    if (timestamp.Calculate(dataSet.GetParameter(SPEED), dataSet.GetAbsCoord(), rideTime))
        return true;
    reason = timestamp.GetStatus();
    return false;
}

bool ComputeSituation(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    if (!dataSet.IsLoaded(APRINFO))
    {
        reason = L"Не загружена априорная информация";
        return false;
    }
    VSituation& situation = dataSet.GetSituation();
    situation.Update(dataSet.GetAprinfo());
    situation.SetCarSideFactor(dataSet.GetCarSideFactor());
    return true;
}
