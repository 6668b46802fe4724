#pragma once

#include "t6flib/coords/speeds.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class VCurve;
class VDataSet;
template <class T>
class VTemplateParameter;

// Categories whose unbalanced acceleration is taken from the curvature and elevation of the
// high-speed trains: the special kinds 4 to 10 and 13 (not the freight limits 11 and 12).
const VSpeedCategorySet& CurveHighSpeedCategories();
// The freight categories 1, 11 and 12.
const VSpeedCategorySet& FreightCategories();
// The "ср взв" speed of a set: 0.75 of its highest freight speed, to the nearest 5 km/h; NoSpeed
// when the set has no freight speed.
std::int32_t GetAverageFreightSpeed(const VSpeeds& speeds);

// The mean of values [from, to); 0 when from is not below to or to lies past the values.
double GetArrayMean(const std::vector<double>& values, std::size_t from, std::size_t to);
// Whether the data set has the code loaded, loading it when it has not.
bool EnsureParameterLoaded(VDataSet& dataSet, std::int32_t code);
// The frames [from, to] of element e of the curve (WHOLE_CURVE from the earlier first mark of
// either list to the later of the last plan mark and the level mark of its number), to lowered
// to the last frame of the trip.
std::pair<std::uint64_t, std::uint64_t> GetCurveSpeedRange(VDataSet& dataSet, const VCurve& curve, int e);
// The lowest speed of offsets [d, e); NoSpeed when it is negative, the range empty or not ending
// before the end of the array.
std::int32_t GetLowestSpeed(const std::vector<std::int32_t>& speeds, std::int64_t d, std::int64_t e);

// Frames [start, end) of a curve's frame range, counted from its first frame, with one set of
// speeds.
struct VCurveSpeedZone
{
    std::size_t start = 0;
    std::size_t end = 0;
    VSpeeds speeds;

    bool operator==(const VCurveSpeedZone&) const = default;
};

// A stretch of one speed along a curve: speed in km/h (NoSpeed for none), absolute start and end
// coordinates in metres. A speed list runs in increasing coordinate order.
struct VCurveSpeedSegment
{
    std::int32_t speed = NoSpeed;
    double start = 0;
    double end = 0;

    bool operator==(const VCurveSpeedSegment&) const = default;
};

// The highest speed from MaxSpeed down in steps of 5 km/h (0 at the lowest) at which the ramp
// (mm/m) does not hold VTapCondition, respectively VTapRprCondition, for the category.
std::int32_t GetTapSpeed(VSpeedCategory category, double ramp);
std::int32_t GetTapRprSpeed(VSpeedCategory category, double ramp);

// What a curve's statistics, speeds and charts read per frame over the curve's frame range (its
// marks and 10 m on either side): speeds by train category, curvature and elevation, unbalanced
// acceleration, radius, ramps and the deviation of the elevation from the level marks. Each piece
// is computed on its first request and kept until Clear, which every change of the marks calls.
// A model curve (isModel) computes from its own marks and speeds, a measured one from the trip's
// parameters and a-priori speeds. Curvature and elevation are signed by the curve's orientation,
// so that the curve's own direction reads positive.
//
// Value i of every per-frame array and map entry belongs to frame frameRange[0] + i. The
// computing calls raise nothing of their own: a parameter the trip lacks leaves the arrays that
// read it at zero.
class VCurveCache
{
public:
    // The ramp base before the speeds are known, m.
    static constexpr double DEFAULT_RAMP_BASE = 35;

    // Empty; whether the speed zones follow the plan elements is read here
    // (SPEED_CHANGE_ALGORITHM 0).
    VCurveCache();

    // The first and last frame: the trip's frames nearest to 10 m before the earliest and after
    // the latest mark of either list (clamped to the trip); nothing for a curve without marks.
    void CalcFrameRange(VDataSet& dataSet);
    // The speed zones, their categories and the speeds per frame; a measured curve on a trip with
    // a-priori information takes the ramp base of the elevation ramps, 30 m.
    void CalcSpeeds(VDataSet& dataSet, bool isModel);
    void CalcCurvatureArrays(VDataSet& dataSet, bool isModel);
    void CalcLevelArrays(VDataSet& dataSet, bool isModel);
    // The unbalanced acceleration of every category per frame; 0 where it has no speed.
    void Calculate(VDataSet& dataSet, bool isModel);
    void CalcRadius(VDataSet& dataSet, bool isModel);
    // Ramps over rampBase around each frame; 0 where the window leaves the range or the trip.
    void CalcLevelRamp(VDataSet& dataSet, bool isModel);
    void CalcCurvatureRamp(VDataSet& dataSet, bool isModel);
    // |modelled elevation - LEVEL| per frame; empty without LEVEL.
    void CalcLevelDeviation(VDataSet& dataSet);
    // Forgets everything computed.
    void Clear();

    // Permitted speeds per frame, each filled once (NoSpeed where the category has no set
    // speed): by the unbalanced acceleration for every category, the circular parts whose anp
    // is averaged (VCurve::IsAnpAveraged) lowered to their average-anp speed; |psi| at the set
    // speed and the speed by psi over the base of the set speed within the plan marks; by the
    // elevation ramp, each transition raised to the speed of its largest ramp.
    void CalcAnpSpeeds(VDataSet& dataSet, bool isModel);
    void CalcPsiSpeeds(VDataSet& dataSet, bool isModel);
    void CalcRampSpeeds(VDataSet& dataSet, bool isModel);
    // The highest speed at which the mean anp over circular part r (WHOLE_CURVE or a curve of one
    // part: plan marks 1 to n - 2) rounded to 0.01 is within the norm held in single precision;
    // std::out_of_range for a part outside the marks.
    std::int32_t GetAnpAverageSpeed(VDataSet& dataSet, bool isModel, VSpeedCategory category, float norm, int r);
    // The highest speed from 300 km/h down in steps of 5 at which the mean anp at the cached
    // curvature and elevation over the circular range of r (whatever the set speeds), to 0.01,
    // is within the value rounded to 0.01 in single precision; 0 when none is.
    std::int32_t FindSpeedForAnp(VDataSet& dataSet, bool isModel, float value, int r);
    // The per-frame speeds of the category over the frames [from, to] cut along the speed zones:
    // one segment per run of zones with equal speeds of the category and of its companion, of
    // the lowest speed over its frames.
    std::vector<VCurveSpeedSegment> GetSpeedSegments(const std::vector<std::int32_t>& speeds, VSpeedCategory category,
                                                     std::uint64_t from, std::uint64_t to,
                                                     const VTemplateParameter<double>& coordinates) const;

    // The number of frames of the range; 0 while it is not set.
    std::size_t GetFrameCount() const;

    double rampBase = DEFAULT_RAMP_BASE;
    // Empty, or the first and the last frame (both in the range).
    std::vector<std::uint64_t> frameRange;
    std::map<VSpeedCategory, std::vector<std::int32_t>> speedsByCategory;
    std::vector<VCurveSpeedZone> speedZones;
    VSpeedCategorySet categories;
    // For the categories of CurveHighSpeedCategories, and the Low ones for all others.
    std::vector<double> curvature;
    std::vector<double> curvatureLow;
    std::vector<double> level;
    std::vector<double> levelLow;
    // 50000 / curvature; 50000 for a curvature of at most 1.
    std::vector<double> radius;
    std::map<VSpeedCategory, std::vector<double>> modelAnp;
    std::vector<double> curvatureRamp;
    // mm/m
    std::vector<double> levelRamp;
    std::vector<double> levelDeviation;
    // Permitted speeds and |psi| (m/s³) per frame by category.
    std::map<VSpeedCategory, std::vector<std::int32_t>> anpSpeeds;
    std::map<VSpeedCategory, std::vector<double>> modelPsi;
    std::map<VSpeedCategory, std::vector<std::int32_t>> psiSpeeds;
    std::map<VSpeedCategory, std::vector<std::int32_t>> rampSpeeds;
    std::map<VSpeedCategory, std::vector<std::int32_t>> rampSpeedsRpr;

private:
    // The curve binds its cache to itself on every access (VCurve::GetCache), so that a copied
    // cache never computes for the curve it was copied from.
    friend class VCurve;
    void Bind(const VCurve& owner) { curve = &owner; }
    const VCurve& Owner() const;
    // One zone per element of the plan marks with the lowest a-priori speeds over it; equal
    // neighbours merge.
    void AddElementZones(VDataSet& dataSet);
    // One zone per run of a-priori speed records of equal speeds over the range.
    void AddRecordZones(VDataSet& dataSet);
    // A zone of frames [from, to) of the trip; one whose speeds equal the last zone's extends it.
    void AddZone(std::uint64_t from, std::uint64_t to, const VSpeeds& speeds);
    // The values of a parameter over the range times the orientation, into the array; nothing
    // when the parameter does not load.
    void ReadSigned(VDataSet& dataSet, std::int32_t code, std::vector<double>& values) const;
    // The measured channel, its smoothed codes for "УТН-436/р" and the mean code for the others.
    struct VSignedSources
    {
        std::int32_t measured;
        std::int32_t smoothed;
        std::int32_t smoothedLow;
        std::int32_t mean;
    };
    using VModelValueAt = double (VCurve::*)(std::uint64_t, const VTemplateParameter<double>&) const;
    // The pair of arrays (all and low speeds) signed by the curve's orientation: from the marks
    // for a model curve, else from the measured sources.
    void CalcSignedArrays(VDataSet& dataSet, bool isModel, const VSignedSources& sources, VModelValueAt modelValueAt,
                          std::vector<double>& values, std::vector<double>& valuesLow);
    void CalcRamp(VDataSet& dataSet, const std::vector<double>& values, std::vector<double>& ramp) const;

    const VCurve* curve = nullptr;
    // SPEED_CHANGE_ALGORITHM is 0.
    bool speedZonesByElement = false;
};
