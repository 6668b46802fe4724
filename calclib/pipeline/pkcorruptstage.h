#pragma once

// The picket corruption detectors of the frame chain: one channel each, by its sample extractor.

#include "calclib/oversteps/pkcorruptdetector.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/changetracker.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VBasicOverstep;
class VLiveParameter;

// Collects the channel's samples of the picket the frames are on and rates the picket when the
// frames move to another picket number, or at Flush (the end of the data): a record of the type
// code when more than the threshold per cent of its samples are corrupt (the crossover flag does
// not count). Frames that come back to a picket start a new rating of it.
template <class Extractor>
class VPkCorruptFrameDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VPkCorruptFrameDetector(const Extractor& extractor, std::uint32_t typeCode, double threshold);
    VPkCorruptFrameDetector(const VPkCorruptFrameDetector&) = delete;
    VPkCorruptFrameDetector& operator=(const VPkCorruptFrameDetector&) = delete;
    // Records nobody took are reported as lost.
    ~VPkCorruptFrameDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Rates the picket collected so far.
    void Flush() override;

private:
    Extractor extractor;
    VPkCorruptDetector picket;
    VChangeTracker<std::int32_t> pk;
};
