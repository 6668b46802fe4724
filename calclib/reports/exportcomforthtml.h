#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Превышения порога показателя комфорта при прохождении кривых": every transition element of the
// marked curves with its comfort index, its length, the mean car speed and the set speeds over it.
// Empty on success, else why nothing was written.
std::wstring ExportCurveComfortHtml(VDataSet& dataSet, const VFileName& output,
                                    const std::shared_ptr<VIBDatabase>& database);

// "Превышения порога показателя комфорта при дискретных событиях": the comfort index oversteps
// at discrete events with the mean car speed over each. Empty on success, else why nothing was
// written.
std::wstring ExportDiscreteComfortHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database);
