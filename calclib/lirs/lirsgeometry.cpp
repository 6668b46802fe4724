/*
 * Sets the order of steps for the two geometry packages, one built on stored oversteps and one on
 * the repair assessment. In both, a failed load drops only the tables that need that data; the
 * tape and the zero line still follow, and the step reports success.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsparameterscope.h"
#include "calclib/parameters/parametercodes.h"

namespace {

bool GeometryTables(VLIRS_Processor& processor)
{
    VLIRS_ParameterScope oversteps(*processor.dataSet, {OVRS3});
    if (processor.LoadOrShow(OVRS3))
    {
        processor.WriteDeviations();
        processor.WriteKilometers();
    }
    oversteps.Unload();
    processor.PrepareTape();
    processor.WriteNullLine();
    processor.WriteRouteXml();
    return true;
}

bool RepairAssessmentTables(VLIRS_Processor& processor)
{
    VLIRS_ParameterScope repairEstimation(*processor.dataSet, {REPAIR_ESTIMATION});
    if (processor.LoadOrShow(REPAIR_ESTIMATION, std::wstring(), L"Ошибка загрузки ФПО"))
    {
        // Must come before WriteNullLine, which limits its rows to this section.
        processor.SetRepairSection(processor.dataSet->GetRepairEstimation());
        processor.WriteDeviationsFpo();
        processor.WriteTapeDuplicates();
    }
    else
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка загрузки оценки ремонтов";
    repairEstimation.Unload();
    processor.PrepareTape();
    processor.WriteNullLine();
    return true;
}

} // namespace

void VLIRS_Processor::ExportGrk()
{
    ExportPackage(L"grk", {GeometryTables});
}

void VLIRS_Processor::ExportGrkFpo()
{
    // Declared ahead of the export so that it lives until ExportPackage has returned.
    const VLIRS_RepairSectionScope scope(*this);
    ExportPackage(L"grkfpo", {RepairAssessmentTables});
}
