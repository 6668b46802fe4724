#pragma once

#include "calclib/pipeline/livemessagedata.h"
#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <string>

class VLiveKmData;
class VNotificationWriter;

// Receives every message of a processing run, writes it into the run's processing logs and
// keeps it for its consumer; finished kilometres become kind-4 messages. The log holds every
// message that reached the collector, even when nobody drains the queue, so a queue left full
// at the end is no loss.
class VMessageCollector : public VDataIn<VLiveMessageData>,
                          public VDataIn<boost::shared_ptr<VLiveKmData>>,
                          public VDataOut<VLiveMessageData>
{
public:
    // The logs go into the folder under the file-name prefix; the notification writer of a ride
    // (not owned) gets the oversteps, null when there is none.
    VMessageCollector(const std::wstring& folder, const std::wstring& prefix, VNotificationWriter* notifications);
    VMessageCollector(const VMessageCollector&) = delete;
    VMessageCollector& operator=(const VMessageCollector&) = delete;

    void Put(const VLiveMessageData& message) override;
    void Put(const boost::shared_ptr<VLiveKmData>& km) override { PutKm(km); }
    void PutKm(const boost::shared_ptr<VLiveKmData>& km);

    const std::wstring& GetFolder() const { return folder; }
    const std::wstring& GetPrefix() const { return prefix; }

private:
    std::wstring folder;
    std::wstring prefix;
    VNotificationWriter* notifications;
};
