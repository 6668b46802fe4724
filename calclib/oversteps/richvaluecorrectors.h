#pragma once

// The alignment value correctors: before the alignment check rates a half-wave, its amplitude
// passes through one of them, so that a short sharp kink and a long smooth one of the same
// amplitude are rated differently. Every corrector ends with the rounding of overstep values
// (RoundOverstepValue). Each scales the amplitude, so that an amplitude of 0 is rated 0 (or, with
// a scale that is no number, as no number): the alignment check passes over the half-wave of one
// sample on that promise.

#include "baselib/math/piecewise.h"
#include "calclib/norms/criteriarow.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <optional>
#include <vector>

class VRichCorrector
{
public:
    virtual ~VRichCorrector() = default;
    // The value to rate for an amplitude (mm) of a half-wave of the length (m), of the degree at
    // the set speeds.
    virtual double Correct(std::uint64_t degree, const VSpeeds& speeds, double value, double length) const = 0;
    // The same with the norm key of the speeds, for a caller that tests several degrees at one
    // place and takes the key once.
    virtual double CorrectWithKey(std::uint64_t degree, const VSpeeds& speeds, const VNormSpeedKey&, double value,
                                  double length) const
    {
        return Correct(degree, speeds, value, length);
    }
    // Whether the corrected value depends on the degree; one that does not is corrected once for
    // all the degrees a half-wave is tested against.
    virtual bool DependsOnDegree() const { return false; }
};

// No correction: the rounded amplitude.
class VRichCorrectorDefault : public VRichCorrector
{
public:
    double Correct(std::uint64_t degree, const VSpeeds& speeds, double value, double length) const override;
};

// The amplitude times a factor of the absolute length: 1/1.3 up to 8 m, rising through the
// points of 10, 12, 15, 20 and 25 m to 1/0.7 from 30 m on, linear between them. A length that is
// not a number gets the factor 0.
class VRichCorrectionTable : public VRichCorrector
{
public:
    double Correct(std::uint64_t degree, const VSpeeds& speeds, double value, double length) const override;
    // The factor for a length (m).
    static double GetFactor(double length);
};

// One entry of the palette: the band of the highest speed and the length-dependent bounds of
// the degree (mm over m).
struct VRichPaletEntry
{
    std::uint64_t degree = 0;
    std::int32_t lowerSpeed = 0;
    bool lowerSpeedInclusive = true;
    std::int32_t upperSpeed = 0;
    bool upperSpeedInclusive = true;
    VPiecewiseLinear upperBound;
    VPiecewiseLinear lowerBound;
};

// The palette of "ГН-617": the amplitude rescaled from the palette's lower bound of the degree at
// the length to the lower bound of the alignment norm row, so that the rating follows bounds
// that change with the length. Without a palette bound (no entry for the degree and the highest
// speed, or a length outside (0, 40] m) the value is not rescaled; without a norm row it is
// rescaled to 0.
class VRichPalet : public VRichCorrector
{
public:
    // The fifteen entries: degrees 2 to 4 in the bands 121-250, 61-120, 41-60, 16-40 and 0-15 km/h.
    VRichPalet();
    double Correct(std::uint64_t degree, const VSpeeds& speeds, double value, double length) const override;
    double CorrectWithKey(std::uint64_t degree, const VSpeeds& speeds, const VNormSpeedKey& key, double value,
                          double length) const override;
    bool DependsOnDegree() const override { return true; }
    // The palette's lower bound of the degree at the highest speed of the set and the absolute
    // length; none without an entry for them, or outside the lengths (0, 40] m.
    std::optional<double> GetLowerBound(std::uint64_t degree, const VSpeeds& speeds, double length) const;

    const std::vector<VRichPaletEntry>& GetEntries() const { return entries; }

private:
    std::vector<VRichPaletEntry> entries;
};
