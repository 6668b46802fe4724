#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Ускорения кузова": the stretches where the vertical or horizontal body acceleration reached
// one of the four thresholds, in the order of the passes (a stretch appears once per threshold it
// reached). Empty on success, else why nothing was written.
std::wstring ExportBodyAccelerationsHtml(VDataSet& dataSet, const VFileName& output,
                                         const std::shared_ptr<VIBDatabase>& database);

// "Ускорения вызванные неровностями": the oversteps of the accelerations computed from the plan
// and profile irregularities (horizontal before vertical) with the largest irregularity and the
// highest set speed at each, then the correlations of those accelerations with the
// irregularities; "-" for a correlation without a value (fewer than two valid frames or a
// constant series). Empty on success, else why nothing was written.
std::wstring ExportIrregularityAccelerationsHtml(VDataSet& dataSet, const VFileName& output,
                                                 const std::shared_ptr<VIBDatabase>& database);
