#pragma once

// The stages that pair an alignment overstep with a pit or a distortion at one place and add a
// combination overstep for the pair. The single oversteps are not consumed; a combination passes
// on only when it restricts speed, and each overstep takes part in at most one of them.

#include "baselib/dataflow/dataflow.h"
#include "calclib/oversteps/richgroupoversteps.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

// The largest distance in metres at which two oversteps still combine, by the highest set speed
// at their midpoint: 40 above 140 km/h, 20 above 80 km/h, else 12.
double GetCombinationDistance(std::int32_t speed);

// The pair rules, symmetric in their two oversteps. Under "ГН-617" both of degree 3 or more
// (alignment and distortion: exactly 3) and intersecting; else both of degree 2 or more with
// their centres closer than GetCombinationDistance.
struct VRichAndPitCondition
{
    static bool Test(const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b);
};
struct VRichAndDistortionCondition
{
    static bool Test(const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b);
};

// How far behind the newest overstep a candidate is kept: the largest combination distance and
// the 300 m for which the wave detectors may still release an older overstep, with a margin.
constexpr double COMBINATION_CANDIDATE_REACH = 500.0;

// Pairs each new overstep that qualifies (not excluded, some set speed above 60 km/h, a pit,
// distortion or alignment overstep of degree 2 or more) with the newest earlier candidate that
// the rule C pairs it with; K is made of the pair. When K restricts speed it passes on and the
// partner leaves the candidates; otherwise the new overstep becomes a candidate itself.
// Candidates further than the reach from the new overstep can pair with nothing that is still
// to come and are dropped, so the candidates stay few on a ride of any length.
template <class K, class C>
class VOverstepCombinationDetector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
public:
    explicit VOverstepCombinationDetector(double candidateReach = COMBINATION_CANDIDATE_REACH);
    VOverstepCombinationDetector(const VOverstepCombinationDetector&) = delete;
    VOverstepCombinationDetector& operator=(const VOverstepCombinationDetector&) = delete;
    // Reports combinations not taken as an error; candidates are dropped silently.
    ~VOverstepCombinationDetector() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;

    std::size_t GetCandidateCount() const { return candidates.size(); }

private:
    double candidateReach;
    VStageQueue<boost::shared_ptr<VBasicOverstep>> candidates;
};

extern template class VOverstepCombinationDetector<VRichAndPitCombination, VRichAndPitCondition>;
extern template class VOverstepCombinationDetector<VRichAndDistortionCombination, VRichAndDistortionCondition>;
