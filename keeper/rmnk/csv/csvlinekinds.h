#pragma once

// Kinds 8, 12, 13 and 14 of the CSV passport tables: intervals of a way (equalising devices,
// straight sides with the left alignment rail, check sections) and points (insulated joints).

#include "keeper/rmnk/csv/csvtables.h"

// Kind 8 "Уравнительные приборы": ПЧ; way; start km; m; end km; m; name; remark. Other lines
// pass silently.
void AddChamJoint(const VCsvLine& line, VCsvLineContext& context);
// Kind 12 "Прямые участки пути с левой рихтовочной нитью": 7 cells of km and m or 5 of "km.m",
// the way in cell 2.
void AddStraightSide(const VCsvLine& line, VCsvLineContext& context);
// Kind 13 "Контрольные участки": 12 cells of km and m or 10 of "km.m", then the mean and the
// deviation of level and of gauge and the mark "контрольный"; the way in cell 2 of a line with an
// empty cell 1. A section of zero length is refused.
void AddCheckSection(const VCsvLine& line, VCsvLineContext& context);
// Kind 14 "Изостыки": ПЧ; way; "km.m"; remark, the way in cell 2 of a line with an empty cell 1.
void AddInsulatedJoint(const VCsvLine& line, VCsvLineContext& context);
