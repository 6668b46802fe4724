#pragma once

// The level of a trip against the elevation its curve marking prescribes.

#include <cstdint>

class VAprinfo;
class VCurveList;
class VParameter;
template <class T>
class VTemplateParameter;

// The level zero line (LEVEL_ZLINE), one value per frame of the coordinates: inside each curve
// of more than one level mark the marks, linear by coordinate between them, starting from the
// a-priori norm elevation at the first mark and ending at the one at the last mark; outside the
// curves the a-priori norm elevation of straights (VAprinfo::GetNormLevelList). Without loaded
// a-priori information the norm is 0 and the curve keeps its own end values. Frames no segment
// covers are 0; the trip's last frame belongs to the last segment. The norms are signed by the
// track's sides, the marks and the level by the car's: carSideFactor (VDataSet::GetCarSideFactor,
// -1 on a car running with its sides turned to the track's) turns the norms to the car's sides.
void BuildLevelZeroLine(VParameter& line, const VTemplateParameter<double>& coordinates, const VCurveList& curves,
                        const VAprinfo& aprinfo, int carSideFactor);

// The deviation of the level from the level marks (DIFF_LEVEL, DIFF_LEVEL_MODEL): per frame of the
// coordinates the level less the model elevation of the curve holding the frame by its level
// marks (VCurveList::GetModelLevelAt), so the level itself outside the curves.
void BuildLevelDeviation(VParameter& deviation, VCurveList& curves, const VParameter& level,
                         const VTemplateParameter<double>& coordinates);

// Recomputes the deviation after the marks of one curve changed: the frames from its first to
// its last level mark; a curve without level marks changes nothing, and an index outside the
// list (such as -1) recomputes every frame. A deviation not built yet is built whole.
void UpdateLevelDeviation(VParameter& deviation, VCurveList& curves, const VParameter& level,
                          const VTemplateParameter<double>& coordinates, std::int64_t curve);
