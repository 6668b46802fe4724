#pragma once

#include <string>

class VDataSet;
class VFileName;

// "pu_32.xml": the kilometre rating of the trip for the operator's track rating records, rated
// as the ПУ-32 page rates it. Per track distance with rated kilometres its inspection and its
// kilometres with their oversteps, then every rated kilometre's scores, then one summary per
// division unit with an inspected length. UTF-8 with a byte order mark and CR LF line ends,
// written through libxml2's writer, so that names and codes from the a-priori information are
// escaped. Empty on success, else why nothing was written: the data set's text for a missing
// parameter, "Список километров пуст" for a trip without rated kilometres, "Не удалось открыть
// файл отчета" when the file cannot be written.
std::wstring ExportKmRatingXml(VDataSet& dataSet, const VFileName& output);
