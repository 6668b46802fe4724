#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <mutex>

class VBasicOverstep;
class VLiveKmData;
class VLiveParameter;
class VRideRecorder;

// The chain stage that records the ride: every frame passes on unchanged and, with a recorder,
// goes into its sections, as do the oversteps and those of every finished kilometre. With a lock,
// every use of the recorder holds it: the frames may come on a worker thread of the chain while
// the kilometres and the ride's other calls on the recorder come on the ride thread.
class VParameterWriter : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>,
                         public VDataIn<boost::shared_ptr<VBasicOverstep>>,
                         public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    // The recorder and the lock are not owned; a null recorder passes the frames on without
    // recording.
    explicit VParameterWriter(VRideRecorder* recorder, std::mutex* lock = nullptr) : recorder(recorder), lock(lock) {}
    VParameterWriter(const VParameterWriter&) = delete;
    VParameterWriter& operator=(const VParameterWriter&) = delete;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void Put(const boost::shared_ptr<VLiveKmData>& km) override;

private:
    std::unique_lock<std::mutex> Hold() const { return lock ? std::unique_lock(*lock) : std::unique_lock<std::mutex>(); }

    VRideRecorder* recorder;
    std::mutex* lock;
};
