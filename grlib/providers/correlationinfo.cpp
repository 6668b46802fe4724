/*
 * Puts a correlation coefficient into a single line of text, for one parameter of two trips or for
 * two parameters of one trip. The two-trip line is computed on demand and cached with the end
 * coordinates it was computed for, because either trip may be moved along the way later. The
 * one-trip line is computed in the constructor and then only returned. Both load what they need at
 * construction.
 */
#include "grlib/providers/correlationinfo.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/shiftedcorrelation.h"
#include "calclib/processing/windowfunctions.h"

#include <stdexcept>
#include <utility>

namespace {
// The frames left out at each end of a trip, and the shift, of the correlation of two parameters.
constexpr std::size_t correlationMargin = 250;

std::wstring CorrelationText(double r)
{
    return (ClassicFormat(L"Корреляция: %0.4f") % r).str();
}
} // namespace

VCorrelationInfo::VCorrelationInfo(boost::shared_ptr<VDataSet> first, boost::shared_ptr<VDataSet> second,
                                   std::int32_t code)
    : first(std::move(first)), second(std::move(second)), code(code)
{
    // The parameters hide the members of the same name and have already been moved from, so the
    // test must go through this->.
    if (!this->first || !this->second)
        throw NULL_POINTER_ERROR;
    for (VDataSet* dataSet : {this->first.get(), this->second.get()})
    {
        dataSet->Load(ABS_COORD);
        dataSet->Load(code);
    }
}

std::size_t VCorrelationInfo::GetCount() const
{
    return 1;
}

const std::wstring& VCorrelationInfo::GetLine(std::size_t) const
{
    const std::array<double, 4> now = GetEnds();
    // An empty optional equals no array, so the first call computes even when all four ends are 0.
    // Later, shifting one trip by 5 m changes two of the four numbers and leads to a new text.
    if (ends == now)
        return text;
    const double r = CalcCorrelationByCoordinate(first->GetParameter(code), first->GetAbsCoord(),
                                                 second->GetParameter(code), second->GetAbsCoord());
    // The ends are stored only after the calculation has succeeded. If it throws, the old ends
    // remain and the next call tries again instead of returning an outdated text.
    ends = now;
    text = CorrelationText(r);
    return text;
}

std::array<double, 4> VCorrelationInfo::GetEnds() const
{
    const VCoordinateParameter& a = first->GetAbsCoord();
    const VCoordinateParameter& b = second->GetAbsCoord();
    const bool aFrames = a.GetCount() > 0;
    const bool bFrames = b.GetCount() > 0;
    // A trip without frames is not asked for its first or last coordinate, and 0 stands in for
    // both.
    return {aFrames ? a.GetItem(0) : 0, bFrames ? b.GetItem(0) : 0, aFrames ? a.GetLastValue() : 0,
            bFrames ? b.GetLastValue() : 0};
}

// The loads stand outside the try block, so a failed load leaves the constructor as an exception.
// Only a runtime_error from the correlation itself becomes the line's text; other exception types
// pass through.
VParameterCorrelationInfo::VParameterCorrelationInfo(const boost::shared_ptr<VDataSet>& dataSet,
                                                     std::int32_t firstCode, std::int32_t secondCode)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    dataSet->Load(ABS_COORD);
    dataSet->Load(firstCode);
    dataSet->Load(secondCode);
    try
    {
        text = CorrelationText(CalcShiftedCorrelation(dataSet->GetParameter(firstCode),
                                                      dataSet->GetParameter(secondCode), correlationMargin,
                                                      correlationMargin));
    }
    catch (const std::runtime_error& error)
    {
        // Without data the line says so in place of a coefficient.
        text = Utf8ToWString(error.what());
    }
}

std::size_t VParameterCorrelationInfo::GetCount() const
{
    return 1;
}

const std::wstring& VParameterCorrelationInfo::GetLine(std::size_t) const
{
    return text;
}
