#pragma once

// The stations of a ВЕКТОН package and their sections on the ways through them. The switches
// (STR.xml) are read first: for each station and way, its first and its last switch. Then each
// station row (STANKM.xml) finds its station in ADM_STATION, of the road and its default НОД, or
// creates it under the name UP.xml gives its code, and on every way of its direction that holds
// the station's switches writes one TPL_STATION_SECTION from the first to the last switch, with
// the row's axis. A way with a single switch of the station gets the section between the switch
// and its mirror about the axis, written after all the station rows with a warning. Everything
// goes into the run's import transaction; nothing is committed here.

#include "dblib/connection/transaction.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/vektonstep.h"

#include <cstdint>
#include <string>

// The literal parameters of the step: STANKM.xml with its journal entity "stankm", the mode and
// count texts and the section table. The switches' file is read beside it.
const VVektonStep& StationsStep();

// A switch row's position, after its station code and the scope: KM and M (the decimal comma a
// point) as the values km and metre (a float, as the extents keep it). A bad one refuses the row
// with 'E' -7 "У стрелки ошибочный километр: <KM>" or "… метр: <M>" (the metre as the file writes
// it), logged with " RS: <ROWSTAMP>".
VVektonRowResult StationSwitchPlaceRow(const VVektonRowFields& fields);

// The step ImportStationsSW in the context's transaction, the journal in journalTransaction: the
// count line "границ станций: <written> из <attempted>". Either file missing ('E' -2), either not
// loaded ('E' -3), a road that is not one row ('E' -8) or a road without its default НОД ('E' -9)
// end the step alone; a road the database lacks, a file broken among its rows, the user's Cancel
// and a database failure outside the guarded inserts end the import (VSimpleException), as in the
// frame. A full import empties each way's current sections before its first section; an update
// replaces the sections of a station row (by its STANKMID) on each of its ways.
VVektonStepResult ImportStationsSW(VVektonImportContext& context, VIBTransaction& journalTransaction);
