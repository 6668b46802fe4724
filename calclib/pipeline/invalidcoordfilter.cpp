#include "calclib/pipeline/invalidcoordfilter.h"

#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/situation/situation.h"

VInvalidCoordFilter::~VInvalidCoordFilter() { ReportUnprocessedData(L"VInvalidCoordFilter"); }

void VInvalidCoordFilter::Put(const VFramePtr& frame)
{
    if (VSingleton<VSituation>::CheckInitialized(CurrentSituation()).IsInsideDirection(frame->absCoord))
        outputQueue.push_back(frame);
}
