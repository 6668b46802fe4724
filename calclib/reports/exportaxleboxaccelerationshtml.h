#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Приведенные ускорения на буксе": the peaks of the reduced axlebox accelerations of both rails
// that reach 6 g (VAxleboxPeak), their number and mean spacing, every peak along the trip, and
// the 100 with the largest sums of both rails. Without the car's speed the speed column shows
// "-". Empty on success, else why nothing was written.
std::wstring ExportAxleboxAccelerationsHtml(VDataSet& dataSet, const VFileName& output,
                                            const std::shared_ptr<VIBDatabase>& database);
