#pragma once

#include "calclib/pipeline/livemessagedata.h"
#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class VBasicOverstep;
class VLiveKmData;

// Gathers the oversteps of a processing run, from single oversteps or from rated kilometres,
// and queues a kind-3 message for each in the order they came.
class VOverstepCollector : public VDataIn<boost::shared_ptr<VBasicOverstep>>,
                           public VDataOut<VLiveMessageData>,
                           public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    VOverstepCollector() = default;
    VOverstepCollector(const VOverstepCollector&) = delete;
    VOverstepCollector& operator=(const VOverstepCollector&) = delete;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void Put(const boost::shared_ptr<VLiveKmData>& km) override { PutKm(km); }
    // Every overstep of the kilometre, in the kilometre's order.
    void PutKm(const boost::shared_ptr<VLiveKmData>& km);

    // The oversteps by absolute coordinate (VBasicOverstep::GetAbsCoord), those at one
    // coordinate in the order they came. Sorted here, once for the whole run, not on every
    // addition: a long trip collects thousands.
    std::vector<boost::shared_ptr<VBasicOverstep>> GetOversteps() const;

private:
    // In the order they came.
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
};
