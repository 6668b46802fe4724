/*
 * Registers the calculation option rows, with or without a path, and derives limits from the
 * current option values on each call.
 */
#include "calclib/options/calcoptions.h"

VCalcOptions::VCalcOptions() : VOptionSet(CalcOptionRows())
{
}

VCalcOptions::VCalcOptions(const std::wstring& path) : VOptionSet(CalcOptionRows(), path)
{
}

double VCalcOptions::GetMaxDiffWidth() const
{
    const VOption& option = GetOption(L"MAX_DIFF_WIDTH");
    // The option may hold a document name instead of a number, so that is tested before GetDouble.
    return option.IsValue(L"УТН-436/р") ? 5.0 : option.GetDouble();
}

double VCalcOptions::GetMinCurveAngleBound(bool lower) const
{
    const double angle = GetOption(L"MIN_CURVE_ANGLE").GetDouble();
    return lower ? angle - 10.0 : angle + 10.0;
}
