#pragma once

// The elevation near or beyond 150 mm: beyond it the track is closed, just below it the
// overstep is kept excluded as close to the limit.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;
class VLiveParameter;

class VLevel150OverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VLevel150OverstepDetector() = default;
    VLevel150OverstepDetector(const VLevel150OverstepDetector&) = delete;
    VLevel150OverstepDetector& operator=(const VLevel150OverstepDetector&) = delete;
    ~VLevel150OverstepDetector() override;

    // A valid sample beyond 147 mm goes to both runs; any other sample ends them.
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Ends the runs and turns them into oversteps.
    void Flush() override;

private:
    // Oversteps of the finished runs where the passport elevation is below 150 mm, the whole
    // output in coordinate order, then merged.
    void MakeOversteps();
    // Drops the restricting pieces under 5 m, joins neighbouring close-to-limit pieces, then
    // drops the close-to-limit pieces under 5 m.
    void MergeOversteps();

    VFindExcess findNear;
    VFindExcess findOver;
};
