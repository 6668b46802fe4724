#pragma once

// Moving-window and whole-series statistics of trip parameters: the window functions of the
// formula language ("MEAN", "MEDIAN", "RANGE", ...) and the statistics the data set, the
// statistics export and the charts call directly.
//
// Source S and result R are float parameters of one data set; R has been created by the caller
// with the frame count of S, all values 0 and all flags clear, and a function writes only the
// frames it computes. C is the data set's ABS_COORD (metres, ascending). The window of frame i
// for a length L runs from the frame of c_i - L/2 to that of c_i + L/2 (found without clamping);
// a window that leaves the trip gives 0 and leaves the flag as it is. "F..Z-1" are the frames
// from the first non-zero value of S up to, not including, its last one.
//
// Every function with a result first checks its inputs and throws the located runtime error
// (RUNTIME_ERROR) "Не удалось выполнить расчет параметра. Исходные данные не загружены." for an
// S (or a C it reads) that is not loaded, and "... Не совпадают размеры входного и выходного
// массивов." for an R, a C or a speed of another frame count than S.

#include "calclib/parameters/parameter.h"

#include <cstddef>
#include <functional>

class SPEED_DEPENDED_BASE;
class VAprinfo;

// The magnitude of the curve radius (m) at a frame, 0 where no curve holds it.
using VFrameRadius = std::function<double(std::size_t)>;

// The table of "AWMA": effective averaging length (m) by the value range of the window, defined
// for ranges 0..500. Built once.
const VPiecewiseLinear& AwmaWindowTable();

// Centred moving mean over c_i - L/2 <= c < c_i + L/2, every frame, one pass; NaN for L <= 0.
// No flags. ("MEAN", "SMA")
void CalcMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// S_i minus its centred moving mean (the same window). Used by the statistics export.
void CalcDeviationFromMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Adaptive weighted mean: the nominal window picks the frames, the range of their values the
// effective length from the table (20 m beyond it). Frames F..Z-1, window flag. ("AWMA")
void CalcVarMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length,
                 const VPiecewiseLinear& table);
// Mean over the speed-dependent base of the class at each frame (smoothed over 10 m either side
// of a speed change), frames F..Z-1, window flag. ("VAR_MEAN")
void CalcSpeedBaseMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
                       const VAprinfo& aprinfo, const SPEED_DEPENDED_BASE& base);
// The same over ANP_BASE of the base speed (all categories, or passenger and freight).
void CalcAnpBaseMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
                     const VAprinfo& aprinfo, bool allCategories);
// Haar wavelet threshold filter in blocks of 1024 frames: details below the threshold dropped.
// Every frame, no flags. ("DWTF")
void CalcDwtf(const VParameter& s, VParameter& r, double threshold);

// Window statistics over frames F..Z-1 with the window flag. ("MEDIAN", "MIN", "MIN_ABS",
// "SKO", "SNR")
// The upper median of frames a..b.
void CalcMedian(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// The smallest value of frames a..b-1; 0 for an empty window.
void CalcMin(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// The smallest magnitude of frames a..b-1; the largest float for an empty window.
void CalcMinAbs(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Standard deviation of frames a..b.
void CalcSko(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// 10 log10(|mean| / deviation) of frames a..b.
void CalcSnr(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Largest minus smallest value of a window reaching to the first frame at or past c_i + L/2
// and back as far as its span stays within L; every frame, one pass, no flags. ("RANGE")
void CalcRange(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Standard deviation over each picket of the a-priori information, frames F..Z-1, no flags.
// ("PK_SKO")
void CalcPkSko(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VAprinfo& aprinfo);

// Statistics over the distance covered in the time span (s) at each frame's speed V (km/h);
// frames F..Z-1, no flags. ("TIME_MEAN", "TIME_SKO", "TIME_RANGE")
void CalcTimeMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VParameter& speed,
                  double seconds);
void CalcTimeSko(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VParameter& speed,
                 double seconds);
void CalcTimeRange(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VParameter& speed,
                   double seconds);

// Whole-series statistics.
// The mean of the sound frames on straights (no curve, or a radius outside [1, 50000)); 0 when
// none, or when S and C differ in frame count.
double CalcMeanOnStraights(const VParameter& s, const VCoordinateParameter& c, const VFrameRadius& radiusAt);
// Correlation of S and Q frame by frame over the sound pairs; 0 when their counts differ.
double CalcCorrelation(const VParameter& s, const VParameter& q);
// Correlation of count pairs from the given first frames on, sound pairs only; both must be loaded.
double CalcCorrelationRange(const VParameter& s, const VParameter& q, std::size_t fromS, std::size_t fromQ,
                            std::size_t count);
// Correlation of two trips' parameters matched by coordinate over their common data span;
// 0 unless all four are loaded and the trips overlap.
double CalcCorrelationByCoordinate(const VParameter& s, const VCoordinateParameter& cs, const VParameter& q,
                                   const VCoordinateParameter& cq);
