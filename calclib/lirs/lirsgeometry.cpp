#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsparameterscope.h"
#include "calclib/parameters/parametercodes.h"

namespace {

// The repair section belongs to the one repair-assessment package being built: none before it,
// none after it, whatever ends it.
class VRepairSectionScope
{
public:
    explicit VRepairSectionScope(VLIRS_Processor& processor) : processor(processor)
    {
        processor.ClearRepairSection();
    }
    ~VRepairSectionScope() { processor.ClearRepairSection(); }
    VRepairSectionScope(const VRepairSectionScope&) = delete;
    VRepairSectionScope& operator=(const VRepairSectionScope&) = delete;

private:
    VLIRS_Processor& processor;
};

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
    const VRepairSectionScope scope(*this);
    ExportPackage(L"grkfpo", {RepairAssessmentTables});
}
