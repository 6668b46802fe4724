#include "calclib/pipeline/invalidcoordfilter.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/situation/situation.h"

VInvalidCoordFilter::~VInvalidCoordFilter() { ReportUnprocessedData(L"VInvalidCoordFilter"); }

void VInvalidCoordFilter::Put(const VFramePtr& frame)
{
    if (CheckedCurrentSituation().IsInsideDirection(frame->absCoord))
        outputQueue.push_back(frame);
}
