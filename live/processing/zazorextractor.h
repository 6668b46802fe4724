#pragma once

// One of the receivers of the frames that leave a route section's main chain: it turns every
// measured rail gap of a frame into a gap record, which the ride thread hands to the gap list of
// the user interface together with what the gap's camera picture needs.

#include "baselib/dataflow/dataflow.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/livezazor.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <vector>

class VLiveZazorExtractor : public VDataIn<boost::shared_ptr<VLiveParameter>>
{
public:
    // For the left and then the right rail whose gap (ZAZOR_LEFT, ZAZOR_RIGHT) is 0 or more (a
    // missing one is negative or not a number): a record with the frame's corrected coordinate,
    // the rail-profile path counter when the calculation option USE_DPP_PPR is "Да" (read for
    // every record) and else the frame's own, and the current situation's way coordinate there,
    // motion direction and car orientation.
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;

    // The records made since the last call, in order; the extractor keeps none of them.
    std::vector<VLiveZazor> TakeGaps();

private:
    std::deque<VLiveZazor> gaps;
};
