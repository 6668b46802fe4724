/*
 * Loads the PrNgr areas and the rail movement list from data set channels, copying the status of
 * the object being filled into the reason on failure.
 */
#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"

bool ComputePrNgrAreas(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    // Areas already loaded are kept, whereas ComputeRailMovement has no such check and loads again
    // on each call.
    if (dataSet.IsLoaded(code))
        return true;
    VPrNgrAreas& areas = dataSet.GetPrNgrAreas();
    if (areas.Load(dataSet.GetAprinfo(), dataSet.GetAbsCoord(), dataSet.GetParameter(PPR_POD_LEFT),
                   dataSet.GetParameter(PPR_POD_RIGHT), dataSet.GetParameter(PPR_NAK_LEFT),
                   dataSet.GetParameter(PPR_NAK_RIGHT), dataSet.GetSideways()))
        return true;
    reason = areas.GetStatus();
    return false;
}

bool ComputeRailMovement(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VRailMovementList& movement = dataSet.GetRailMovement();
    if (movement.Load(dataSet.GetAbsCoord(), dataSet.GetUgonList(BEACONS_LEFT), dataSet.GetUgonList(BEACONS_RIGHT),
                      dataSet.GetAprinfo()))
        return true;
    reason = movement.GetStatus();
    return false;
}
