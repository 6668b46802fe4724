#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/exportoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

namespace {

void LoadAll(VDataSet& dataSet, const std::vector<std::int32_t>& codes)
{
    for (const std::int32_t code : codes)
        dataSet.Load(code);
}

bool WriteTelmTables(VLIRS_Processor& processor)
{
    VDataSet& dataSet = *processor.dataSet;
    processor.SetSourceCodes();
    const bool left = processor.LoadOrShow(
        processor.zazorCodeLeft, L"В файле T6F отсутствуют левые зазоры " + GetParameterTitle(processor.zazorCodeLeft));
    const bool right = processor.LoadOrShow(
        processor.zazorCodeRight, L"В файле T6F отсутствуют правые зазоры " + GetParameterTitle(processor.zazorCodeRight));
    LoadAll(dataSet, {processor.temperatureCodeLeft, processor.temperatureCodeRight});
    if (left || right)
        processor.WriteZazor(left && right ? 0 : left ? -1 : 1);
    dataSet.Unload(processor.zazorCodeLeft);
    dataSet.Unload(processor.zazorCodeRight);

    if (processor.zazorCodeLeft == RA_ZAZOR_LEFT &&
        VSingleton<VExportOptions>::Instance().GetOption(L"LIRS_TELM_RA_RAILGAP").GetValue() == L"Да")
    {
        if (dataSet.Load(RA_RAILGAP))
            processor.WriteRails();
        else
            VLogStream(LOG_LEVEL_ERROR) << L"В файле T6F отсутствует расширенные данные по зазорам от Радиоавионики";
    }
    dataSet.Unload(RA_RAILGAP);

    const std::vector<std::int32_t> mainCodes{
        RICH_LEFT, RICH_RIGHT, processor.temperatureCodeLeft, processor.temperatureCodeRight, DIFF_WIDTH, SPEED};
    LoadAll(dataSet, mainCodes);
    processor.WriteMainParameters();
    processor.UnloadParameters(mainCodes);

    const std::vector<std::int32_t> sleeperCodes{BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT, SLEEPER_LIST};
    LoadAll(dataSet, sleeperCodes);
    processor.WriteSleepers();
    processor.UnloadParameters(sleeperCodes);

    const std::vector<std::int32_t> shiftCodes{BEACONS_LEFT, BEACONS_RIGHT};
    LoadAll(dataSet, shiftCodes);
    processor.WriteBeacons();
    processor.UnloadParameters(shiftCodes);
    return true;
}

bool WriteProfileTables(VLIRS_Processor& processor)
{
    VDataSet& dataSet = *processor.dataSet;
    const std::vector<std::int32_t> tapeCodes{PROFILE, DIFF_PROFILE, JAGGY_PROFILE, GRADIENT,
                                              CURV,    PLAN_OFFSET,  JAGGY_PLAN};
    bool tapes = true;
    for (const std::int32_t code : tapeCodes)
        if (!processor.LoadOrShow(code))
        {
            tapes = false;
            break;
        }
    if (tapes)
        processor.WriteProfileTapes();
    processor.UnloadParameters(tapeCodes);

    if (processor.LoadOrShow(PROFILE_SLOPE_PK))
        processor.WriteSlopeTable();
    dataSet.Unload(PROFILE_SLOPE_PK);

    const std::vector<std::int32_t> roughnessCodes{
        JAGGY_PROFILE_OVERSTEP,  JAGGY_PLAN_OVERSTEP,      IMPULSE_LEFT_OVERSTEP02, IMPULSE_RIGHT_OVERSTEP02,
        IMPULSE_LEFT_OVERSTEP07, IMPULSE_RIGHT_OVERSTEP07, IMPULSE_LEFT_OVERSTEP15, IMPULSE_RIGHT_OVERSTEP15};
    LoadAll(dataSet, roughnessCodes);
    processor.WriteRoughnessTable();
    processor.UnloadParameters(roughnessCodes);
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
