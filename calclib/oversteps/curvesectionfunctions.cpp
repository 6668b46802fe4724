#include "calclib/oversteps/curvesectionfunctions.h"

#include "baselib/core/exception.h"
#include "baselib/math/numeric.h"
#include "baselib/text/classicformat.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"

#include <algorithm>
#include <cmath>

bool IsGoodSample(const VCurveSample& sample)
{
    return !sample.GetRawCurvature().corrupt && !sample.GetRawLevel().corrupt && !sample.GetRawCurvature().onCrossover;
}

std::size_t CountGoodSamples(const VCurveCalc& section)
{
    return static_cast<std::size_t>(std::count_if(section.begin(), section.end(), IsGoodSample));
}

bool IsSectionValid(const VCurveCalc& section, double percentage)
{
    if (section.Empty())
        throw OUT_OF_BOUNDS_ERROR;
    return IsSectionValid(CountGoodSamples(section), section.Size(), percentage);
}

bool IsSectionValid(std::size_t good, std::size_t size, double percentage)
{
    if (size == 0)
        throw OUT_OF_BOUNDS_ERROR;
    return percentage <= static_cast<double>(good) * 100 / static_cast<double>(size);
}

double GetCurveSectionRadius(const VCurveCalc& section, const VSituation& situation)
{
    const double first = section.Front().GetCoordinate();
    const double last = section.Back().GetCoordinate();
    const double length = std::fabs(last - first);
    if (DetectOptions().GetOption(L"USE_COURSE").IsYes() && length > 20)
    {
        const double turn = std::fabs(section.Front().GetCourse().value - section.Back().GetCourse().value);
        return turn == 0 ? HUGE_VAL : Round(length / turn);
    }
    return situation.GetZeroLineRadius((first + last) / 2);
}

std::wstring TwoDecimalsText(double x)
{
    return (ClassicFormat(L"%1$.2f") % x).str();
}
