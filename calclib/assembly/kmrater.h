#pragma once

// The kilometre stage after the kilometre processor: it completes every kilometre record with
// the oversteps that only a whole kilometre shows and passes it on. Under "ГН-617" the
// accumulation detectors run over the kilometre's oversteps; under the other instructions the
// canting and rail-inclination summaries, then the checks that mark a kilometre whose
// measurement failed or that has no set speeds, and that exclude what was measured on a side
// track. The points and the grade are the record's own, asked for when needed.

#include "baselib/dataflow/dataflow.h"
#include "calclib/oversteps/livekmdata.h"

#include <boost/shared_ptr.hpp>

class VSituation;

class VKmRater : public VDataProcessor<boost::shared_ptr<VLiveKmData>, boost::shared_ptr<VLiveKmData>>
{
public:
    // Completes the record by the instruction of the process's detection options and queues it.
    void Put(const boost::shared_ptr<VLiveKmData>& record) override;
};

// The steps of the rater, each adding its oversteps to the back of the record.
// "ГН-617": "К100", "К60", "Ш10" and "3Ст" of the record's oversteps, in that order.
void DetectAccumulationOversteps(VLiveKmData& record);
// The canting summaries, then the rail-inclination summaries.
void DetectSummaryOversteps(VLiveKmData& record);
// A kilometre whose own frames failed more than a third gets "отказ ГРК" and, unless the ride is
// a debug ride, its oversteps of groups 1, 2 and 7 are excluded "Км исключен из оценки"; an
// overstep over an own frame on a side track is excluded "Съезд на боковой путь"; a kilometre
// without set speeds gets "не заданы установленные скорости".
void CheckKmValidity(VLiveKmData& record, const VSituation& situation);
