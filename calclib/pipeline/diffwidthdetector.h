#pragma once

// Stretches of sharp curves on which the gauge channels of the car disagree: runs of the gauge
// spread above its built-in threshold, kept when longer than 5 m.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;
class VLiveParameter;

// Only frames on curves of a zero-line radius below 650 m are examined; the others neither extend
// nor end a run. A spread sample marked corrupt (fewer than three usable gauge channels) ends the
// open run and takes no part in one. Destroyed silently.
class VDiffWidthOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Ends the open run and judges it.
    void Flush() override;

private:
    void DrainFinder();

    VFindExcess finder;
};
