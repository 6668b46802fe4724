/*
 * Draws rails as bars along the trip, from two kinds of list: rails with their own start and
 * length, and lengths measured at joints. The left and right classes only choose the parameter
 * code; the base classes load that list and look it up in the shared data set again on each call,
 * so no rows are copied.
 */
#include "grlib/providers/raildata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/joints/raillengths.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/zazorlist.h"
#include "grlib/providers/framedata.h"

#include <boost/format.hpp>

#include <algorithm>

VRailsData::VRailsData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : dataSet(RequireDataSet(dataSet)), code(code)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(code);
}

const VRailLengthList& VRailsData::GetList() const
{
    return dataSet->GetRailLengths(code);
}

std::size_t VRailsData::GetCount() const
{
    return GetList().GetCount();
}

double VRailsData::GetX(std::size_t i) const
{
    return GetList().GetItem(i).GetStartCoord();
}

// All bars share one base line; the length shows in the size and the label.
double VRailsData::GetY(std::size_t) const
{
    return 0;
}

double VRailsData::GetSizeX(std::size_t i) const
{
    return GetList().GetItem(i).GetLength();
}

std::wstring VRailsData::GetLabel(std::size_t i) const
{
    return (boost::wformat(L"%0.2f") % GetSizeX(i)).str();
}

VRailsLeftData::VRailsLeftData(const boost::shared_ptr<VDataSet>& dataSet) : VRailsData(dataSet, RAILS_LEFT) {}

VRailsRightData::VRailsRightData(const boost::shared_ptr<VDataSet>& dataSet) : VRailsData(dataSet, RAILS_RIGHT) {}

VRailLenData::VRailLenData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : dataSet(RequireDataSet(dataSet)), code(code)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(code);
    dataSet->Load(SPEED);
}

const VZazorList& VRailLenData::GetList() const
{
    return dataSet->GetZazorList(code);
}

std::size_t VRailLenData::GetCount() const
{
    return GetList().GetCount();
}

double VRailLenData::GetX(std::size_t i) const
{
    // The list gives the joint as a frame index, which the coordinate list turns into a position.
    const double joint = dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(GetList().GetItem(i).frameIndex));
    // The bar is drawn from its lower coordinate. A joint at 100 with a length of 25 gives 75 to
    // 100 on a rising trip and 100 to 125 on a falling one, where the rail already passed lies at
    // higher coordinates.
    return dataSet->GetMoveDirection() < 0 ? joint : joint - GetY(i);
}

double VRailLenData::GetY(std::size_t i) const
{
    return GetList().GetItem(i).value;
}

// The length serves as both height and width of the bar, and GetX relies on the same value.
double VRailLenData::GetSizeX(std::size_t i) const
{
    return GetY(i);
}

std::wstring VRailLenData::GetLabel(std::size_t i) const
{
    return (boost::wformat(L"%0.2f") % GetY(i)).str();
}

double VRailLenData::GetMinY() const
{
    return 0;
}

double VRailLenData::GetMaxY() const
{
    double result = 0;
    // Scans the whole list on every call, so the result follows the data set; an empty list gives
    // 0.
    for (std::size_t i = 0; i < GetCount(); ++i)
        result = std::max(result, GetY(i));
    return result;
}

VRailLenLeftData::VRailLenLeftData(const boost::shared_ptr<VDataSet>& dataSet)
    : VRailLenData(dataSet, RAIL_LEN_LEFT)
{
}

VRailLenRightData::VRailLenRightData(const boost::shared_ptr<VDataSet>& dataSet)
    : VRailLenData(dataSet, RAIL_LEN_RIGHT)
{
}
