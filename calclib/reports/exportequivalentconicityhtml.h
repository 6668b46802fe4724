#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Отступления эквивалентной конусности": the trip's equivalent conicity oversteps
// (EQUIVALENT_CONICITY_OVERSTEP) with their way coordinates, value and threshold, the satellite
// position at the centre and the mean and largest gauge and rail cants over each; the head shows
// the threshold of the calculation options. A failing a-priori step is logged and the page is
// written from the information at hand. Empty on success, else why nothing was written.
std::wstring ExportEquivalentConicityHtml(VDataSet& dataSet, const VFileName& output,
                                          const std::shared_ptr<VIBDatabase>& database);
