/*
 * Logs each message before queueing it for the consumer; a kilometre is turned into a message
 * first and then takes the same path through Put.
 */
#include "calclib/pipeline/messagecollector.h"

VMessageCollector::VMessageCollector(const std::wstring& folder, const std::wstring& prefix,
                                     VNotificationWriter* notifications)
    : folder(folder), prefix(prefix), notifications(notifications)
{
}

void VMessageCollector::Put(const VLiveMessageData& message)
{
    message.WriteHtml(folder, prefix, notifications);
    outputQueue.push_back(message);
}

void VMessageCollector::PutKm(const boost::shared_ptr<VLiveKmData>& km)
{
    Put(VLiveMessageData::MakeKm(km));
}
