#include "calclib/lirs/lirscurvespeeds.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/curves/curve.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/tripreport/curvecells.h"

VCurveSpeedList FindVdp(const VCurveSpeedList& vkr, const VCurveSpeedList& vpr, const VCurveSpeedList& viz)
{
    if (vkr.size() != vpr.size() || vkr.size() != viz.size())
        throw VSimpleException(L"Ошибка поиска Vдп", L"Разные длины векторов скоростей", V_SOURCE);
    VCurveSpeedList result = vkr;
    for (std::size_t i = 0; i < result.size(); ++i)
    {
        if (vpr[i].speed < result[i].speed)
            result[i] = vpr[i];
        if (viz[i].speed < result[i].speed)
            result[i] = viz[i];
    }
    return result;
}

VCurveSpeedList FindVdp(VLIRS_Processor& processor, const VCurve& curve, VSpeedCategory category, int e)
{
    VDataSet& dataSet = *processor.dataSet;
    return FindVdp(curve.GetVkr(dataSet, category, e), curve.GetVpr(dataSet, category, false, e),
                   curve.GetViz(dataSet, category, e));
}

namespace {

template <class Find>
std::wstring VdpTextOf(Find find)
{
    try
    {
        return SpeedListText(find());
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        return {};
    }
}

} // namespace

std::wstring VdpText(const VCurveSpeedList& vkr, const VCurveSpeedList& vpr, const VCurveSpeedList& viz)
{
    return VdpTextOf([&] { return FindVdp(vkr, vpr, viz); });
}

std::wstring VdpText(VLIRS_Processor& processor, const VCurve& curve, VSpeedCategory category, int e)
{
    return VdpTextOf([&] { return FindVdp(processor, curve, category, e); });
}
