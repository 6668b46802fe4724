#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;
class VLiveKmData;
class VLiveParameter;
class VRideRecorder;

// The chain stage that records the ride: every frame passes on unchanged and, with a recorder,
// goes into its sections, as do the oversteps and those of every finished kilometre.
class VParameterWriter : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>,
                         public VDataIn<boost::shared_ptr<VBasicOverstep>>,
                         public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    // The recorder is not owned; null passes the frames on without recording.
    explicit VParameterWriter(VRideRecorder* recorder) : recorder(recorder) {}
    VParameterWriter(const VParameterWriter&) = delete;
    VParameterWriter& operator=(const VParameterWriter&) = delete;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void Put(const boost::shared_ptr<VLiveKmData>& km) override;

private:
    VRideRecorder* recorder;
};
