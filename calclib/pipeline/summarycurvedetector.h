#pragma once

// The checks of a whole curve under "УТН-436/р": the frames are gathered into curve sections (the
// working plan or level zero line of one sign) and each section is judged at once when the car
// leaves it: unbalanced acceleration and its rate of change per speed kind, elevation ramps and
// their agreement with the plan, the elevation, transition gauge, side wear and gauge difference,
// then one summary overstep per kilometre of the curve and the curve information per circular part.

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>

class VBasicOverstep;
class VLiveParameter;

class VSummaryCurveOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VSummaryCurveOverstepDetector() = default;
    VSummaryCurveOverstepDetector(const VSummaryCurveOverstepDetector&) = delete;
    VSummaryCurveOverstepDetector& operator=(const VSummaryCurveOverstepDetector&) = delete;
    // Pending frames are dropped silently.
    ~VSummaryCurveOverstepDetector() override = default;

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
    // The frames of one section, and whether any of them lies on a crossover's side track (noted
    // as each frame joins, while its record is at hand).
    struct VSection
    {
        void Add(const boost::shared_ptr<VLiveParameter>& frame);
        void Clear();

        std::deque<boost::shared_ptr<VLiveParameter>> frames;
        bool onCrossover = false;
    };

    // Emits the section's oversteps and empties it.
    void Evaluate(VSection& section, std::int32_t sign);

    VSection leftSection;
    VSection rightSection;
};
