/*
 * Turns one overstep list of the data set into chart bars. The base class does all the reading:
 * every getter fetches the list by its code and takes what it needs from overstep i. The derived
 * classes only choose the code and the way the bar stands on the Y axis, so a new kind of overstep
 * needs just a constructor.
 */
#include "grlib/providers/overstepdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

// RequireDataSet runs in the initializer list, so an empty pointer is refused before the body
// dereferences it.
VOverstepListData::VOverstepListData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, VBarKind barKind)
    : dataSet(RequireDataSet(dataSet)), code(code), barKind(barKind)
{
    // A list that cannot be computed stays empty: the chart shows no bars rather than failing.
    dataSet->Load(code);
}

// The reference is taken anew for each getter and not stored, because the data set owns the list
// and may compute it again.
const VOverstepList& VOverstepListData::GetList() const
{
    return dataSet->GetOverstepList(code);
}

std::size_t VOverstepListData::GetCount() const
{
    return GetList().GetCount();
}

double VOverstepListData::GetX(std::size_t i) const
{
    return GetList().GetItem(i)->GetStart();
}

// Gives the lower end of the bar, to which GetSizeY adds the height, so both must branch on
// barKind alike. With a left value of 5 and a right value of 2 the bar starts at 2, is 3 high and
// ends at 5.
double VOverstepListData::GetY(std::size_t i) const
{
    const VBasicOverstep& overstep = *GetList().GetItem(i);
    return barKind == BAR_FROM_ZERO ? 0.0 : overstep.GetRightValue();
}

double VOverstepListData::GetSizeX(std::size_t i) const
{
    return GetList().GetItem(i)->GetLength();
}

// For bars from zero the height is the signed value itself, so a negative value makes a bar that
// hangs below the axis.
double VOverstepListData::GetSizeY(std::size_t i) const
{
    const VBasicOverstep& overstep = *GetList().GetItem(i);
    return barKind == BAR_FROM_ZERO ? overstep.GetValue() : overstep.GetLeftValue() - overstep.GetRightValue();
}

std::wstring VOverstepListData::GetLabel(std::size_t i) const
{
    return GetList().GetItem(i)->GetDescription();
}

double VOverstepListData::GetMinX() const
{
    return 0;
}

double VOverstepListData::GetMaxX() const
{
    return 0;
}

VJaggyProfileOverstepData::VJaggyProfileOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, JAGGY_PROFILE_OVERSTEP, BAR_FROM_ZERO)
{
}

VJaggyPlanOverstepData::VJaggyPlanOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, JAGGY_PLAN_OVERSTEP, BAR_FROM_ZERO)
{
}

VAccelerationHorizontalOverstepData::VAccelerationHorizontalOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, ACCELERATION_HORIZONTAL_OVERSTEP, BAR_FROM_RIGHT_TO_LEFT)
{
}

VAccelerationVerticalOverstepData::VAccelerationVerticalOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, ACCELERATION_VERTICAL_OVERSTEP, BAR_FROM_RIGHT_TO_LEFT)
{
}

VDiffWidthOverstepData::VDiffWidthOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, DIFF_WIDTH_OVERSTEP, BAR_FROM_RIGHT_TO_LEFT)
{
}

// Only -1 selects the left list; 0 and 1 both give the right one.
VCantingOverstepData::VCantingOverstepData(const boost::shared_ptr<VDataSet>& dataSet, int side)
    : VOverstepListData(dataSet, side == -1 ? CANTING_LEFT_OVERSTEPS : CANTING_RIGHT_OVERSTEPS, BAR_FROM_RIGHT_TO_LEFT)
{
}

VEquivalentConicityOverstepData::VEquivalentConicityOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, EQUIVALENT_CONICITY_OVERSTEP, BAR_FROM_RIGHT_TO_LEFT)
{
}

// The side is read as in VCantingOverstepData, and an unexpected value raises no error but falls
// to the right list.
VExtWearOverstepData::VExtWearOverstepData(const boost::shared_ptr<VDataSet>& dataSet, int side)
    : VOverstepListData(dataSet, side == -1 ? EXT_WEAR_LEFT_OVERSTEPS : EXT_WEAR_RIGHT_OVERSTEPS, BAR_FROM_RIGHT_TO_LEFT)
{
}

VSummaryAccelerationOverstepData::VSummaryAccelerationOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, SUMMARY_ACCELERATION_OVERSTEPS, BAR_FROM_RIGHT_TO_LEFT)
{
}

VComfortIndicatorDiscreteOverstepData::VComfortIndicatorDiscreteOverstepData(const boost::shared_ptr<VDataSet>& dataSet)
    : VOverstepListData(dataSet, COMFORT_INDICATOR_DISCRETE_OVERSTEPS, BAR_FROM_RIGHT_TO_LEFT)
{
}
