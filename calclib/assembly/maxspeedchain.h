#pragma once

// The maximum-speed chain: for every kilometre of a trip the fastest set of speeds under which
// its track geometry would still earn the best grade. The frames run through the frame stages;
// then the geometry detector and the kilometre assembly run over the frames once for every
// candidate set, each pass on its own copy of the situation with the candidate imposed on it,
// the passes side by side on several threads.

#include "calclib/assembly/compositedetectors.h"
#include "calclib/assembly/kmmaxspeedcalculator.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <vector>

class VAprinfo;
class VDataSet;
class VLiveParameter;
class VProgressBox;

// The parameters the command loads besides the coordinate and the corrupt flags: the frame
// parameters of the recalculation up to the rail-profile gaps and temperatures.
std::span<const std::int32_t> MaxSpeedFrameCodes();

// The candidate speed sets in the order of the list, the fastest first: with set speeds in the
// a-priori information passenger, freight, empty freight and a special-train speed (eleven
// sets), otherwise the three base speeds (eight sets).
std::vector<VSpeeds> MaxSpeedCandidates(bool hasSpeeds);

// What the passes over the stored frames found.
struct VMaxSpeedPassResult
{
    VKmMaxSpeedCalculator::VResult speeds;
    // Oversteps that came for a kilometre record already released, over all passes.
    std::size_t lostOversteps = 0;
    // The most oversteps one pass held at once between its detector and its kilometre records.
    std::size_t heldOversteps = 0;
};

// Runs one pass per candidate: a new geometry detector (with the children `fill` adds, or those
// of the detection options when `fill` is empty) and a new legacy kilometre processor take every
// frame in order; at the end the detector's oversteps go to the processor and its records to one
// calculator, pass after pass from the last candidate of the list to the first, as if the passes
// ran one after another in that order. Each pass works on its own copy of the current situation
// with the candidate as its override speeds; the current situation never answers with a
// candidate, and afterwards holds the ride's state the detectors set (time base, direction, car
// orientation). The passes run on `threads` threads besides the calling one (0: as many as the
// machine has cores); the frames are handed on in blocks, once, to the detector and the kilometre
// assembly of each pass. A record is rated and lets its frames go as soon as the detector can
// release no more overstep of its kilometre, and an overstep waits only from its release to its
// record's rating, so that memory holds a bounded window of frames and of oversteps. A failure of a
// pass passes on to the caller once every thread has stopped.
// Progress line 1 counts the passes. Oversteps that could not be placed in a kilometre record are
// counted and, when there are any, their number is logged as an error at the end.
VMaxSpeedPassResult RunMaxSpeedPasses(const std::deque<boost::shared_ptr<VLiveParameter>>& frames,
                                      const std::vector<VSpeeds>& candidates, VProgressBox& progress,
                                      const VGeometryOverstepDetector::VFillChildren& fill = {}, unsigned threads = 0);

// The command "Расчет максимальной скорости по ГРК" for one opened trip: loads the coordinate,
// the corrupt flags and the frame parameters, makes the trip's situation of the a-priori
// information the process-wide one, runs the frames first ... end-1 (end lowered to the frame
// count; from the last frame back for a trip in the decreasing direction) through the frame
// stages of the maximum-speed chain and then the passes of RunMaxSpeedPasses over the
// candidates of MaxSpeedCandidates(aprinfo.HasSpeeds()).
//
// The frame stages run once for the state they leave in the situation, which the passes read as
// it is at the end of the trip; the passes then take the frames made again from the data set, so
// that memory does not grow with the trip.
//
// On success the result map is replaced by kilometre number -> the fastest candidate under which
// the kilometre earned grade 5 (kilometres that never did have no entry). False, with an error
// logged and the map unchanged, when the coordinate or the corrupt flags cannot be loaded.
// Exceptions of the stages pass on, the map unchanged, no thread left running. No candidate is
// ever imposed on the current situation. A null progress box reports nothing. `threads` as for
// RunMaxSpeedPasses.
bool CalculateMaxSpeeds(const boost::shared_ptr<VDataSet>& dataSet, const VAprinfo& aprinfo, VProgressBox* progress,
                        std::uint64_t first, std::uint64_t end, std::map<std::int32_t, VSpeeds>& result,
                        unsigned threads = 0);
