#pragma once

// The side-wear detector of the outer rail of curves. Two run finders watch the same samples: one
// for wear that breaks the degree-4 rule of the instruction, one for wear above the display
// threshold (DISPLAY_WEAR_RANGE of ".debug") that does not break it, so that a stretch is never
// reported twice and a display run ends where a limit run begins. Both kinds of run leave as
// "Изн" oversteps. The open runs span frames; Flush finishes them, so the end-of-data transfer
// keeps the last run of a trip.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;
class VLiveParameter;
class VSituation;

class VWearOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>,
      public VDataIn<VPoint>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // Takes the process-wide situation; it must be loaded while frames come.
    VWearOverstepDetector();
    VWearOverstepDetector(const VWearOverstepDetector&) = delete;
    VWearOverstepDetector& operator=(const VWearOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost.
    ~VWearOverstepDetector() override;

    // The wear of the outer rail of the frame (0, valid, on a straight) goes to the sample input.
    void Put(const VFramePtr& frame) override;
    // A wear sample at its coordinate: both finders take it, finished runs become oversteps.
    void Put(const VPoint& sample) override;
    // Finishes the open runs of both finders and reports them.
    void Flush() override;

private:
    void Process();

    const VSituation* situation;
    VFindExcess limitRuns;
    VFindExcess displayRuns;
};
