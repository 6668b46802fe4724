#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Контрольные участки": every control-section result of the trip (CONTROL_SECTION_OVERSTEP) with
// its way coordinates, the statistic's name, the norm, the measured value, the deviation and the
// verdict, in the list's order. Empty on success, else why nothing was written.
std::wstring ExportControlSectionsHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database);
