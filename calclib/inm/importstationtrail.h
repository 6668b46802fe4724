#pragma once

// The import of a measurement file (INM: 512-byte records one after the other, no header) into a
// new station-way trip file.

#include "calclib/inm/importstationtrailparams.h"

#include <string>

// Reads the records of params.SourceFile, keeps those whose coordinate step fits the file's
// typical step (the median estimate of the steps), puts them in the order of a growing
// coordinate and writes them with the station way of params, the car number (when not empty),
// the operator and gap marks, a default a-priori description from km 0 and a history record as
// the new trip file params.TargetFile. The file is written under a temporary name in the target
// folder and takes the target's name only when it was saved whole, so a failure leaves no file
// of either name. Returns the empty text on success; otherwise the reason, or, after a success
// that dropped records between kept ones, the list of the stretches dropped.
std::wstring ImportStationTrail(const VImportStationTrailParams& params, const std::wstring& carNumber);
