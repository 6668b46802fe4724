/*
 * Compares the edited identities with the stored ones first, so confirming unchanged values
 * neither stores anything nor marks the trip properties changed.
 */
#include "calclib/dataset/rideids.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

bool UpdateRideIds(VDataSet& dataSet, const VRideIds& edited)
{
    if (edited.machineId == dataSet.GetMachineId() && edited.sessionId == dataSet.GetSessionId() &&
        edited.rideId == dataSet.GetRideId())
        return false;
    dataSet.SetRideIds(edited);
    dataSet.MarkChanged(HEADER_ADDON);
    return true;
}
