#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

bool ComputeStatistics(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    VStatistics& statistics = dataSet.GetStatistics();
    const VStatisticsInputs inputs{dataSet.GetAprinfo(),
                                   dataSet.GetAbsCoord(),
                                   dataSet.GetParameter(LEVEL),
                                   dataSet.GetParameter(LEVEL_ZLINE),
                                   dataSet.GetParameter(PIT_LEFT),
                                   dataSet.GetParameter(PIT_RIGHT),
                                   dataSet.GetParameter(ACTIVE_WIDTH),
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
    reason = statistics.GetStatus();
    return false;
}
