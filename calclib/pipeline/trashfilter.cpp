#include "calclib/pipeline/trashfilter.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"

namespace {

// The first usable channel ends the test, so the cheap pit samples come first.
bool HasUsableGeometry(const VLiveParameter& frame)
{
    return !VPitExtractor{-1}(frame).GetCorrupt() || !VPitExtractor{1}(frame).GetCorrupt() ||
           !VWidthExtractor{}(frame).GetCorrupt() || !VRichExtractor{-1}(frame).GetCorrupt() ||
           !VRichExtractor{1}(frame).GetCorrupt() || !VLevelExtractor{}(frame).GetCorrupt();
}

} // namespace

VTrashFilter::~VTrashFilter() { ReportUnprocessedData(L"VTrashFilter"); }

void VTrashFilter::Put(const VFramePtr& frame)
{
    if (HasUsableGeometry(*frame))
        outputQueue.push_back(frame);
}
