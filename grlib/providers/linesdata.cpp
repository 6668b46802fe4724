/*
 * Serves the trip's straights as bars for a graph, labelled with either their length or the turn
 * from the straight before. A straight holds frame indices, which the coordinate list turns into
 * positions. The list is fetched from the data set at each call, so nothing but the plan view of
 * the turns is kept here.
 */
#include "grlib/providers/linesdata.h"

#include "baselib/math/angle.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/line.h"
#include "calclib/lists/planpointview.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <boost/format.hpp>

VLinesBaseData::VLinesBaseData(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(LINES);
}

const VLineList& VLinesBaseData::GetList() const
{
    return dataSet->GetLines();
}

std::size_t VLinesBaseData::GetCount() const
{
    return GetList().GetCount();
}

double VLinesBaseData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(GetList().GetItem(i).startFrame);
}

double VLinesBaseData::GetY(std::size_t) const
{
    return 0;
}

VLinesData::VLinesData(const boost::shared_ptr<VDataSet>& dataSet) : VLinesBaseData(dataSet) {}

double VLinesData::GetSizeX(std::size_t i) const
{
    // The end frame's coordinate less the start's: from 1200.0 to 1350.4 gives 150.4, labelled
    // "150".
    return GetDataSet().GetAbsCoord().GetItem(GetList().GetItem(i).endFrame) - GetX(i);
}

std::wstring VLinesData::GetLabel(std::size_t i) const
{
    return (boost::wformat(L"%0.0f") % GetSizeX(i)).str();
}

VLineAngleData::VLineAngleData(const boost::shared_ptr<VDataSet>& dataSet) : VLinesBaseData(dataSet)
{
    dataSet->Load(PLAN);
}

// Defined here because the header only declares VPlanPointView, and unique_ptr needs the complete
// type to delete it.
VLineAngleData::~VLineAngleData() = default;

const VPlanPointView& VLineAngleData::GetPlanView() const
{
    const std::uint64_t generation = GetDataSet().GetLoadGeneration();
    // The null test covers the first call, when the initial 0 could equal the data set's
    // generation.
    if (!planView || planGeneration != generation)
    {
        planView = std::make_unique<VPlanPointView>(GetDataSet().GetPlan());
        planGeneration = generation;
    }
    return *planView;
}

std::wstring VLineAngleData::GetLabel(std::size_t i) const
{
    // Index 0 has no straight before it, and i - 1 would wrap around.
    if (i == 0)
        return std::wstring();
    const double turn = GetList().GetTurnAngle(GetPlanView(), i - 1, i);
    return VAngle(turn).ToDmsText();
}
