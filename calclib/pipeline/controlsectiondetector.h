#pragma once

// The check of the measuring system on control sections: while the ride is inside a gauge (or a
// level) control section the samples of every gauge source (or of the level) are collected; the
// first frame outside, or the end of the data, turns each collector with more than 10 sound
// samples into the mean record of the section and, when its norm is set or
// FORCE_CONTROL_SECTION_SKO is on, its deviation record. Flush releases nothing, so a section
// that crosses a kilometre or division boundary stays whole.

#include "calclib/oversteps/controlsectionlist.h"

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <functional>

class VBasicOverstep;
class VLiveParameter;

class VControlSectionDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VControlSectionDetector();
    VControlSectionDetector(const VControlSectionDetector&) = delete;
    VControlSectionDetector& operator=(const VControlSectionDetector&) = delete;
    // Records nobody took are reported as lost.
    ~VControlSectionDetector() override;

    void Put(const VFramePtr& frame) override;
    // Evaluates the sections still open: the data end inside them.
    void End() override;

private:
    // A collector and the sample it takes from a frame.
    struct VCollector
    {
        VControlSectionAccumulator samples;
        std::function<VPoint(const VLiveParameter&)> sample;
    };

    // Appends the records of the collector when it holds enough sound samples, logging each, and
    // empties it.
    void Evaluate(VControlSectionAccumulator& collector);

    // The working gauge, the standard, rail-profile, front and back gauges, then the level.
    std::array<VCollector, 6> collectors;
};
