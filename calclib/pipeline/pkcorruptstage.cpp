/*
 * Feeds one channel's samples to a picket corruption rating and queues the record, if any, when
 * the picket number changes or the data ends.
 */
#include "calclib/pipeline/pkcorruptstage.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/situation/situation.h"

#include <string>

// The debug line names the channel by the record's type code.
template <class Extractor>
VPkCorruptFrameDetector<Extractor>::VPkCorruptFrameDetector(const Extractor& extractor, std::uint32_t typeCode,
                                                            double threshold)
    : extractor(extractor), picket(typeCode, threshold, std::to_wstring(typeCode))
{
}

template <class Extractor>
VPkCorruptFrameDetector<Extractor>::~VPkCorruptFrameDetector()
{
    ReportUnprocessedData(L"VPkCorruptDetector");
}

template <class Extractor>
void VPkCorruptFrameDetector<Extractor>::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VPoint sample = extractor(*frame);
    // The old picket is closed before this sample is added; in the other order the first sample of
    // a new picket would be rated with the old one.
    if (pk.Put(CurrentSituation().GetPk(sample.coordinate).pk))
        Flush();
    picket.Put(sample.coordinate, sample.corrupt);
}

template <class Extractor>
void VPkCorruptFrameDetector<Extractor>::Flush()
{
    const boost::shared_ptr<VBasicOverstep> record = picket.ClosePicket();
    if (record)
        outputQueue.push_back(record);
}

// The template bodies live in this source file, so an extractor needs a line here before other
// sources can link against its detector.
template class VPkCorruptFrameDetector<VWidthExtractor>;
template class VPkCorruptFrameDetector<VPitExtractor>;
template class VPkCorruptFrameDetector<VRichExtractor>;
template class VPkCorruptFrameDetector<VLevelExtractor>;
