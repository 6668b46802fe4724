#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Покилометровые характеристики неровностей на поверхности катания": one row per kilometre of the
// trip's irregularity statistics (RAIL_JAGGY_KM_LIST) in the long, medium and short waves, with
// the grinding passes and the rail-state index of each rail. Empty on success, else why nothing
// was written.
std::wstring ExportRailJaggyKmHtml(VDataSet& dataSet, const VFileName& output,
                                   const std::shared_ptr<VIBDatabase>& database);
