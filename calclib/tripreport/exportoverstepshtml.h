#pragma once

#include <string>

class VDataSet;
class VFileName;

// "Отступления": every overstep the trip stores (OVRS3), excluded ones and the originals behind
// corrections too, one row each in list order, one table body per kilometre. Oversteps over a
// crossover side track are first excluded as "Съезд на боковой путь" in the data set (the trip
// file stays as it is). Texts of the trip file (prefixes, comments, exclusion reasons) appear as
// text. Empty on success, else why nothing was written.
std::wstring ExportOverstepsHtml(VDataSet& dataSet, const VFileName& output);
