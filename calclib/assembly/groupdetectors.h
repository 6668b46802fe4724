#pragma once

// The stages that find several oversteps of one kind close together and add a group overstep
// for them: a sliding window counted against a minimum number (the instances below), and the
// runs of pits and of distortions outside "УТН-436/р". The single oversteps are not consumed;
// a group overstep passes on only when it restricts speed.

#include "baselib/dataflow/dataflow.h"
#include "calclib/oversteps/groupoversteps.h"
#include "calclib/oversteps/richgroupoversteps.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

// The kind tests of the group and combination stages, by code.
// 5 or 6.
bool IsPitOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
// 5 for the side -1, 6 for +1; for any other side as IsPitOverstep.
bool IsPitOverstepOfSide(const boost::shared_ptr<VBasicOverstep>& overstep, std::int32_t side);
// 13, 14 or 92.
bool IsRichOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
// 11.
bool IsDistortionOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);

// The admission rules of the windows; none admits an excluded overstep.
// A pit of the side, degree 2 or more, value above 15.
struct VPitGroupCondition
{
    static bool Test(const VBasicOverstep& overstep, std::int32_t side);
};
// A pit of degree 2 or more where the empty-freight restriction applies.
struct V8PitGroupCondition
{
    static bool Test(const VBasicOverstep& overstep, std::int32_t side);
};
// An overstep of the side; under "ГН-617" of degree 3, else of degree 2 or more, value above 25
// and length under 20.
struct VRichGroupCondition
{
    static bool Test(const VBasicOverstep& overstep, std::int32_t side);
};
// Under "УТН-436/р" a distortion of degree 2 or more, value above 16 and length under 10.
struct VDistortionGroupCondition
{
    static bool Test(const VBasicOverstep& overstep, std::int32_t side);
};
// An alignment overstep or a distortion of degree 3 or more where some set speed is above 140.
struct VRichOrDistortionGroupCondition
{
    static bool Test(const VBasicOverstep& overstep, std::int32_t side);
};

// The window of the admitted oversteps whose oldest and newest lie at most the distance apart
// by GetMaxDistance. Once it holds the count, the group G is made of it and the window starts
// afresh, so groups never share members.
template <class G, class C>
class VOverstepGroupDetector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
public:
    // The side is -1 for the left rail, +1 for the right; rules without a side ignore it.
    VOverstepGroupDetector(double distance, std::int32_t count, std::int32_t side);
    VOverstepGroupDetector(const VOverstepGroupDetector&) = delete;
    VOverstepGroupDetector& operator=(const VOverstepGroupDetector&) = delete;
    // Reports group oversteps not taken as an error.
    ~VOverstepGroupDetector() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    // Makes the group of a full window; a window below the count is kept.
    void Flush() override;

private:
    double distance;
    std::int32_t count;
    std::int32_t side;
    VOverstepSeries window;
};

extern template class VOverstepGroupDetector<VPitGroupOverstep, VPitGroupCondition>;
extern template class VOverstepGroupDetector<V8PitGroupOverstep, V8PitGroupCondition>;
extern template class VOverstepGroupDetector<VRichGroupOverstep, VRichGroupCondition>;
extern template class VOverstepGroupDetector<VDistortionGroupOverstep, VDistortionGroupCondition>;
extern template class VOverstepGroupDetector<VRichOrDistortionGroupOverstep, VRichOrDistortionGroupCondition>;

// Runs of pits on both rails outside "УТН-436/р": pits of degree 2 or more and value above 15,
// each rail's run ended by a step of more than 18 m on either rail, by Flush, or by a car
// coordinate more than 50 m past the newest pit of a rail. A run of 3 or more pits on each rail
// makes a "3Пр" of both.
class VPitGroupDetector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>,
      public VDataIn<double>
{
public:
    VPitGroupDetector() = default;
    VPitGroupDetector(const VPitGroupDetector&) = delete;
    VPitGroupDetector& operator=(const VPitGroupDetector&) = delete;
    // Reports group oversteps not taken as an error.
    ~VPitGroupDetector() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    // The car's current coordinate.
    void Put(const double& coordinate) override;
    // Closes both runs.
    void Flush() override;

private:
    VOverstepSeries left;
    VOverstepSeries right;
};

// Runs of distortions outside "УТН-436/р": distortions of degree 2 or more, value above 16 and
// length under 10, a run ended by a step of 30 m or more, by Flush, or by a car coordinate more
// than 100 m past its newest member. A run of 2 (under "ГН-617" 3) or more makes a "3П".
class VDistortionGroupDetector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>,
      public VDataIn<double>
{
public:
    VDistortionGroupDetector() = default;
    VDistortionGroupDetector(const VDistortionGroupDetector&) = delete;
    VDistortionGroupDetector& operator=(const VDistortionGroupDetector&) = delete;
    // Reports group oversteps not taken as an error.
    ~VDistortionGroupDetector() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    // The car's current coordinate.
    void Put(const double& coordinate) override;
    // Closes the run.
    void Flush() override;

private:
    VOverstepSeries run;
};
