/*
 * Serves one parameter of the data set as a graph with a point per frame. Values and corrupt marks
 * are looked up in the data set by code at each call, and SetFlags writes marks back to it. The
 * visible range comes from the frame provider and is then cut to the parameter's non-zero stretch
 * unless an option turns that off. The exports hand this provider itself to shared functions.
 */
#include "grlib/providers/parameterdata.h"

#include "baselib/core/singleton.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/parameterexports.h"

#include <algorithm>
#include <span>
#include <stdexcept>

// Intersects a range of first and last index, both inclusive, with the non-zero stretch. A visible
// range of 100 to 500 and a stretch of 120 to 430 give 120 to 430; zeros inside the stretch stay.
std::vector<std::size_t> NarrowToDefined(std::vector<std::size_t> range, const VParameter& parameter)
{
    if (range.empty())
        return range;
    const std::int64_t first = parameter.GetFirstNonZero();
    const std::int64_t last = parameter.GetLastNonZero();
    // A negative index means there is no non-zero value. It has to be caught before the casts
    // below, which would turn it into a huge unsigned index.
    if (first < 0 || last < 0)
        return {};
    range[0] = std::max(range[0], static_cast<std::size_t>(first));
    range[1] = std::min(range[1], static_cast<std::size_t>(last));
    return range;
}

VParameterData::VParameterData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : VFrameDataProvider(dataSet), code(code)
{
    dataSet->Load(CORRUPT);
    dataSet->Load(code);
}

VParameter& VParameterData::GetParameter() const
{
    return GetDataSet().GetParameter(code);
}

std::size_t VParameterData::GetCount() const
{
    return GetParameter().GetCount();
}

double VParameterData::GetY(std::size_t i) const
{
    return GetParameter().GetItem(i);
}

std::uint64_t VParameterData::GetFlags(std::size_t i) const
{
    return GetParameter().IsCorrupt(i) ? 1 : 0;
}

void VParameterData::GetPoints(std::size_t first, std::size_t count, VPointBlock& block) const
{
    const VParameter& parameter = GetParameter();
    const std::span<const double> coordinates = GetDataSet().GetAbsCoord().GetValues();
    const std::span<const float> values = parameter.GetValues();
    // The count is compared with what remains after first, because first + count could wrap round.
    // With 100 values, first 90 passes with count 10 and throws with 11. Coordinates are tested
    // separately as their array may be shorter.
    if (first > values.size() || count > values.size() - first || first + count > coordinates.size())
        throw std::out_of_range("VParameterData::GetPoints");
    const std::span<const double> x = coordinates.subspan(first, count);
    const std::span<const float> y = values.subspan(first, count);
    // The block's old contents are replaced, so a caller can reuse one block for successive reads;
    // the float values widen to double here.
    block.x.assign(x.begin(), x.end());
    block.y.assign(y.begin(), y.end());
    block.flags.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        block.flags[k] = parameter.IsCorrupt(first + k) ? 1 : 0;
}

double VParameterData::GetMinY() const
{
    return GetParameter().GetTotalMin();
}

double VParameterData::GetMaxY() const
{
    return GetParameter().GetTotalMax();
}

std::vector<std::size_t> VParameterData::GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const
{
    std::vector<std::size_t> range = VFrameDataProvider::GetVisibleRanges(xMin, yMax, xMax, yMin);
    if (VSingleton<VCalcOptions>::Instance().GetOption(L"SHOW_UNDEFINED_VALUES").GetValue() == L"Да")
        return range;
    return NarrowToDefined(std::move(range), GetParameter());
}

bool VParameterData::PrepareToReadAtOnce() const
{
    const VParameter& parameter = GetParameter();
    // The two results are dropped on purpose: the calls are made so that the stretch is already
    // known when reading starts.
    parameter.GetFirstNonZero();
    parameter.GetLastNonZero();
    return true;
}

void VParameterData::SetFlags(std::size_t i, std::uint64_t value)
{
    const VParameter& parameter = GetParameter();
    // Leaving here also skips MarkChanged, so a parameter without marks does not cause CORRUPT to
    // be recorded as changed.
    if (parameter.GetCorrupt()->IsEmpty())
        return;
    parameter.GetCorrupt()->Set(i, value != 0);
    GetDataSet().MarkChanged(CORRUPT);
}

bool VParameterData::CanSaveCSV() const
{
    return true;
}

void VParameterData::SaveCSV(const std::wstring& path, const VInterval& xInterval)
{
    SaveProviderCsv(*this, path, xInterval);
}

bool VParameterData::CanSaveSpectrum() const
{
    return true;
}

void VParameterData::SaveSpectrum(const std::wstring& path, const VInterval& xInterval)
{
    SaveProviderSpectrum(*this, path, xInterval);
}

bool VParameterData::CanSaveStatistics() const
{
    return true;
}

void VParameterData::SaveStatistics(const std::wstring& path, const VInterval& xInterval)
{
    SaveProviderStatistics(*this, path, xInterval);
}
