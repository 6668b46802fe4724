/*
 * Every frame goes on down the chain, while frames and oversteps are also handed to the recorder
 * when there is one.
 */
#include "live/processing/parameterwriter.h"

#include "calclib/oversteps/livekmdata.h"
#include "live/processing/riderecorder.h"

void VParameterWriter::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    outputQueue.push_back(frame);
    if (!recorder)
        return;
    const std::unique_lock held = Hold();
    recorder->WriteFrame(*frame);
}

void VParameterWriter::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (!recorder)
        return;
    const std::unique_lock held = Hold();
    recorder->WriteOverstep(overstep);
}

void VParameterWriter::Put(const boost::shared_ptr<VLiveKmData>& km)
{
    if (!recorder)
        return;
    // With a lock given, one hold covers the whole loop, so no frame gets in between a kilometre's
    // oversteps.
    const std::unique_lock held = Hold();
    for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
        recorder->WriteOverstep(km->GetOverstep(i));
}
