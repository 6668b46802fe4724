#pragma once

#include "t6flib/coords/waysection.h"
#include "calclib/parameters/indexlist.h"

#include <array>
#include <cstdint>

// Mean and standard deviation of one channel over a picket or a kilometre. While a record is
// built both hold sums over the evaluated steps.
struct VStatMeanSd
{
    float mean = 0;
    float sd = 0;
};

// The statistics of one picket or one kilometre of a trip (pk 0 in a kilometre record).
struct VStatData
{
    // Status values of GetStatus.
    static constexpr int STATUS_MEASURED = 0;
    static constexpr int STATUS_NOT_MEASURED = 1;
    static constexpr int STATUS_EXCLUDED = 2;

    // Bands of the underslope value: below 1/60, 1/60..1/30, 1/30..1/15, 1/15..1/12, above 1/12.
    static constexpr std::size_t UNDERSLOPE_BANDS = 5;

    // Absolute coordinates of the start and end, metres.
    double start = 0;
    double end = 0;
    VWaySection section;
    std::int16_t km = 0;
    std::int16_t pk = 0;
    // 20-metre evaluation steps; those with a full 100-metre window; those touching a side track.
    std::uint64_t steps = 0;
    std::uint64_t computed = 0;
    std::uint64_t excluded = 0;
    VStatMeanSd gauge;
    // Level minus zero line, and level minus its moving mean.
    VStatMeanSd level;
    VStatMeanSd shortLevel;
    VStatMeanSd pitLeft;
    VStatMeanSd pitRight;
    VStatMeanSd alignmentLeft;
    VStatMeanSd alignmentRight;
    bool hasProfileData = false;
    VStatMeanSd underslopeLeft;
    VStatMeanSd underslopeRight;
    VStatMeanSd tiltLeft;
    VStatMeanSd tiltRight;
    float sigma = 0;
    float speedIndex = 0;
    float sigma2 = 0;
    float speedIndex2 = 0;
    // Largest and smallest deviation of the mean level from the zero line, mm, and the metres
    // where it exceeds 4 and 6 mm.
    float zeroLineMax = 0;
    float zeroLineMin = 0;
    float lengthOver4 = 0;
    float lengthOver6 = 0;
    // Smallest ballast prism arm and the metres where it is under 400 mm, per side.
    float ballastLeftMin = 0;
    float ballastLeftUnder400 = 0;
    float ballastRightMin = 0;
    float ballastRightUnder400 = 0;
    // Per cent of the frames in each underslope band, per side.
    std::array<float, UNDERSLOPE_BANDS> underslopeLeftBands{};
    std::array<float, UNDERSLOPE_BANDS> underslopeRightBands{};

    // STATUS_EXCLUDED when a step touched a side track, else STATUS_NOT_MEASURED when not every
    // step was evaluated (or none was), else STATUS_MEASURED.
    int GetStatus() const;
};

// The picket or the kilometre statistics of a trip, computed from its parameters.
class VStatList : public VIndexList<VStatData>
{
public:
    // A copy of the first record of this km and pk; the empty record (precision 20, all else 0)
    // when none matches.
    VStatData Find(std::int16_t km, std::int16_t pk) const;
};
