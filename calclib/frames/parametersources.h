#pragma once

#include "baselib/signal/point.h"
#include "calclib/frames/liveparameter.h"

#include <cstdint>
#include <string>

// The parameter sources of the detectors: each turns a frame record into one sample of the
// quantity a detector watches, choosing the channel by the process's detection options at each
// call. A sample takes the record's current coordinate, crossover byte (so a sample inside a
// crossover is never valid), odometer, rail-profile codes, satellite position and sample time.
// A quantity switched off gives 0, corrupt. Side: -1 left rail, +1 right rail, 0 none.

// The record's curve side when USE_CURV is on, else the passport curve sign at its coordinate.
std::int32_t GetCurveSide(const VLiveParameter& record);

// Seconds since 1970 of the record by DATE_TIME_SOURCE, judged against the clock `now`.
std::uint32_t GetSampleTime(const VLiveParameter& record, std::uint32_t now);
std::uint32_t GetSampleTime(const VLiveParameter& record);
// Works out once for the frame what its sources share (the sample time, and the situation's
// level norms, plan zero line, passport curve sign and wear correction at the record's
// coordinate) and keeps it in the record: the sources then take it from there instead of reading
// the option, the clock and the situation for each sample. The chain calls it when the record is
// filled, before the detectors read the frame (and after the ride's satellite time base is
// stored). A source of a record without it works everything out itself; one of a record whose
// coordinate has moved since takes the time from it and asks the situation again.
void StampSourceContext(VLiveParameter& record, std::uint32_t now);
void StampSourceContext(VLiveParameter& record);

// The gauge source for the tapes: "авто (сзади)" or "авто (спереди)" by the speed under "авто",
// else the option's value.
std::wstring GetWidthSourceText(float speed);

// Channel level with USE_LEVEL.
struct VLevelExtractor
{
    VPoint operator()(const VLiveParameter& record) const;
};

// Pit left (-1) or right (+1) with USE_PIT_LEFT / USE_PIT_RIGHT; off for side 0.
struct VPitExtractor
{
    std::int32_t side = 0;
    VPoint operator()(const VLiveParameter& record) const;
};

// Alignment left (-1) or right (+1) with USE_RICH_LEFT / USE_RICH_RIGHT; side 0 the mean of the
// valid enabled sides, corrupt when there is none.
struct VRichExtractor
{
    std::int32_t side = 0;
    VPoint operator()(const VLiveParameter& record) const;
};

// The gauge by WIDTH_SOURCE: standard, front, back, rail-profile, "авто" (back while the speed is
// above 0, else front) or the smallest valid one.
struct VWidthExtractor
{
    VPoint operator()(const VLiveParameter& record) const;
};

// Level family, all with USE_LEVEL: the mean over the first base (derived 8), the second base
// (16), the third base (18) and the speed base (22).
VPoint GetMeanLevelSample(const VLiveParameter& record);
VPoint GetSecondLevelSample(const VLiveParameter& record);
VPoint GetThirdBaseLevelSample(const VLiveParameter& record);
VPoint GetSpeedBaseLevelSample(const VLiveParameter& record);
// The level weight of the curve side (0 none, -1 left, +1 right) times the level or its mean.
VPoint GetWeightedLevelSample(const VLiveParameter& record, std::int32_t side);
VPoint GetWeightedMeanLevelSample(const VLiveParameter& record, std::int32_t side);
// The level weight of the side, valid.
VPoint GetLevelWeightSample(const VLiveParameter& record, std::int32_t side);
// The level less the working level norm at the coordinate.
VPoint GetLevelFromWorkNormSample(const VLiveParameter& record);
VPoint GetWorkLevelNormSample(const VLiveParameter& record);
// The working less the passport level norm, valid.
VPoint GetLevelNormDiffSample(const VLiveParameter& record);

// The mean alignment of the side (derived 6 or 7); off for side 0.
VPoint GetMeanRichSample(const VLiveParameter& record, std::int32_t side);
// VRichExtractor's sample less the plan zero line at the coordinate.
VPoint GetRichFromZeroLineSample(const VLiveParameter& record, std::int32_t side);
VPoint GetRawCurvSample(const VLiveParameter& record);
// Curvature when USE_CURV is on and it is valid, else with both alignments on the curvature of
// their mean, corrupt when either is; otherwise off. On the measured channels, then on the means
// of the first, the third and the speed base.
VPoint GetRawCurvOrRichSample(const VLiveParameter& record);
VPoint GetCurvSample(const VLiveParameter& record);
VPoint GetThirdBaseCurvSample(const VLiveParameter& record);
VPoint GetSpeedBaseCurvSample(const VLiveParameter& record);
// The mean of the valid enabled first-base curvature and the curvatures of the alignment means.
VPoint GetMeanCurvSample(const VLiveParameter& record);
// The same choice as GetRawCurvOrRichSample on the alignment scale.
VPoint GetCurvAsRichSample(const VLiveParameter& record);
// The valid alignment of the side, else of the other side, else the curvature on the alignment
// scale; side 0 the mean alignment, else the curvature.
VPoint GetRichOrCurvSample(const VLiveParameter& record, std::int32_t side);
// The alignment of the side as VRichExtractor gives it; side 0 the curvature on the alignment
// scale, off without USE_CURV.
VPoint GetSideRichSample(const VLiveParameter& record, std::int32_t side);

// The wear by WEAR_SOURCE less the wear correction, never below 0; side 0 takes the outer rail
// of the curve (left for +1, right for -1) and gives 0, valid, on a straight.
VPoint GetWearSample(const VLiveParameter& record, std::int32_t side);
// The rail-profile wear (2, 3) less the wear correction; side 0 as above by GetCurveSide.
VPoint GetPprWearSample(const VLiveParameter& record, std::int32_t side);
// The rail-profile non-working-face wear (10, 11), never below 0.
VPoint GetExtWearSample(const VLiveParameter& record, std::int32_t side);
// The rail-profile underslope (4, 5) and inclination (6, 7); side 0: 0, valid.
VPoint GetPprCantingSample(const VLiveParameter& record, std::int32_t side);
VPoint GetPprNpkSample(const VLiveParameter& record, std::int32_t side);

// Derived channels 1 to 4, always valid.
VPoint GetJaggyPlanSample(const VLiveParameter& record);
VPoint GetJaggyProfileSample(const VLiveParameter& record);
VPoint GetJaggyAccelerationHorizontalSample(const VLiveParameter& record);
VPoint GetJaggyAccelerationVerticalSample(const VLiveParameter& record);
// (profile height - its mean) x 10, corrupt when either is.
VPoint GetProfileDeviationSample(const VLiveParameter& record);

VPoint GetWidthStandardSample(const VLiveParameter& record);
VPoint GetWidthFrontSample(const VLiveParameter& record);
VPoint GetWidthBackSample(const VLiveParameter& record);
VPoint GetPprWidthSample(const VLiveParameter& record);
// The smallest of the valid enabled gauges, valid; none: 0, corrupt.
VPoint GetMinWidthSample(const VLiveParameter& record);
// Largest minus smallest of the valid enabled gauge means (derived 9-12); corrupt when fewer
// than three took part.
VPoint GetDiffWidthSample(const VLiveParameter& record);
// The gap by ZAZOR_SOURCE; side 0, a side switched off or an unknown source: -1, corrupt.
VPoint GetZazorSample(const VLiveParameter& record, std::int32_t side);
// The rail temperature by TEMPERATURE_SOURCE; otherwise 0, corrupt.
VPoint GetTemperatureSample(const VLiveParameter& record, std::int32_t side);
VPoint GetKursSample(const VLiveParameter& record);
// Value 0, corrupt when any of the pits, the gauge, the alignments or the level is.
VPoint GetGeometryCorruptSample(const VLiveParameter& record);
