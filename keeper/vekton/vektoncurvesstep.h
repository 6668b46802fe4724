#pragma once

// The operator's curves of a ВЕКТОН package: CURVES.xml into APR_VEKTON_CURVE. A curve names its
// way by the way's ВЕКТОН identifier (ASSETNUM), which the way codes step put into ADM_VEKTON_CODE;
// it has no direction-way key and no numeric row id, so it runs outside the frame's row loop, with
// the frame's file, road, journal and summary conventions.

#include "dblib/connection/transaction.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/vektonstep.h"

#include <string>

// The literal parameters of the step: its file and elements, its journal entity and texts, and the
// columns of its row rule (the ADM_VEKTON_CODE id comes before them); its rule is VektonCurveRow.
const VVektonStep& VektonCurvesStep();

// The values of a curve after its way: curve_id, start_km, start_m, end_km, end_m, len, radius,
// napr, changedate. A bad bound refuses the row with 'E' -7; a bad length, radius or NAPR is NULL
// with its 'E' -7; NAPR keeps its low 16 bits; an empty CHANGEDATE is NULL with 'E' -20, an absent
// one the text NULL. The findings go without the row's ROWSTAMP.
VVektonRowResult VektonCurveRow(const VVektonRowFields& fields, const std::wstring& assetnum);

// The step ImportCurves in the context's transaction, the journal in journalTransaction. A full
// import replaces the curves of the file's road (every way, or under a narrower scope the ways the
// file brings), each only once a curve of it is to be inserted; an update replaces or withdraws the
// curve of the CURVEID on the file's road. A missing or unreadable file and a road that is not
// exactly one row of ADM_ROAD end the step alone; a road the database lacks altogether ends the
// import (VSimpleException), as in the frame.
VVektonStepResult ImportVektonCurves(VVektonImportContext& context, VIBTransaction& journalTransaction);
