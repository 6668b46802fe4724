#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Величины ПР/НПК на участках пути": the sections of one rail type and one fastening type
// (PR_NGR_AREAS) with the statistics of the underslope and the tilt of both rails on each. Empty
// on success, else why nothing was written.
std::wstring ExportPrNgrAreasHtml(VDataSet& dataSet, const VFileName& output,
                                  const std::shared_ptr<VIBDatabase>& database);
