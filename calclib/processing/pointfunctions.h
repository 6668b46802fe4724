#pragma once

// Filters, derivatives, base-length geometry and point-wise arithmetic of trip parameters: the
// remaining functions of the formula language and the ones the derived parameters call
// directly. The conventions and checks of windowfunctions.h hold; flags are set as each function
// says ("copy": S's flag, "either": set when any operand's is, "around": set when the window of
// the frame holds a corrupt frame).

#include "calclib/parameters/parameter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>

class VAprinfo;
class VFIRFilter;

// Refuses, before any kernel is built, a filter of the length (m) whose kernel would be longer
// than the trip of count frames with the mean step (m): such a filter never delivers a value.
// The error names the function.
void CheckFilterLength(const char* function, double length, double step, std::size_t count);

// Filters S through the FFT filter of the kernel; the first K/2 frames and the tail no whole
// block delivers keep 0. Each output carries its block's corrupt flag. ("LOW_PASS_SINC", ...,
// "CUSTOM_FIR")
void ApplyFirFilter(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
                    const boost::shared_ptr<VFIRFilter>& filter);

// Least-squares slope over the window (behind: at most L/2, ahead: less than L/2), frames F..Z,
// one pass with compensated running sums; flag when the window holds a corrupt frame. ("DERIVATE")
void CalcDerivate(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// (S_a - 2 S_i + S_b) / L² with a, b the frames L before and after; frames F..Z-1, around. ("DERIVATE2")
void CalcDerivate2(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Curvature (1/m, never negative) of the circle through frame i and the ends of the two
// least-squares lines of the window's halves; 0 where the three points lie on one line.
// Frames F..Z-1, around. ("CURVATURE")
void CalcCurvature(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Signed distance of frame i from the chord over the window; frames F..Z-1, no flags. ("DEFLECTION")
void CalcDeflection(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Slope of the chord over the window; frames F..Z-1, around. ("OTVOD")
void CalcOtvod(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);
// Running integral along the track of the moving mean over L; frames F+1..Z-1, around. ("INTEGRATE")
void CalcIntegrate(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length);

// Point-wise functions of one parameter, flags copied.
// |S_i|, frames F..Z. ("ABS")
void CalcAbs(const VParameter& s, VParameter& r);
// S_i * k, every frame. ("SCALE")
void CalcScale(const VParameter& s, VParameter& r, double k);
// S_i ^ k, every frame. ("POW")
void CalcPow(const VParameter& s, VParameter& r, double k);
// S_i + k, frames F..Z. ("SHIFT")
void CalcShift(const VParameter& s, VParameter& r, double k);
// The radius (m) of the alignment value (mm), frames F..Z. ("RICH_TO_RADIUS_LIRS")
void RichToRadiusLirs(const VParameter& s, VParameter& r);
// 1 / that radius, frames F..Z. ("RICH_TO_CURV_LIRS")
void RichToCurvLirs(const VParameter& s, VParameter& r);

// Point-wise functions of two or three parameters, flag when any operand's is. An operand that
// is not loaded leaves R as it is without an error; one of another frame count than R is the
// size error. SUM, DIFF and MULT cover the overlap of the operands' data spans, its last frame
// excluded; GEO_SUM and GEO_SUM3 every frame. ("SUM", "DIFF", "MULT", "GEO_SUM", "GEO_SUM3")
void CalcSum(const VParameter& a, const VParameter& b, VParameter& r);
void CalcDiff(const VParameter& a, const VParameter& b, VParameter& r);
void CalcMult(const VParameter& a, const VParameter& b, VParameter& r);
void CalcGeoSum(const VParameter& a, const VParameter& b, VParameter& r);
void CalcGeoSum3(const VParameter& a, const VParameter& b, const VParameter& d, VParameter& r);
// A when it is loaded, else B when it is; flags untouched. ("COALESCE")
void CalcCoalesce(const VParameter& a, const VParameter& b, VParameter& r);

// The set speed (km/h) of the train category at every frame, -1 where it has none; nothing
// when the a-priori information or C is not loaded. The category is the integer part of the
// number, which must be a category code (0..65535). ("SPEED")
void CalcSpeed(const VAprinfo& aprinfo, VParameter& r, const VCoordinateParameter& c, double category);
