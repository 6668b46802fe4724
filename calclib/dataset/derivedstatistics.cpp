#include "calclib/dataset/derivedloaders.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <initializer_list>
#include <string>

namespace {

void LogStep(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"DataSet: " << text;
}

// Loads the inputs in order; false at the first that fails, its error text kept.
bool LoadRequired(VDataSet& dataSet, std::initializer_list<std::int32_t> codes)
{
    for (std::int32_t code : codes)
        if (!dataSet.Load(code))
            return false;
    return true;
}

// Loads an alignment channel; a failure is only a warning in the log.
void LoadOrWarn(VDataSet& dataSet, std::int32_t code)
{
    if (!dataSet.Load(code))
        VLogStream(LOG_LEVEL_WARN) << dataSet.GetLastError();
}

// The gauge of the statistics: the code the detection options choose, else the first gauge the
// file holds (required), told in the log. 0 when none loads.
std::int32_t LoadGauge(VDataSet& dataSet)
{
    const std::int32_t chosen = dataSet.GetWidthSourceCode();
    LogStep(L"WIDTH(" + (chosen != 0 ? GetParameterTitle(chosen) : std::wstring()));
    if (chosen != 0 && dataSet.Load(chosen))
        return chosen;
    VLogStream(LOG_LEVEL_WARN) << dataSet.GetLastError();
    const std::int32_t available = dataSet.FindAvailableWidthCode();
    if (!dataSet.Load(available))
        return 0;
    VLogStream(LOG_LEVEL_WARN) << L"Для оценки ШК использован параметр " << GetParameterTitle(available);
    return available;
}

} // namespace

bool ComputeStatistics(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    // The steps are logged on every request, also when the statistics are computed already.
    LogStep(L"BASE");
    if (!LoadRequired(dataSet, {APRINFO, ABS_COORD, PLAN_ELEM_LIST}))
        return false;
    LogStep(L"LEVEL");
    if (!LoadRequired(dataSet, {LEVEL}))
        return false;
    LogStep(L"ZLINE");
    if (!LoadRequired(dataSet, {LEVEL_ZLINE}))
        return false;
    LogStep(L"PIT");
    if (!LoadRequired(dataSet, {PIT_LEFT, PIT_RIGHT}))
        return false;
    LogStep(L"RICH");
    LoadOrWarn(dataSet, RICH_LEFT);
    LoadOrWarn(dataSet, RICH_RIGHT);
    const std::int32_t gauge = LoadGauge(dataSet);
    if (gauge == 0)
        return false;
    LogStep(L"PPR");
    for (std::int32_t input : {PPR_POD_LEFT, PPR_POD_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT})
        dataSet.Load(input);
    LogStep(L"BALLAST");
    for (std::int32_t input : {BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT})
        dataSet.Load(input);
    LogStep(L"SIDEWAYS");
    dataSet.Load(SIDEWAYS);
    LogStep(L"STATISTICS");

    VStatistics& statistics = dataSet.GetStatistics();
    const VStatisticsInputs inputs{dataSet.GetAprinfo(),
                                   dataSet.GetAbsCoord(),
                                   dataSet.GetParameter(LEVEL),
                                   dataSet.GetParameter(LEVEL_ZLINE),
                                   dataSet.GetParameter(PIT_LEFT),
                                   dataSet.GetParameter(PIT_RIGHT),
                                   dataSet.GetParameter(gauge),
                                   dataSet.GetParameter(RICH_LEFT),
                                   dataSet.GetParameter(RICH_RIGHT),
                                   dataSet.GetParameter(PPR_POD_LEFT),
                                   dataSet.GetParameter(PPR_POD_RIGHT),
                                   dataSet.GetParameter(PPR_NAK_LEFT),
                                   dataSet.GetParameter(PPR_NAK_RIGHT),
                                   dataSet.GetParameter(BALLAST_ARM_LEFT),
                                   dataSet.GetParameter(BALLAST_ARM_RIGHT),
                                   dataSet.GetPlanElemList(PLAN_ELEM_LIST),
                                   dataSet.GetSideways()};
    const VStatisticsOptions options{DebugOptionValue<debugtags::SSSP_LEVEL_EXPERIMENT>(),
                                     DebugOptionValue<debugtags::MEAN_PARAMETER_BASE>()};
    if (statistics.Load(inputs, options))
        return true;
    // The inputs' failures keep their own texts; this one is the statistics' own.
    dataSet.FailLoad(code, statistics.GetStatus());
    return false;
}
