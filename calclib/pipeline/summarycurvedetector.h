#pragma once

// The checks of a whole curve under "УТН-436/р": the frames are gathered into curve sections (the
// working plan or level zero line of one sign) and each section is judged at once when the car
// leaves it: unbalanced acceleration and its rate of change per speed kind, elevation ramps and
// their agreement with the plan, the elevation, transition gauge, side wear and gauge difference,
// then one summary overstep per kilometre of the curve and the curve information per circular part.
// A section takes what its checks read from each frame as the frame joins it and keeps no frame:
// a long curve's records would have left the cache by the time the car leaves it.

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class VBasicOverstep;
class VLiveParameter;

class VSummaryCurveOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VSummaryCurveOverstepDetector();
    VSummaryCurveOverstepDetector(const VSummaryCurveOverstepDetector&) = delete;
    VSummaryCurveOverstepDetector& operator=(const VSummaryCurveOverstepDetector&) = delete;
    // Pending sections are dropped silently.
    ~VSummaryCurveOverstepDetector() override;

    // The frame joins the section of each sign its plan or level zero line has at its coordinate;
    // a section the frame does not join is evaluated and emptied.
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Nothing: a section waits until the car leaves it or the data end.
    void Flush() override {}
    // Evaluates the section of sign -1, then that of +1, each only when at least two points of
    // the working plan zero line lie between its first and last frame; a section that does not
    // is dropped with a warning in the log.
    void End() override;

private:
    // One section of a sign: what its checks need, taken from each frame as it joins.
    class VSection;

    // Emits the section's oversteps and empties it.
    void Evaluate(VSection& section);

    std::unique_ptr<VSection> leftSection;
    std::unique_ptr<VSection> rightSection;
};
