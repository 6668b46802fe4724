#pragma once

// "Расчет координат XYZ по данным тележки": for each selected trolley trip, the left and right
// rail coordinates by dead reckoning from the distance, gauge, course, pitch and roll, the pits
// and alignments recomputed from them as chord offsets and stored into the trip, and a table of
// the coordinates beside the trip ("<trip>.csv"). With surveyed reference points the left-rail
// plan is fitted to them, for the diagnostic files "<trip>_xy_left.csv" and
// "<trip>_diff_left.csv" beside the trip and the fit's cost in the log. GUI thread only.

#include "baselib/math/planepoint.h"
#include "calclib/parameters/parameter.h"
#include "t6flib/files/filename.h"

#include <string>
#include <vector>

class wxWindow;

// The rail coordinates of a trip, metres, one value per frame.
struct VRailCoordinates
{
    std::vector<double> xLeft, yLeft, zLeft, xRight, yRight, zRight;
};

// Dead reckoning over the frames of the coordinates: frame 0 at 1000 in all six; from frame i - 1
// to i the left rail moves by ds = s_i - s_(i-1) along the course θ = mean course - 1.06 (θ = 0
// towards -y, π/2 towards +x) and rises by sin(pitch)·ds; the right rail lies the gauge (mm)
// across, at (cos θ, sin θ)·w/1000 and sin(roll)·w/1000 higher. The means are those of 3 m
// around the frame (0 where that window leaves the trip). The four parameters need at least as
// many values as there are coordinates.
VRailCoordinates ReckonRailCoordinates(const VCoordinateParameter& coordinates, const VParameter& width,
                                       const VParameter& course, const VParameter& pitch, const VParameter& roll);

// The chord offsets of the points (u_i, v_i): for frame i with h the frame of s_i - before and l
// that of s_i + after (no frame outside the trip), scale times the signed distance of the point
// from the line through points h and l (VLineEquation::FromTwoPoints: points of equal v give the
// horizontal line, of the opposite orientation); 0 where h or l is no frame.
std::vector<double> ChordOffsets(const VCoordinateParameter& coordinates, const std::vector<double>& u,
                                 const std::vector<double>& v, double before, double after, double scale);

// One trip file. Every needed parameter (coordinates, course, gauge, pitch, roll and the
// curvature from the course) is checked first; the coordinates, the fit (with reference points)
// and the four chord series are computed, then the trip saved, then the table written whole and
// then the diagnostic files. Empty on success; otherwise the reason for the user, and what it
// names was not written: a trip that fails before its save is left as it was.
std::wstring CalculateXyzOfTrip(const VFileName& trip, const std::vector<VPlanePoint>& referencePoints);

// The command over the files: the reference-point dialog (cancel: no fit; a file that cannot be
// read or holds a bad line: a box and nothing processed), then each file in order, the failures
// shown together at the end. False when nothing was processed.
bool CalculateXyzOfFiles(wxWindow* parent, const std::vector<VFileName>& files);
