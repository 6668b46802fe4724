#pragma once

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;
class VUtf8Stream;

// "Отступления по отжатию рельс": the trip's squeezed-rail oversteps (the difference of the front
// and the back gauge, DIFF_WIDTH_OVERSTEP), each with its way coordinate, length, value,
// threshold, set speeds and GNSS position. Empty on success, else why nothing was written.
std::wstring ExportPulledRailsHtml(VDataSet& dataSet, const VFileName& output,
                                   const std::shared_ptr<VIBDatabase>& database);

// The name of the joint type written into the stream, which is flushed.
VUtf8Stream& WriteJointTypeText(VUtf8Stream& stream, std::int32_t jointType);
