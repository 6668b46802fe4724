#pragma once

// Interval kinds of the way's track and its norms: 9 "Участки пути с железобетонными шпалами",
// 10 "Содержание прямых участков пути по шаблону" and 11 "Прямые участки пути с \"возвышенной\"
// нитью". Each line is ПЧ; way; then start km; start m; end km; end m (format A) or start "km.m";
// end "km.m" (format B); then the kind's value.

#include "keeper/rmnk/csv/csvtables.h"

#include <map>
#include <string>

// Sleeper text -> enu_crosstie_type_id.
const std::map<std::wstring, int>& CsvCrosstieTypes();
// Raised rail text -> enu_norma_level_id.
const std::map<std::wstring, int>& CsvRaisedRails();

void AddCrossties(const VCsvLine& line, VCsvLineContext& context);
// The norm refers to the enu_norma_width row of its value.
void AddGaugeNorm(const VCsvLine& line, VCsvLineContext& context);
void AddLevelNorm(const VCsvLine& line, VCsvLineContext& context);
