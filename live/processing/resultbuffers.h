#pragma once

// The side-track handler of the ride's main chain and the first-in first-out buffers between the
// stages that make oversteps or kilometre records and the ride thread that takes them out.

#include "baselib/dataflow/dataflow.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"

#include <boost/shared_ptr.hpp>

#include <string>

// The notices of the side-track handler as the program gives them: queued for the user-interface
// thread (LiveNotices), captioned "Съезд", with the information icon.
struct VDefaultSidewayHandler
{
    static void Notify(const std::wstring& text);
};

// "Съезд с пути на переводную кривую <way coordinate>" on entry, "Съезд с переводной кривой на путь
// <way coordinate>" on exit, the way coordinate of the frame's absolute coordinate in the current
// situation.
std::wstring SidewayNoticeText(const VLiveParameter& frame, bool entry);

// Passes every frame on unchanged and tells the operator, through the notifier, when the frames'
// side-track flag (onCrossover) goes on and when it goes off again. A handler starts off the side
// track, so a section whose first frame lies on one is told at that frame.
template <class Notifier>
class VSidewayHandler
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override
    {
        const bool flag = frame->onCrossover != 0;
        if (flag != onSideTrack)
            Notifier::Notify(SidewayNoticeText(*frame, flag));
        onSideTrack = flag;
        outputQueue.push_back(frame);
    }

private:
    bool onSideTrack = false;
};

// The buffer of the oversteps a stage made until the ride thread takes them; one destroyed with
// oversteps left says so in the log.
class VOverstepAggregator
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VOverstepAggregator() = default;
    VOverstepAggregator(const VOverstepAggregator&) = delete;
    VOverstepAggregator& operator=(const VOverstepAggregator&) = delete;
    ~VOverstepAggregator() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
};

// The buffer of the kilometre records of a route section; what is left goes without a word.
class VKmDataAggregator
    : public VDataProcessor<boost::shared_ptr<VLiveKmData>, boost::shared_ptr<VLiveKmData>>
{
public:
    void Put(const boost::shared_ptr<VLiveKmData>& record) override;
};
