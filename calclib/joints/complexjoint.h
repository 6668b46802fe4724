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
#include "t6flib/datafile/picture.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class VAprinfo;
class VBaseDataFile;
class VComplexJoint;
class VDataSet;

// Joint kinds of a rail (the gap type of its observation).
inline constexpr std::int32_t JOINT_KIND_UNDEFINED = -1;
inline constexpr std::int32_t JOINT_KIND_BOLTED = 0;
inline constexpr std::int32_t JOINT_KIND_INSULATED = 1;
inline constexpr std::int32_t JOINT_KIND_WELDED = 2;

// One gap seen on one rail.
struct VJointObservation
{
    // An empty observation: no frame, no gap, not excluded, kinds 0.
    VJointObservation() = default;
    // The rail that has no gap at a joint of the other rail: no frame, gap -1, excluded, joint and
    // joint-bar kinds undefined (-1), concrete fastening (3), no steps.
    static VJointObservation Absent();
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
    // The gap is left out of the assessment (the gap list's corrupt flag).
    bool IsExcluded() const { return corrupt != 0; }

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

// The stored assessment of one joint: one 128-byte record of its block (type 237). The kinds of a
// rail without a gap are NOT_WRITTEN; the steps are kept whether the rail has a gap or not.
struct VComplexJointRecord
{
    static constexpr std::uint32_t SIGNATURE = 0xABECAE08;
    static constexpr std::uint64_t RECORD_SIZE = 128;
    static constexpr std::int32_t NOT_WRITTEN = 12345678;

    VComplexJointRecord() = default;
    // The record of the joint: its DPP count, sleeper kind, the kinds of each rail with a gap and
    // the steps of both rails.
    explicit VComplexJointRecord(const VComplexJoint& joint);

    std::uint32_t dpp = 0;
    std::int32_t crosstieType = 0;
    std::int32_t leftGapType = NOT_WRITTEN;
    std::int32_t rightGapType = NOT_WRITTEN;
    std::int32_t leftBraceType = NOT_WRITTEN;
    std::int32_t rightBraceType = NOT_WRITTEN;
    std::int32_t leftOverlayType = NOT_WRITTEN;
    std::int32_t rightOverlayType = NOT_WRITTEN;
    float leftVertStep = -1;
    float leftHorStep = -1;
    float rightVertStep = -1;
    float rightHorStep = -1;

    bool operator==(const VComplexJointRecord&) const = default;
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

    // The stored form of the overstep is kept for the side unless it has one already; a stored
    // overstep is kept as it is, with its identity hash and correction. Each Get throws
    // std::out_of_range for a side without one: ask Has first.
    void AddPitOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::int32_t side);
    bool HasPitOverstep(std::int32_t side) const { return pitOversteps.count(Key(side)) != 0; }
    const VOverstepAnalysis& GetPitOverstep(std::int32_t side) const { return pitOversteps.at(Key(side)); }
    // The value of the pit overstep of the side, 0 without one.
    double GetPitValue(std::int32_t side) const;
    // The gap overstep with its position among the trip's oversteps in effect.
    void AddZazorOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::uint64_t position,
                          std::int32_t side);
    bool HasZazorOverstep(std::int32_t side) const { return zazorOversteps.count(Key(side)) != 0; }
    const VOverstepAnalysis& GetZazorOverstep(std::int32_t side) const { return zazorOversteps.at(Key(side)); }
    std::uint64_t GetZazorOverstepPosition(std::int32_t side) const { return zazorOverstepPositions.at(Key(side)); }
    // The value of the gap overstep of the side; without one the gap rounded to a whole mm when
    // the rail has a gap that is not excluded, else -1.
    double GetZazorAssessment(std::int32_t side) const;
    // A gap overstep, or a gap of the rail that is not excluded.
    bool IsZazorKnown(std::int32_t side) const;
    // Whether the gap of the side counts as excluded. Without a gap overstep: the rail's flag (a
    // rail without a gap is not excluded). An excluded overstep is, unless its reason is exactly
    // DEFERRED_UNEXCLUSION (included again in the dialog, not yet saved); one not excluded is when
    // its correction is a removal or a switch mark.
    bool IsZazorExcluded(std::int32_t side) const;
    void SetExcluded(std::int32_t side, bool excluded) { GetSide(side).corrupt = excluded ? 1 : 0; }
    // Marks the joint's copy of the gap overstep excluded with the reason DEFERRED_EXCLUSION, or
    // DEFERRED_UNEXCLUSION to include it again; the trip's overstep list is corrected from these
    // reasons when the trip is saved. Throws std::out_of_range for a side without a gap overstep.
    void SetDeferredExclusion(std::int32_t side, bool exclude);
    // The highest speed left of the set speeds after the restrictions of the side's gap and pit
    // oversteps (category-wise minimum; a category missing from a set drops out); -1 when none
    // is left.
    std::int32_t GetSpeedLimit(std::int32_t side) const;
    // The limit lies below the highest set speed.
    bool IsSpeedRestricted(std::int32_t side) const;
    // The joint-bar mark of the operator marks (0 or 1), kept unless the side has one already.
    void SetButtStrap(std::int32_t value, std::int32_t side) { buttStraps.emplace(Key(side), value); }
    bool HasButtStrap(std::int32_t side) const { return buttStraps.count(Key(side)) != 0; }
    std::int32_t GetButtStrap(std::int32_t side) const { return buttStraps.at(Key(side)); }
    // The gap image of each rail; a second picture replaces the first. GetImage throws
    // std::out_of_range for a side without one.
    bool HasImage(std::int32_t side) const { return images.count(Key(side)) != 0; }
    const VPicture& GetImage(std::int32_t side) const { return images.at(Key(side)); }
    void SetImage(const VPicture& picture, std::int32_t side) { images[Key(side)] = picture; }
    void RemoveImage(std::int32_t side) { images.erase(Key(side)); }

    // The steps of the rail ends of the side, mm; -1 for a rail without a gap.
    double GetVertStep(std::int32_t side) const;
    double GetHorStep(std::int32_t side) const;

    // Places the rail without a gap of a one-rail joint at the other rail's frame: its frame, DPP
    // count, coordinate and way coordinate, and the temperature of the parameter there when the
    // frame lies within it. Its gap, kinds, exclusion and temperature flag stay.
    void CompleteMissingSide(std::int32_t absent, std::int32_t present, const VParameter& temperature);
    // Moves all four frame indexes (both rails and both descriptions) to the frame.
    void MoveToFrame(std::int64_t frame);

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
    VSpeeds& GetSpeedsRef() { return speeds; }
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
    std::map<std::int32_t, VPicture> images;
    VWayCoord wayCoord;
    VWayCoord aprJointCoord;
    VSpeeds speeds;
    std::int32_t crosstieType = 0;
    std::int32_t boltHoleDiameter = 0;
};

// The joint coordinate of a lies below that of b.
bool LessByCoord(const VComplexJoint& a, const VComplexJoint& b);

// The joints of a trip, kept in ascending order of their coordinates (equal ones in the order
// they were added).
class VComplexJointList
{
public:
    void Add(const VComplexJoint& joint);
    void Clear();
    // Back to a new list: no joints, no stored records, no status.
    void Unload();

    // The joints of the trip from what the data set has loaded: the gaps of both rails paired by
    // coordinate, with the pit and gap oversteps, joint-bar marks, steps and pictures found at
    // each, and the stored records applied (each record to one joint at most: the first of its
    // DPP count not matched yet; the records left over are counted in the log). False with the
    // reason as the status and no joints without DPP counts (none, or all 0) or without gaps.
    bool Build(VDataSet& dataSet);
    std::size_t GetCount() const { return joints.size(); }
    // Throws std::out_of_range beyond the count.
    const VComplexJoint& GetItem(std::size_t index) const { return joints.at(index); }
    // For the edits of a joint's kinds and defects in place; they must keep its coordinate, by
    // which the list is ordered.
    VComplexJoint& GetItem(std::size_t index) { return joints.at(index); }

    // A joint lies strictly nearer than JOINT_DETECTION_RANGE to x.
    bool HasJointNear(double x) const;
    // The same among the joints whose rail of the side (-1 left, +1 right) is welded.
    bool HasWeldedJointNear(double x, std::int32_t side) const;

    const std::wstring& GetStatus() const { return status; }
    void SetStatus(const std::wstring& text) { status = text; }
    // The last failure; "Ошибка при загрузке комплексной оценки стыка" when none was recorded (the
    // text is then kept as the status), so that it is never empty.
    const std::wstring& GetMessage();

    // The stored assessment as read from the trip file, used again by each build.
    const std::deque<VComplexJointRecord>& GetRecords() const { return records; }
    // Appends the records of the trip file's assessment block. Without the block: false with
    // "В файле отсутствует комплексная оценка стыка". A block that does not hold whole records or a
    // record without the signature: false with "Ошибка чтения записи комплексной оценки стыка",
    // and no records are kept at all.
    bool ReadBlock(VBaseDataFile& file);
    // Writes the assessment block in place of the one in the file: one record per joint when
    // there are joints, else the stored records unchanged; with neither, false with
    // "Список стыков пуст" and nothing written.
    bool WriteBlock(VBaseDataFile& file);

    // Gives each rail with a gap the eleven codes of the defects records with its frame and side,
    // the last such record winning; records of no rail are ignored.
    void ApplyDefects(const VJointDefectsList& defects);
    // The descriptions of the rails with a gap, joint by joint, the left rail first.
    std::vector<VJointDefects> CollectDefects() const;

    // The joints of another trip's list that lie on this trip: those whose frame lies within the
    // source coordinates at a coordinate from the first target one (included) to the last
    // (excluded) in the target trip's direction of travel, moved to the target frame of that
    // coordinate. The joints and status are replaced; the records stay.
    void CopyFrom(const VComplexJointList& source, const VTemplateParameter<double>& sourceCoordinates,
                  const VTemplateParameter<double>& targetCoordinates);
    // Appends the source records whose DPP count lies in [first, last]; the joints and status
    // are cleared.
    void CopyRecordsFrom(const std::deque<VComplexJointRecord>& source, std::uint32_t first, std::uint32_t last);

private:
    // Whether a joint within the range of x passes the test; a halving search to the first
    // joint of the range.
    template <class Test>
    bool AnyNear(double x, Test test) const;

    std::deque<VComplexJointRecord> records;
    std::deque<VComplexJoint> joints;
    std::wstring status;
};
