#pragma once

// The records of the complex joint evaluation: the gap seen on each rail, the inspector's
// description of each rail end, the joint built of the two and the trip's list of joints kept in
// the order of their coordinates, so that the per-frame joint tests are halving searches.

#include "calclib/joints/jointdefects.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/zazorlist.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

class VAprinfo;

// Joint kinds of a rail (the gap type of its observation).
inline constexpr std::int32_t JOINT_KIND_UNDEFINED = -1;
inline constexpr std::int32_t JOINT_KIND_BOLTED = 0;
inline constexpr std::int32_t JOINT_KIND_INSULATED = 1;
inline constexpr std::int32_t JOINT_KIND_WELDED = 2;

// One gap seen on one rail.
struct VJointObservation
{
    // A rail without a gap at the joint.
    VJointObservation() = default;
    // The gap of the rail's gap list at its frame: the DPP count, the coordinate, the rail
    // temperature (when that parameter is loaded) and the way coordinate of the frame; a frame at
    // or beyond the coordinates leaves them 0. The gap type is the one given, or insulated when
    // the a-priori information has an insulated joint within JOINT_DETECTION_RANGE.
    VJointObservation(const VZazor& gap, const VTemplateParameter<unsigned int>& dpp,
                      const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo,
                      const VParameter& temperature, bool corrupt, std::int32_t gapType, std::int32_t overlayType,
                      std::int32_t braceType);

    // A gap that is not negative: the rail has a gap at this joint.
    bool HasGap() const { return gap >= 0; }

    // -1 for a rail without a gap.
    std::int64_t frameIndex = -1;
    // mm; negative when the rail has no gap at this joint.
    float gap = -1;
    // The gap item's own flag.
    std::uint8_t gapFlag = 0;
    std::uint8_t corrupt = 0;
    std::uint32_t dpp = 0;
    double coordinate = 0;
    std::uint8_t hasTemperature = 0;
    // °C; 0 when the temperature is not loaded.
    double temperature = 0;
    VWayCoord wayCoord;
    std::int32_t gapType = JOINT_KIND_UNDEFINED;
    std::int32_t overlayType = 0;
    std::int32_t braceType = 0;
    // Steps of the rail ends, mm; negative when not measured.
    float vertStep = -1;
    float horStep = -1;
};

// The gap rounded to a whole mm, halves up.
double GetJointGap(const VJointObservation& rail);
// The temperature rounded to a whole degree, halves up.
double GetJointTemperature(const VJointObservation& rail);
inline bool HasJointTemperature(const VJointObservation& rail) { return rail.hasTemperature != 0; }

// The inspector's description of one rail end of a joint: the eleven defect items (defaults of
// a sound joint) and five further values of the evaluation.
struct VJointRailInfo : VJointDefects
{
    std::array<std::int32_t, 5> extra{};
};

// A joint: the observations and descriptions of both rails and what the a-priori information
// says at its place.
class VComplexJoint
{
public:
    VComplexJoint() = default;
    // Both observations, default descriptions, completed from the a-priori information; a rail
    // with a gap gets its frame and side (-1 left, 1 right) in its description.
    VComplexJoint(const VJointObservation& left, const VJointObservation& right, const VAprinfo& aprinfo);

    // What the a-priori information says at the joint's coordinate: the way coordinate, the set
    // speeds, the sleeper kind, the bolt-hole diameter and the way coordinate of the insulated
    // joint within JOINT_DETECTION_RANGE (0 km 0 m without one); a rail with a gap whose kind is
    // still undefined then becomes insulated.
    void Complete(const VAprinfo& aprinfo);

    // The mean of the two rails' coordinates when both have a gap, the one of the rail that has
    // one, else 0.
    double GetCoordinate() const;
    // The joint kind of the rail of the side (-1 left, else right).
    std::int32_t GetKind(std::int32_t side) const;

    // The rail of the side: -1 the left one, any other the right one.
    const VJointObservation& GetSide(std::int32_t side) const { return side == -1 ? left : right; }
    VJointObservation& GetSide(std::int32_t side) { return side == -1 ? left : right; }
    const VJointRailInfo& GetDefects(std::int32_t side) const { return side == -1 ? leftInfo : rightInfo; }
    VJointRailInfo& GetDefects(std::int32_t side) { return side == -1 ? leftInfo : rightInfo; }
    // The rail has a gap at the joint.
    bool HasSide(std::int32_t side) const { return GetSide(side).HasGap(); }
    float GetZazorValue(std::int32_t side) const { return GetSide(side).gap; }
    // The joint's frame: the middle of both rails' frames (their unsigned sum halved), the frame of
    // the one rail with a gap, else -1.
    std::int64_t GetIndex() const;
    // The smaller of both rails' DPP counts, the count of the one rail with a gap, else 0.
    std::uint32_t GetDpp() const;

    // The stored form of the overstep is kept for the side unless it has one already. Each Get
    // throws std::out_of_range for a side without one: ask Has first.
    void AddPitOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::int32_t side);
    bool HasPitOverstep(std::int32_t side) const { return pitOversteps.count(Key(side)) != 0; }
    const VOverstepAnalysis& GetPitOverstep(std::int32_t side) const { return pitOversteps.at(Key(side)); }
    // The gap overstep with its position among the trip's oversteps in effect.
    void AddZazorOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::uint64_t position,
                          std::int32_t side);
    bool HasZazorOverstep(std::int32_t side) const { return zazorOversteps.count(Key(side)) != 0; }
    const VOverstepAnalysis& GetZazorOverstep(std::int32_t side) const { return zazorOversteps.at(Key(side)); }
    std::uint64_t GetZazorOverstepPosition(std::int32_t side) const { return zazorOverstepPositions.at(Key(side)); }
    // The joint-bar mark of the operator marks (0 or 1), kept unless the side has one already.
    void SetButtStrap(std::int32_t value, std::int32_t side) { buttStraps.emplace(Key(side), value); }
    bool HasButtStrap(std::int32_t side) const { return buttStraps.count(Key(side)) != 0; }
    std::int32_t GetButtStrap(std::int32_t side) const { return buttStraps.at(Key(side)); }

    const VJointObservation& GetLeft() const { return left; }
    const VJointObservation& GetRight() const { return right; }
    const VJointRailInfo& GetLeftInfo() const { return leftInfo; }
    const VJointRailInfo& GetRightInfo() const { return rightInfo; }
    VJointRailInfo& GetLeftInfo() { return leftInfo; }
    VJointRailInfo& GetRightInfo() { return rightInfo; }
    const VWayCoord& GetWayCoord() const { return wayCoord; }
    // The way coordinate of the a-priori insulated joint near the joint; 0 km 0 m without one.
    const VWayCoord& GetAprJointCoordRef() const { return aprJointCoord; }
    VWayCoord& GetAprJointCoordRef() { return aprJointCoord; }
    const VSpeeds& GetSpeeds() const { return speeds; }
    std::int32_t GetCrosstieType() const { return crosstieType; }
    void SetCrosstieType(std::int32_t value) { crosstieType = value; }
    std::int32_t GetBoltHoleDiameter() const { return boltHoleDiameter; }

private:
    static std::int32_t Key(std::int32_t side) { return side == -1 ? -1 : 1; }

    VJointObservation left;
    VJointObservation right;
    VJointRailInfo leftInfo;
    VJointRailInfo rightInfo;
    std::map<std::int32_t, VOverstepAnalysis> pitOversteps;
    std::map<std::int32_t, VOverstepAnalysis> zazorOversteps;
    std::map<std::int32_t, std::uint64_t> zazorOverstepPositions;
    std::map<std::int32_t, std::int32_t> buttStraps;
    VWayCoord wayCoord;
    VWayCoord aprJointCoord;
    VSpeeds speeds;
    std::int32_t crosstieType = 0;
    std::int32_t boltHoleDiameter = 0;
};

// The joints of a trip, kept in ascending order of their coordinates (equal ones in the order
// they were added).
class VComplexJointList
{
public:
    void Add(const VComplexJoint& joint);
    void Clear();
    std::size_t GetCount() const { return joints.size(); }
    // Throws std::out_of_range beyond the count.
    const VComplexJoint& GetItem(std::size_t index) const { return joints.at(index); }

    // A joint lies strictly nearer than JOINT_DETECTION_RANGE to x.
    bool HasJointNear(double x) const;
    // The same among the joints whose rail of the side (-1 left, +1 right) is welded.
    bool HasWeldedJointNear(double x, std::int32_t side) const;

    const std::wstring& GetStatus() const { return status; }
    void SetStatus(const std::wstring& text) { status = text; }

private:
    // Whether a joint within the range of x passes the test; a halving search to the first
    // joint of the range.
    template <class Test>
    bool AnyNear(double x, Test test) const;

    std::deque<VComplexJoint> joints;
    std::wstring status;
};
