#pragma once

// The detector of irregularities of the longitudinal profile. It cuts the deviation of the profile
// from its running mean into half-waves at its sign changes and judges each half-wave at the three
// degrees of the profile condition: of the stretches of at least 5 m that end inside the
// half-wave and have no flagged sample, the one with the largest amplitude becomes one overstep
// that spans the whole half-wave.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class VBasicOverstep;
class VLiveParameter;

class VProfileOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VProfileOverstepDetector() = default;
    VProfileOverstepDetector(const VProfileOverstepDetector&) = delete;
    VProfileOverstepDetector& operator=(const VProfileOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost.
    ~VProfileOverstepDetector() override;

    // The sample that changes the sign (0 counts as positive) ends the buffered half-wave and
    // opens the next one. Needs the process-wide situation.
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Judges the buffered half-wave, so the last one of the data is not lost.
    void Flush() override;

private:
    // Judges the buffered half-wave and empties the buffer.
    void Process();

    // The samples since the last sign change; kept as a vector so that its storage is reused.
    std::vector<VPoint> halfWave;
};
