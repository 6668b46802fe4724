#pragma once

// Track geometry formulas. Units: speed V km/h, radius R m, curvature K = 50000/R,
// elevation h mm, alignment value (versine of the 17.4 m + 4.1 m chord) mm,
// unbalanced lateral acceleration m/s², its rate of change m/s³, coordinates m.

// Conversion factor between curvature and the alignment value of the measuring chord,
// 100/(17.4·4.1).
inline constexpr double RichToCurvatureFactor = 1.4017381553125878;

// The end of a curve next to a straight insertion.
struct VCurveEndInfo
{
    double sign = 1;    // +1 or -1: the direction of the curve
    double length = 0;  // length of the transition at the insertion, m
    double radius = 0;  // m
    double ramp = 0;    // mean elevation ramp of that transition, mm/m
};

// Unbalanced lateral acceleration by curvature and by radius.
double CalcAnp(double speed, double curvature, double level);
double CalcAnpByRadius(double speed, double radius, double level);
// Rate of change of the unbalanced acceleration between two coordinates; 0 when they coincide.
double CalcPsi(double speed, double anp1, double anp2, double x1, double x2);
double CalcPsiByCurvature(double speed, double curvature1, double curvature2, double level1, double level2,
                          double x1, double x2);
// |(a - b)/(c - d)|; 0 when c = d.
double CalcRampSlope(double a, double b, double c, double d);

// 50000/R; 50000 for |R| <= 1 and NaN. Also turns a curvature back into a radius.
double RadiusToCurvature(double radius);
// 50000/K; the largest double for K = 0.
double CurvatureToRadius(double curvature);
double CurvatureToRich(double curvature);
double RichToCurvature(double rich);
// The same for a chord with arms a and b (m).
double CurvatureToRichByChord(double curvature, double a, double b);
double RichToCurvatureByChord(double rich, double a, double b);
// Radius of the circle through the three measuring points of the chord for an alignment
// value; 50000 for |value| < 1 mm, negative for negative values.
double RichToRadiusExact(double rich);
// 1 <= R < 50000.
bool IsValidRadius(double radius);
double KmhToMs(double speed);

// Permitted speed (km/h, a multiple of 5) on a straight of the given length between two
// curves; negative when no speed results.
int CalcInsertionSpeed(const VCurveEndInfo& end1, const VCurveEndInfo& end2, double length);

// Combined index of four values with integer weights, in single precision; -1 when all
// weights are 0. The Half variant weighs the fourth value by 1/2 instead of 1/3.
float CalcCombinedIndex(float s1, float s2, float s3, float s4, int w1, int w2, int w3, int w4);
float CalcCombinedIndexHalf(float s1, float s2, float s3, float s4, int w1, int w2, int w3, int w4);
// Speed (km/h) for a combined index from the fixed table; 0 for NaN.
double CombinedIndexToSpeed(double index);
