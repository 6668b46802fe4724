/*
 * Merges three speed lists into one by keeping the lowest speed at each index, then renders the
 * result as table text.
 */
#include "calclib/lirs/lirscurvespeeds.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/tripreport/curvecells.h"

VCurveSpeedList FindVdp(const VCurveSpeedList& vkr, const VCurveSpeedList& vpr, const VCurveSpeedList& viz)
{
    if (vkr.size() != vpr.size() || vkr.size() != viz.size())
        throw VSimpleException(L"Ошибка поиска Vдп", L"Разные длины векторов скоростей", V_SOURCE);
    VCurveSpeedList result = vkr;
    for (std::size_t i = 0; i < result.size(); ++i)
    {
        // Replaces the whole interval, not just its speed.
        if (vpr[i].speed < result[i].speed)
            result[i] = vpr[i];
        // Compares with the winner so far: 120, 100, 90 ends at 90.
        if (viz[i].speed < result[i].speed)
            result[i] = viz[i];
    }
    return result;
}

std::wstring VdpText(const VCurveSpeedList& vkr, const VCurveSpeedList& vpr, const VCurveSpeedList& viz)
{
    try
    {
        return SpeedListText(FindVdp(vkr, vpr, viz));
    }
    catch (const VException& e)
    {
        // Ends the failure here, so the caller's row continues.
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        return {};
    }
}
