/*
 * Fills the switch wear list and the rail jaggy kilometre list that the data set keeps.
 */
#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

// Leaves the reason untouched on failure, because the RAIL_SWITCHES row has a fixed failure text.
bool ComputeRailSwitches(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring&)
{
    return dataSet.GetSwitchWears().Load(dataSet.GetAprinfo(), dataSet.GetHeader().GetCarNumber(),
                                         dataSet.GetOpMarks(), dataSet.GetAbsCoord(),
                                         dataSet.GetParameter(PPR_IZN_INT_LEFT), dataSet.GetParameter(PPR_IZN_INT_RIGHT));
}

bool ComputeRailJaggyKms(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    if (dataSet.GetRailJaggyKms().Load(dataSet))
        return true;
    // The RAIL_JAGGY_KM_LIST row has no fixed text, so the reason must come from here.
    reason = dataSet.GetLastError();
    return false;
}
