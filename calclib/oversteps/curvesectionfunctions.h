#pragma once

// What the kinds built from a curve section (unbalanced acceleration, ramps, curve information)
// read of the section alike: its data quality, its radius and the two-decimal value text.

#include "calclib/assembly/curvecalc.h"

#include <cstddef>
#include <string>

class VSituation;

// A sample whose raw curvature and raw level are sound and not measured on a crossover.
bool IsGoodSample(const VCurveSample& sample);
// The good samples of the section.
std::size_t CountGoodSamples(const VCurveCalc& section);
// At least the percentage of the samples is good. Throws "Out of bounds" for an empty section.
bool IsSectionValid(const VCurveCalc& section, double percentage);
// The same for a section of size samples, good of them good (counted on a walk the caller makes
// anyway).
bool IsSectionValid(std::size_t good, std::size_t size, double percentage);
// The radius of a curve section: with USE_COURSE "Да" and a section longer than 20 m its length
// over the course change between its first and last sample, rounded (infinite, a straight, when
// the course does not change); otherwise the working zero line's radius at the middle of its
// ends. Throws "Out of bounds" for an empty section.
double GetCurveSectionRadius(const VCurveCalc& section, const VSituation& situation);
// The value with two decimals and a point.
std::wstring TwoDecimalsText(double x);
