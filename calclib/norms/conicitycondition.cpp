/*
 * Compares a rounded conicity with a threshold kept as a range that excludes its lower bound.
 */
#include "calclib/norms/conicitycondition.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"

#include <cfloat>
#include <cmath>

namespace {

double ConicityThreshold()
{
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    return options.GetOption(L"EQUIVALENT_CONICITY_THRESHOLD").GetDouble();
}

} // namespace

VEquivalentConicityCondition::VEquivalentConicityCondition() : threshold(ConicityThreshold(), DBL_MAX, false, false)
{
}

bool VEquivalentConicityCondition::Test(double value, double) const
{
    // With a threshold of 0.25, a value of 0.254 rounds to 0.25 and does not hold; 0.256 becomes
    // 0.26 and does.
    return threshold.Contains(std::floor(std::fabs(value) * 100 + 0.5) / 100);
}
