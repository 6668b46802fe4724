#pragma once

// The speed index of a stretch of track, km/h, from the weighted standard deviation of its
// geometry, mm: piecewise linear through the table points from (0.4, 250) to (2.75, 15), 250 below
// and 15 above the table. A NaN sigma gives NaN.
double SpeedBySigma(double sigma);
