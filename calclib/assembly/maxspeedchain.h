#pragma once

// The maximum-speed chain: for every kilometre of a trip the fastest set of speeds under which
// its track geometry would still earn the best grade. The frames run once through the frame
// stages; then the geometry detector and the kilometre assembly run over the stored frames once
// for every candidate set, from the slowest to the fastest, with the candidate imposed on the
// process-wide situation.

#include "calclib/assembly/compositedetectors.h"
#include "calclib/assembly/kmmaxspeedcalculator.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class VAprinfo;
class VDataSet;
class VLiveParameter;
class VProgressBox;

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
};

// Runs one pass per candidate, from the last of the list to the first: a new geometry detector
// (with the children `fill` adds, or those of the detection options when `fill` is empty) and
// a new legacy kilometre processor take every frame in order; at the end the detector's
// oversteps go to the processor and its records to one calculator shared by the passes. The
// candidate is set as the current situation's override speeds for the pass; they are cleared
// when the passes end, also by an exception. Progress line 1 counts the passes. Oversteps that
// could not be placed in a kilometre record are counted and, when there are any, their number is
// logged as an error at the end.
VMaxSpeedPassResult RunMaxSpeedPasses(const std::deque<boost::shared_ptr<VLiveParameter>>& frames,
                                      const std::vector<VSpeeds>& candidates, VProgressBox& progress,
                                      const VGeometryOverstepDetector::VFillChildren& fill = {});

// The command "Расчет максимальной скорости по ГРК" for one opened trip: loads the coordinate,
// the corrupt flags and the frame parameters, makes the trip's situation of the a-priori
// information the process-wide one, runs the frames first ... end-1 (end lowered to the frame
// count; from the last frame back for a trip in the decreasing direction) through the frame
// stages of the maximum-speed chain and then the passes of RunMaxSpeedPasses over the
// candidates of MaxSpeedCandidates(aprinfo.HasSpeeds()).
//
// Every frame of the range is kept in memory from the first pass to the last, once, shared by
// the passes (a 100 km trip is 400,000 frame records of about 4.4 kB, some 1.8 GB): a very long
// trip can exhaust the memory.
//
// On success the result map is replaced by kilometre number -> the fastest candidate under which
// the kilometre earned grade 5 (kilometres that never did have no entry). False, with an error
// logged and the map unchanged, when the coordinate or the corrupt flags cannot be loaded. Exceptions of the stages pass on, the map unchanged. The override
// speeds of the process-wide situation are cleared when the call ends, however it ends. A null
// progress box reports nothing.
bool CalculateMaxSpeeds(const boost::shared_ptr<VDataSet>& dataSet, const VAprinfo& aprinfo, VProgressBox* progress,
                        std::uint64_t first, std::uint64_t end, std::map<std::int32_t, VSpeeds>& result);
