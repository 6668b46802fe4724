#pragma once

// The children of the three composite detectors, chosen once from the detection options when a
// composite is built. Each function adds, in output order, what the options ask for; the
// composites call them from their constructors, and tests read the children back.

#include "baselib/dataflow/dataparallel.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

// Frames in, oversteps out: the channel-state, primary and marker groups.
using VFrameDetectorGroup = VDataParallel<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>;
// Oversteps in, oversteps out: the group and combination stages.
using VOverstepStageGroup = VDataParallel<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>;

// The geometry composite: picket corruption detectors and switched-off markers (62 to 67), the
// primary geometry detectors, and the group and combination stages.
void AddGeometryChildren(VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary,
                         VOverstepStageGroup& overstepGroup);
// The work a frame of one of the geometry composite's frame children takes, relative to the
// others (the profile of the benchmark trip), to split them over threads; 1 for a child of an
// unknown kind.
double GeometryChildWork(const VFrameDetectorGroup::Stage& child);
// The extra composite: switched-off markers (68 to 73) and the additional-parameter detectors.
void AddExtraChildren(VFrameDetectorGroup& markers, VFrameDetectorGroup& detectors);
// The service composite: the checks of the measuring system.
void AddServiceChildren(VFrameDetectorGroup& detectors);
