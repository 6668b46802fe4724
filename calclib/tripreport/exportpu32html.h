#pragma once

#include <string>

class VDataSet;
class VFileName;

// "Балловая оценка участка проезда (ПУ-32)": the score rating of the ridden section from the
// trip's stored oversteps (the first of each row of repeated ones), a summary row per track
// distance with rated kilometres and the total "Итого", then per such distance the table of its
// kilometres that have an inspected length. Empty on success, else why nothing was written.
std::wstring ExportPu32Html(VDataSet& dataSet, const VFileName& output);
