/*
 * Copies the height marks of a trip's a-priori information into two parallel arrays and serves
 * them as labelled points. The constructor does all the reading; afterwards the getters use only
 * the copies, so later changes to the data set do not show.
 */
#include "grlib/providers/profilemarkdata.h"

#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <algorithm>

VProfileMarkData::VProfileMarkData(const boost::shared_ptr<VDataSet>& dataSet)
{
    RequireDataSet(dataSet)->Load(ABS_COORD);
    // Without coordinates the trip has no span to select marks by, so the provider stays empty.
    if (dataSet->GetAbsCoord().GetCount() == 0)
        return;
    for (const VAprinfoProfLabel& label :
         dataSet->GetAprinfo().GetProfLabels(GetFrameSpanMin(*dataSet), GetFrameSpanMax(*dataSet)))
    {
        // Both arrays grow together, so index i means the same mark in each.
        xs.push_back(label.coord);
        heights.push_back(label.value);
    }
}

std::size_t VProfileMarkData::GetCount() const
{
    return xs.size();
}

double VProfileMarkData::GetX(std::size_t i) const
{
    return xs.at(i);
}

double VProfileMarkData::GetY(std::size_t i) const
{
    return heights.at(i);
}

std::wstring VProfileMarkData::GetLabel(std::size_t i) const
{
    return (ClassicFormat(L"%1% см") % GetY(i)).str();
}

double VProfileMarkData::GetMinY() const
{
    // On an empty list min_element returns the end iterator, which must not be dereferenced.
    return heights.empty() ? 0.0 : *std::min_element(heights.begin(), heights.end());
}

double VProfileMarkData::GetMaxY() const
{
    return heights.empty() ? 0.0 : *std::max_element(heights.begin(), heights.end());
}
