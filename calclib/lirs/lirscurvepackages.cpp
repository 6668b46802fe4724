/*
 * Produces two curve packages by handing ExportPackage a callback that loads its parameters first
 * and then runs four table writers in order. The trip package works from curve marks and plan, the
 * repair package from the stored repair assessment. Both callbacks reach all state through the
 * processor argument and capture nothing.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsparameterscope.h"
#include "calclib/parameters/parametercodes.h"

void VLIRS_Processor::ExportCtr()
{
    ExportPackage(L"ctr", {[](VLIRS_Processor& processor) {
                      VDataSet& data = *processor.dataSet;
                      const VLIRS_ParameterScope unload(data, {CURVE_MARKS, PLAN});
                      // If either load fails, no table is written but the callback still returns
                      // true; ExportCtrFpo returns false there.
                      if (!processor.LoadOrShow(CURVE_MARKS) || !processor.LoadOrShow(PLAN))
                          return true;
                      // The curve table decides the side-track curves the others leave out.
                      processor.WriteCurvesTable();
                      processor.WriteElementTable();
                      processor.WritePicketTable();
                      processor.WriteWearSections();
                      return true;
                  }});
}

void VLIRS_Processor::ExportCtrFpo()
{
    const VLIRS_RepairSectionScope repairSection(*this);
    ExportPackage(L"ctrfpo", {[](VLIRS_Processor& processor) {
                      VDataSet& data = *processor.dataSet;
                      const VLIRS_ParameterScope unload(data, {REPAIR_ESTIMATION});
                      if (!processor.LoadOrShow(REPAIR_ESTIMATION, std::wstring(), L"Ошибка загрузки ФПО"))
                          return false;
                      // Needs the loaded assessment, so it follows the load and precedes the
                      // writers.
                      processor.SetRepairSection(data.GetRepairEstimation());
                      processor.WriteCurvesTableFpo();
                      processor.WriteElementTableFpo();
                      processor.WritePicketTableFpo();
                      processor.WriteWearSectionsFpo();
                      return true;
                  }});
}
