#pragma once

// The elevation checks of the curves: the working against the passport level norm where both
// level zero lines run constant, and the cross level leaning against the curve on switches in
// sharp curves.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;
class VLiveParameter;

// Runs where the working level norm departs from the passport one; a ramp or the end of either
// level zero line ends the run.
class VPassportLevelOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VPassportLevelOverstepDetector() = default;
    VPassportLevelOverstepDetector(const VPassportLevelOverstepDetector&) = delete;
    VPassportLevelOverstepDetector& operator=(const VPassportLevelOverstepDetector&) = delete;
    ~VPassportLevelOverstepDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Flush() override;

private:
    // The finished runs whose samples are all valid become oversteps.
    void CollectOversteps();

    VFindExcess findExcess;
};

// Runs of a cross level against the curve on a switch in a curve under 450 m; the near band and
// the over band are found apart, so one run may give an overstep of each.
class VReverseLevelOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VReverseLevelOverstepDetector() = default;
    VReverseLevelOverstepDetector(const VReverseLevelOverstepDetector&) = delete;
    VReverseLevelOverstepDetector& operator=(const VReverseLevelOverstepDetector&) = delete;
    ~VReverseLevelOverstepDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Flush() override;

private:
    void CollectOversteps();

    VFindExcess findNear;
    VFindExcess findOver;
};
