/*
 * Gathers gauge and level samples while the ride is inside the matching control section and turns
 * them into records once it is outside. Each collector pairs an accumulator with the function that
 * reads its sample, so one loop serves all the sources. Evaluation empties the collector, which
 * lets the same path run on each frame outside a section.
 */
#include "calclib/pipeline/controlsectiondetector.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "t6flib/coords/waycoord.h"

#include "baselib/log/log.h"

namespace {

// The gauge collectors come first in the array, the level one last.
constexpr std::size_t GAUGE_COLLECTORS = 5;

} // namespace

// The order matters: the first GAUGE_COLLECTORS entries follow the gauge sections and the rest the
// level sections. A new gauge source goes before the level entry, with that constant and the array
// size raised.
VControlSectionDetector::VControlSectionDetector()
    : collectors{{{VControlSectionAccumulator(WIDTH, 29, 44), VWidthExtractor{}},
                  {VControlSectionAccumulator(WIDTH, 10036, 10037), GetWidthStandardSample},
                  {VControlSectionAccumulator(WIDTH, 10016, 10019), GetPprWidthSample},
                  {VControlSectionAccumulator(WIDTH, 10017, 10020), GetWidthFrontSample},
                  {VControlSectionAccumulator(WIDTH, 10018, 10021), GetWidthBackSample},
                  {VControlSectionAccumulator(LEVEL, 30, 45), VLevelExtractor{}}}}
{
}

VControlSectionDetector::~VControlSectionDetector() { ReportUnprocessedData(L"VControlSectionDetector"); }

void VControlSectionDetector::Put(const VFramePtr& frame)
{
    const VSituation& situation = CurrentSituation();
    const double x = frame->absCoord;
    // Gauge and level sections are looked up separately, so one group can be evaluated while the
    // other is still collecting.
    const bool inGauge = situation.IsInCheckSection(VAprinfo::GetCheckSectionType(WIDTH), x);
    const bool inLevel = situation.IsInCheckSection(VAprinfo::GetCheckSectionType(LEVEL), x);
    for (std::size_t i = 0; i < collectors.size(); ++i)
    {
        VCollector& collector = collectors[i];
        if (i < GAUGE_COLLECTORS ? inGauge : inLevel)
            collector.samples.Add(collector.sample(*frame));
        else
            Evaluate(collector.samples);
    }
}

void VControlSectionDetector::End()
{
    for (VCollector& collector : collectors)
        Evaluate(collector.samples);
}

void VControlSectionDetector::Evaluate(VControlSectionAccumulator& collector)
{
    if (collector.HasEnoughSamples())
    {
        for (const boost::shared_ptr<VBasicOverstep>& overstep : MakeControlSectionOversteps(collector, CurrentSituation()))
        {
            outputQueue.push_back(overstep);
            VLogStream(LOG_LEVEL_DEBUG) << WayCoordToString(overstep->GetWayCoord()) << L" "
                                        << overstep->GetFullTypeText() << L" " << overstep->GetValue() << L"/"
                                        << overstep->GetNorma();
        }
    }
    // Clearing also happens when there were too few samples; otherwise they would be mixed into
    // the mean of the next section.
    collector.Clear();
}
