#include "calclib/pipeline/jointdetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/situation/situation.h"

namespace {

bool HasGap(const VLiveChannelValue& gap) { return gap.GetValue() >= 0 && !gap.IsCorrupt(); }

} // namespace

VJointDetector::~VJointDetector() { ReportUnprocessedData(L"VJointDetector"); }

void VJointDetector::Put(const VFramePtr& frame)
{
    VSituation& situation = CheckedCurrentSituation();
    if (HasGap(frame->zazorLeft))
        situation.AddJointMark(frame->absCoord, -1);
    if (HasGap(frame->zazorRight))
        situation.AddJointMark(frame->absCoord, 1);
    outputQueue.push_back(frame);
}
