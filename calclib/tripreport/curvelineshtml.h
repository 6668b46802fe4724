#pragma once

// The rows of the straights page of the curves report ("Прямые"), over a list of straights: the
// page writes those of the model plan (WriteLinesTable of curvereportpages.h).

struct VCurvePage;
class VLineList;

// One row per straight of at least one frame, in list order, numbered from 1 without the
// straights of no frames; each main straight and its parts form a row group whose first row
// carries the largest model plan offset over the whole group, spanning exactly the rows written.
void WriteLineRows(const VCurvePage& page, const VLineList& lines);
