/*
 * Presents two kinds of lists held by a shared data set as indexed chart points. Each constructor
 * loads the absolute coordinates and the parameter code, and the getters then go through GetList
 * on every call, so neither class keeps a list of its own. X is found by way of an item's frame
 * index, Y is the item's value.
 */
#include "grlib/providers/zazordata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/zazorlist.h"
#include "grlib/providers/framedata.h"

#include <boost/format.hpp>

#include <algorithm>

VZazorData::VZazorData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : dataSet(RequireDataSet(dataSet)), code(code)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(code);
    // The result is unused: a lookup that fails does so in the constructor, not in a later getter.
    GetList();
}

const VZazorList& VZazorData::GetList() const
{
    return dataSet->GetZazorList(code);
}

std::size_t VZazorData::GetCount() const
{
    return GetList().GetCount();
}

double VZazorData::GetX(std::size_t i) const
{
    // The index i counts gaps, not frames: if gap 2 has frameIndex 500, its X is coordinate 500.
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(GetList().GetItem(i).frameIndex));
}

double VZazorData::GetY(std::size_t i) const
{
    return GetList().GetItem(i).value;
}

std::uint64_t VZazorData::GetFlags(std::size_t i) const
{
    return GetList().IsCorrupt(i) ? 1 : 0;
}

std::wstring VZazorData::GetLabel(std::size_t i) const
{
    // Only the label is rounded: a gap of 12.6 reads "13" while GetY still gives 12.6.
    return (boost::wformat(L"%0.0f") % GetY(i)).str();
}

double VZazorData::GetMinY() const
{
    return 0;
}

double VZazorData::GetMaxY() const
{
    double result = 0;
    for (std::size_t i = 0; i < GetCount(); ++i)
        result = std::max(result, GetY(i));
    return result;
}

VUgonData::VUgonData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : dataSet(RequireDataSet(dataSet)), code(code)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(code);
    GetList();
}

const VUgonList& VUgonData::GetList() const
{
    return dataSet->GetUgonList(code);
}

std::size_t VUgonData::GetCount() const
{
    return GetList().GetCount();
}

double VUgonData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(GetList().GetItem(i).frameIndex));
}

double VUgonData::GetY(std::size_t i) const
{
    return GetList().GetItem(i).value;
}

std::uint64_t VUgonData::GetFlags(std::size_t i) const
{
    return GetList().GetItem(i).corrupt ? 1 : 0;
}

std::wstring VUgonData::GetLabel(std::size_t i) const
{
    return (boost::wformat(L"%0.1f") % GetY(i)).str();
}

double VUgonData::GetMinY() const
{
    // Starting from 0 keeps zero in the range and covers an empty list: values 2 and 6 give 0,
    // values -4 and 6 give -4.
    double result = 0;
    for (std::size_t i = 0; i < GetCount(); ++i)
        result = std::min(result, GetY(i));
    return result;
}

double VUgonData::GetMaxY() const
{
    double result = 0;
    for (std::size_t i = 0; i < GetCount(); ++i)
        result = std::max(result, GetY(i));
    return result;
}
