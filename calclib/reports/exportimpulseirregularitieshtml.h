#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Импульсные неровности": the impulse irregularity oversteps of the rolling surface (lists 200 to
// 207) grouped by the base of the measurement, short, medium and long waves and then the base of
// 1.0 m with the oversteps' comments, the left rail before the right one; a group without an
// overstep is left out. Every list is loaded here, so the page is the same whichever sections ran
// before it. Empty on success, else why nothing was written.
std::wstring ExportImpulseIrregularitiesHtml(VDataSet& dataSet, const VFileName& output,
                                             const std::shared_ptr<VIBDatabase>& database);
