/*
 * Graphs the result of a formula that is evaluated once, in the constructor, into a parameter
 * owned by the provider. All later reads of values, marks and extremes go to that copy, while the
 * frame provider base still supplies the rest from the data set.
 */
#include "grlib/providers/parameterfunctiondata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/processing/functionparser.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/parameterexports.h"

VParameterFunctionData::VParameterFunctionData(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& formula)
    : VFrameDataProvider(dataSet)
{
    // The result gets one zero value per coordinate before the parser fills it, so the coordinates
    // must already be loaded by the base class.
    values.Create(static_cast<std::size_t>(dataSet->GetAbsCoord().GetCount()), 1, 0.0f);
    VFunctionParser(dataSet).Calculate(formula, values);
}

std::size_t VParameterFunctionData::GetCount() const
{
    return values.GetCount();
}

double VParameterFunctionData::GetY(std::size_t i) const
{
    return values.GetItem(i);
}

std::uint64_t VParameterFunctionData::GetFlags(std::size_t i) const
{
    return values.IsCorrupt(i) ? 1 : 0;
}

double VParameterFunctionData::GetMinY() const
{
    return values.GetTotalMin();
}

double VParameterFunctionData::GetMaxY() const
{
    return values.GetTotalMax();
}

std::vector<std::size_t> VParameterFunctionData::GetVisibleRanges(double xMin, double yMax, double xMax,
                                                                   double yMin) const
{
    // Narrowing happens here regardless of SHOW_UNDEFINED_VALUES, unlike in VParameterData.
    return NarrowToDefined(VFrameDataProvider::GetVisibleRanges(xMin, yMax, xMax, yMin), values);
}

bool VParameterFunctionData::CanSaveCSV() const
{
    return true;
}

void VParameterFunctionData::SaveCSV(const std::wstring& path, const VInterval& xInterval)
{
    SaveProviderCsv(*this, path, xInterval);
}

bool VParameterFunctionData::CanSaveStatistics() const
{
    return true;
}

void VParameterFunctionData::SaveStatistics(const std::wstring& path, const VInterval& xInterval)
{
    SaveProviderStatistics(*this, path, xInterval);
}
