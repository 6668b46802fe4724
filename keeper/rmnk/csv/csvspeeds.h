#pragma once

// Kind 6 of the CSV passport tables, "Установленные по приказу начальника дороги скорости
// движения": the three speeds of an interval (apr_speed) and the speeds of the high-speed trains
// (apr_speed_tr, periods per type of train). Kind 5, "Раздельные пункты", is read and adds nothing.

#include "keeper/rmnk/csv/csvtables.h"

// Three layouts: 12 cells of km and m, 10 cells of "km.m", both with the way in cell 2, and
// 11 cells of "km.m" with the way in cell 1 and the train speeds; a train speed of 0 gives no row.
void AddOrderedSpeeds(const VCsvLine& line, VCsvLineContext& context);
