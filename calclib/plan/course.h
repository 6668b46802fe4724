#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>
#include <functional>

class VPlanElemList;

// The course of the car and what is derived from it, in radians per frame: the measured course
// corrected by the meridian convergence, the courses integrated from an alignment, the ideal
// course of the plan elements and the alignment curvature of the diagnostics export.

// The meridian the convergence is measured from, radians: the trip's start longitude when it is
// not 0, else the middle meridian of the 6-degree zone of the longitude.
double GetCentralMeridian(double startLongitude, double longitude);
// The convergence of the meridians at a point (radians in, radians out): sin φ · (λ - λ0).
double GetMeridianConvergence(double latitude, double longitude, double startLongitude);

// The corrected course (COURSE) from the measured one: between the first and the last frame whose
// course is not 0 the convergence of the frame is added, then every frame that jumps by more than
// π/2 from both neighbours takes their mean. Frames outside stay 0. An empty convergence adds
// nothing. Course takes the frame count of the measured course.
void CorrectCourse(const VParameter& measured, const std::function<double(std::size_t)>& convergence,
                   VParameter& course);

// The course integrated from an alignment (COURSE_LEFT, COURSE_RIGHT): from the start value at
// frame 0 each step adds the mean curvature of its ends times its length, summed with compensation
// so that hundreds of thousands of steps do not drift. The curvature, signed by the car's sides,
// turns the course along the coordinate times carSide (VDataSet::GetCarSideFactor). Course takes
// the frame count of the alignment.
void IntegrateRichCourse(const VParameter& rich, const VCoordinateParameter& coordinate, float start,
                         VParameter& course, int carSide = 1);

// The ideal course (IDEAL_COURSE): within each plan element linear in the coordinate between the
// course at its ends; a shared boundary frame takes the value of the later element. An element of
// one frame holds the course there; one whose ends share a coordinate (a car standing still) is
// linear in the frame index instead, as no line in the coordinate passes through its ends. Ideal
// takes the frame count of the coordinates. An element past the frames throws std::out_of_range.
void BuildIdealCourse(const VParameter& course, const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                      VParameter& ideal);

// The alignment curvature of the diagnostics export band-passed with the cut-offs step/9 and
// step/6 (KRIV_L_F_LIRS, KRIV_R_F_LIRS). The cut-offs are fractions of the Nyquist frequency, so
// the band passes waves of about 12 m to 18 m.
void FilterCurvatureLirs(const VParameter& curvature, const VCoordinateParameter& coordinate, VParameter& filtered);
