#pragma once

// The overstep kinds that rate a cluster of other oversteps as a whole: gauge clusters, clusters
// that restrict speed to 60 km/h, clusters of degree 3 and 4 geometry oversteps, and series of
// pits or distortions. A group shares its members, which stay listed on their own as well, and
// computes its texts and amounts from them each time they are asked for.

#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

#include <deque>

class VSituation;

// Members in coordinate order.
using VOverstepSeries = std::deque<boost::shared_ptr<VBasicOverstep>>;

// The base of every group kind: the members (at least one; an empty list is an error), group 1,
// value and degree 0.
class VGroupOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 1; }
    const VOverstepSeries& GetMembers() const { return members; }

protected:
    explicit VGroupOverstep(const VOverstepSeries& series);

    VOverstepSeries members;
};

// The clusters over [first, last member]: centre 1 m before the larger end, set speeds over the
// extent, no a-priori binding. Texts: the extra text is the sum of the members' own amounts;
// the m-text, degree, value and length texts are empty.
class VClusterOverstep : public VGroupOverstep
{
public:
    std::wstring GetExtraText() const override;
    std::wstring GetMText() const override { return std::wstring(); }
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }

protected:
    VClusterOverstep(const VOverstepSeries& series, std::uint32_t code, const VSituation& situation);
};

// "Ш10": gauge oversteps; stepped down while above 25 km/h and their amounts at the restriction
// sum above 10.
class VW10Overstep : public VClusterOverstep
{
public:
    VW10Overstep(const VOverstepSeries& series, const VSituation& situation);
};

// "К100": restricted to 60 km/h.
class VK100Overstep : public VClusterOverstep
{
public:
    VK100Overstep(const VOverstepSeries& series, const VSituation& situation);
};

// "К60": restricted to 60 km/h.
class VK60Overstep : public VClusterOverstep
{
public:
    VK60Overstep(const VOverstepSeries& series, const VSituation& situation);
};

// "3Ст": degree 3 and 4 geometry oversteps; stepped down while the amount sum is at least 6 above
// 60 km/h, or at least 3 at 60 km/h and below.
class VD3Overstep : public VClusterOverstep
{
public:
    VD3Overstep(const VOverstepSeries& series, const VSituation& situation);
};

// The series over [first, last member] with the a-priori context at their middle. Penalty 100
// when it restricts speed; value and length texts empty; the comment "[m-m]" of the members'
// metres.
class VSeriesOverstep : public VGroupOverstep
{
public:
    int GetPenalty() const override;
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }

protected:
    VSeriesOverstep(const VOverstepSeries& series, std::uint32_t code, const VSituation& situation);
    // The rule of the pit and distortion series outside "ГН-617": more than two members above the
    // threshold limit every speed to 60, else empty freight to 60 with "прж".
    void LimitByCount(double threshold);
    // Empty freight to 60 km/h with "прж".
    void LimitEmptyFreight();
    // The comment "[m-m]" of the first and the last member's metres, after the marks of the rule.
    void AddMemberMetres(const VSituation& situation);
};

// "3Пр": a series of pits.
class VPitGroupOverstep : public VSeriesOverstep
{
public:
    // Merges two coordinate-ordered series, one per rail; on equal coordinates the first goes first.
    VPitGroupOverstep(const VOverstepSeries& first, const VOverstepSeries& second, const VSituation& situation);
    VPitGroupOverstep(const VOverstepSeries& series, const VSituation& situation);

    // The two series merged by GetAbsCoord, the first series' item first on ties.
    static VOverstepSeries Merge(const VOverstepSeries& first, const VOverstepSeries& second);

private:
    void Restrict();
};

// "8Пр": a series of pits restricting empty freight to 60 km/h.
class V8PitGroupOverstep : public VSeriesOverstep
{
public:
    V8PitGroupOverstep(const VOverstepSeries& series, const VSituation& situation);
};

// "3П": a series of distortions, by the pit series rule with distortion conditions.
class VDistortionGroupOverstep : public VSeriesOverstep
{
public:
    VDistortionGroupOverstep(const VOverstepSeries& series, const VSituation& situation);
};

// The gauge amounts of the group's members at the restriction: a widening or narrowing member of
// degree 3 or 4 there adds its amount at the restriction; a member of such a code that is another
// kind adds its own amount; other members add nothing.
double SumGaugeAmountsAt(const VGroupOverstep& group, const VSpeeds& restriction, const VSituation& situation);
// The own amounts of the members that are of degree 3 or 4 at the restriction: alignment,
// distortion, level and pits.
double SumGeometryAmountsAt(const VGroupOverstep& group, const VSpeeds& restriction, const VSituation& situation);
