/*
 * Fills the "telm" and "prof" packages by handing ExportPackage one table-writing function for
 * each. Both functions work group by group: a scope names the parameter codes, the parameters are
 * loaded into the shared data set, the processor writes its tables from them, and the scope is
 * unloaded before the next group starts. A group that cannot be loaded costs its own tables at
 * most; the later groups still run.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsparameterscope.h"
#include "calclib/options/exportoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

namespace {

bool WriteTelmTables(VLIRS_Processor& processor)
{
    VDataSet& dataSet = *processor.dataSet;
    // Runs before the scopes below, which take the temperature and gap codes from the processor's
    // fields when they are built.
    processor.SetSourceCodes();
    const VLIRS_ParameterScope temperatures(dataSet, {processor.temperatureCodeLeft, processor.temperatureCodeRight});
    VLIRS_ParameterScope gaps(dataSet, {processor.zazorCodeLeft, processor.zazorCodeRight});
    const bool left = processor.LoadOrShow(
        processor.zazorCodeLeft, L"В файле T6F отсутствуют левые зазоры " + GetParameterTitle(processor.zazorCodeLeft));
    const bool right = processor.LoadOrShow(
        processor.zazorCodeRight, L"В файле T6F отсутствуют правые зазоры " + GetParameterTitle(processor.zazorCodeRight));
    // The results are ignored on purpose of the flow: the gap table depends on the gaps alone and
    // is written with or without temperatures.
    dataSet.Load(processor.temperatureCodeLeft);
    dataSet.Load(processor.temperatureCodeRight);
    // The argument tells which sides are present: 0 for both, -1 for the left only, 1 for the
    // right only. With neither side loaded the table is skipped.
    if (left || right)
        processor.WriteZazor(left && right ? 0 : left ? -1 : 1);
    gaps.Unload();

    VLIRS_ParameterScope railGaps(dataSet, {RA_RAILGAP});
    // The rail table needs both the RA_ZAZOR_LEFT source and the option set to "Да". Failing to
    // load RA_RAILGAP is logged and the export goes on.
    if (processor.zazorCodeLeft == RA_ZAZOR_LEFT &&
        VSingleton<VExportOptions>::Instance().GetOption(L"LIRS_TELM_RA_RAILGAP").GetValue() == L"Да")
    {
        if (dataSet.Load(RA_RAILGAP))
            processor.WriteRails();
        else
            VLogStream(LOG_LEVEL_ERROR) << L"В файле T6F отсутствует расширенные данные по зазорам от Радиоавионики";
    }
    railGaps.Unload();

    VLIRS_ParameterScope mainParameters(dataSet, {RICH_LEFT, RICH_RIGHT, processor.temperatureCodeLeft,
                                                  processor.temperatureCodeRight, DIFF_WIDTH, SPEED});
    mainParameters.LoadAll();
    processor.WriteMainParameters();
    mainParameters.Unload();

    VLIRS_ParameterScope sleepers(dataSet, {BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT, SLEEPER_LIST});
    sleepers.LoadAll();
    processor.WriteSleepers();
    sleepers.Unload();

    VLIRS_ParameterScope shifts(dataSet, {BEACONS_LEFT, BEACONS_RIGHT});
    shifts.LoadAll();
    processor.WriteBeacons();
    return true;
}

bool WriteProfileTables(VLIRS_Processor& processor)
{
    VDataSet& dataSet = *processor.dataSet;
    // The tapes need all seven channels. The first one that fails ends the loading, since the rest
    // would be loaded for nothing, and the slope and roughness tables are still attempted.
    const std::vector<std::int32_t> tapeCodes{PROFILE, DIFF_PROFILE, JAGGY_PROFILE, GRADIENT,
                                              CURV,    PLAN_OFFSET,  JAGGY_PLAN};
    VLIRS_ParameterScope tapeChannels(dataSet, tapeCodes);
    bool tapes = true;
    for (const std::int32_t code : tapeCodes)
        if (!processor.LoadOrShow(code))
        {
            tapes = false;
            break;
        }
    if (tapes)
        processor.WriteProfileTapes();
    tapeChannels.Unload();

    VLIRS_ParameterScope slopes(dataSet, {PROFILE_SLOPE_PK});
    if (processor.LoadOrShow(PROFILE_SLOPE_PK))
        processor.WriteSlopeTable();
    slopes.Unload();

    VLIRS_ParameterScope roughness(
        dataSet, {JAGGY_PROFILE_OVERSTEP, JAGGY_PLAN_OVERSTEP, IMPULSE_LEFT_OVERSTEP02, IMPULSE_RIGHT_OVERSTEP02,
                  IMPULSE_LEFT_OVERSTEP07, IMPULSE_RIGHT_OVERSTEP07, IMPULSE_LEFT_OVERSTEP15, IMPULSE_RIGHT_OVERSTEP15});
    roughness.LoadAll();
    processor.WriteRoughnessTable();
    // True is returned even when tapes or slopes were skipped; what was missing does not stop the
    // package from here.
    return true;
}

} // namespace

void VLIRS_Processor::ExportTelm()
{
    ExportPackage(L"telm", {WriteTelmTables});
}

void VLIRS_Processor::ExportProf()
{
    ExportPackage(L"prof", {WriteProfileTables});
}
