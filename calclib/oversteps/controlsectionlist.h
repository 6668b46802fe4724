#pragma once

// The control-section statistics of a channel: the samples it measured inside one control
// section are collected and, when enough are sound, turned into the mean and the
// standard-deviation records of the section.

#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <vector>

class VBasicOverstep;
class VSituation;

class VControlSectionAccumulator
{
public:
    // The parameter family (it chooses the control-area kind) and the type codes of the mean and
    // of the standard-deviation record.
    VControlSectionAccumulator(std::int32_t family, std::uint32_t meanType, std::uint32_t sdType);

    // Appends a sample, corrupt or not.
    void Add(const VPoint& sample);
    // More than 10 of the samples held are not corrupt.
    bool HasEnoughSamples() const;
    void Clear() { samples.clear(); }

    std::int32_t GetFamily() const { return family; }
    std::uint32_t GetMeanType() const { return meanType; }
    std::uint32_t GetSdType() const { return sdType; }
    const std::deque<VPoint>& GetSamples() const { return samples; }

private:
    std::int32_t family;
    std::uint32_t meanType;
    std::uint32_t sdType;
    std::deque<VPoint> samples;
};

// The records of the samples collected, as one run: the mean record, then the
// standard-deviation record when its norm is not 0 or the debug option FORCE_CONTROL_SECTION_SKO
// is on. The accumulator holds at least one sample.
std::vector<boost::shared_ptr<VBasicOverstep>> MakeControlSectionOversteps(const VControlSectionAccumulator& accumulator,
                                                                           const VSituation& situation);
// The same records, each logged at debug level with its description.
std::vector<boost::shared_ptr<VBasicOverstep>> BuildControlSectionOversteps(const VControlSectionAccumulator& accumulator,
                                                                            const VSituation& situation);
