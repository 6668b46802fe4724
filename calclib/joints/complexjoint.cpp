/*
 * Turns two rail observations into a joint, keeps joints ordered along the track, and converts
 * their assessment to and from fixed-size records in a data file. A joint first completes itself
 * from the a-priori information; oversteps are then attached per side, and the gap value,
 * exclusion and speed limit are worked out from them on request. The list holds two separate
 * collections: reading a file fills the records, while writing takes the joints and falls back to
 * the records when there are none. Range tests and defect matching use binary searches, so they
 * depend on the order kept by Add and on a sorted index of the defects.
 */
#include "calclib/joints/complexjoint.h"

#include "calclib/aprinfo/aprinfo.h"
#include "baselib/math/numeric.h"
#include "baselib/math/interval.h"
#include "calclib/joints/raillengths.h"
#include "calclib/parameters/listblock.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const wchar_t* const NO_ASSESSMENT_BLOCK = L"В файле отсутствует комплексная оценка стыка";
const wchar_t* const BAD_ASSESSMENT_RECORD = L"Ошибка чтения записи комплексной оценки стыка";
const wchar_t* const NO_JOINTS = L"Список стыков пуст";
const wchar_t* const UNKNOWN_FAILURE = L"Ошибка при загрузке комплексной оценки стыка";

// The 32-bit fields of the stored record from offset 4 on, in their order.
constexpr std::array<std::int32_t VComplexJointRecord::*, 7> INT_FIELDS = {
    &VComplexJointRecord::crosstieType,    &VComplexJointRecord::leftGapType,
    &VComplexJointRecord::rightGapType,    &VComplexJointRecord::leftBraceType,
    &VComplexJointRecord::rightBraceType,  &VComplexJointRecord::leftOverlayType,
    &VComplexJointRecord::rightOverlayType};
// The order is the stored layout: with 4 bytes each from offset 36, the left horizontal step lies
// at 40 and the right vertical one at 44. Reordering the entries would make existing files read
// wrongly.
constexpr std::array<float VComplexJointRecord::*, 4> STEP_FIELDS = {
    &VComplexJointRecord::leftVertStep, &VComplexJointRecord::leftHorStep, &VComplexJointRecord::rightVertStep,
    &VComplexJointRecord::rightHorStep};
constexpr std::size_t DPP_OFFSET = 4;
constexpr std::size_t INT_FIELDS_OFFSET = 8;
// Follows from the fields before it: seven 4-byte integers from offset 8 end at 8 + 7 * 4 = 36.
// The four steps then end at 52, and the rest of the 128 bytes is reserved.
constexpr std::size_t STEPS_OFFSET = 36;

// Reading and writing both take the block type from here, so they look for and create the same
// block.
std::int32_t ComplexJointsBlockType()
{
    return GetParameterBlockType(COMPLEX_JOINTS);
}

// Fills the record from stored bytes; false when they lack the signature.
bool DecodeRecord(const std::uint8_t* bytes, VComplexJointRecord& record)
{
    // Tested before anything is assigned, so a rejected record leaves the output unchanged. The
    // caller must provide at least 52 readable bytes; ReadBlock checks the block's size first.
    if (ReadField<std::uint32_t>(bytes, 0) != VComplexJointRecord::SIGNATURE)
        return false;
    record.dpp = ReadField<std::uint32_t>(bytes, DPP_OFFSET);
    std::size_t offset = INT_FIELDS_OFFSET;
    for (auto field : INT_FIELDS)
    {
        record.*field = ReadField<std::int32_t>(bytes, offset);
        offset += sizeof(std::int32_t);
    }
    offset = STEPS_OFFSET;
    for (auto field : STEP_FIELDS)
    {
        record.*field = ReadField<float>(bytes, offset);
        offset += sizeof(float);
    }
    return true;
}

// The stored bytes of the record, the reserved ones zero.
std::array<std::uint8_t, VComplexJointRecord::RECORD_SIZE> EncodeRecord(const VComplexJointRecord& record)
{
    // The braces zero the whole array, which is what makes the reserved bytes after the steps
    // defined in the file.
    std::array<std::uint8_t, VComplexJointRecord::RECORD_SIZE> bytes{};
    WriteField<std::uint32_t>(bytes.data(), 0, VComplexJointRecord::SIGNATURE);
    WriteField<std::uint32_t>(bytes.data(), DPP_OFFSET, record.dpp);
    std::size_t offset = INT_FIELDS_OFFSET;
    for (auto field : INT_FIELDS)
    {
        WriteField<std::int32_t>(bytes.data(), offset, record.*field);
        offset += sizeof(std::int32_t);
    }
    offset = STEPS_OFFSET;
    for (auto field : STEP_FIELDS)
    {
        WriteField<float>(bytes.data(), offset, record.*field);
        offset += sizeof(float);
    }
    return bytes;
}

// The stored form of an overstep: a stored one is copied as it is, keeping the identity hash and
// the correction by which the trip's list finds and marks it.
VOverstepAnalysis StoredForm(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // The copy is made from the derived type, so what a stored overstep holds beyond its base is
    // kept. Anything else is converted by the constructor below.
    if (const auto* stored = dynamic_cast<const VOverstepAnalysis*>(overstep.get()))
        return VOverstepAnalysis(*stored);
    return VOverstepAnalysis(overstep);
}

} // namespace

VJointObservation::VJointObservation(const VZazor& gap, const VTemplateParameter<unsigned int>& dpp,
                                     const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo,
                                     const VParameter& temperature, bool corrupt, std::int32_t gapType,
                                     std::int32_t overlayType, std::int32_t braceType)
    : frameIndex(static_cast<std::int64_t>(gap.frameIndex)), gap(gap.value), gapFlag(gap.corrupt ? 1 : 0),
      corrupt(corrupt ? 1 : 0), overlayType(overlayType), braceType(braceType)
{
    // The place of the gap is found as for the rail ends of the rail lengths.
    const VParameter* loadedTemperature = temperature.IsLoaded() ? &temperature : nullptr;
    // Both the excluded flag and the joint kind go in here, because the helper may change the kind
    // from the a-priori information; the kind must therefore be taken from its result and not from
    // the argument.
    const VRailEndJoint joint =
        MakeRailEndJoint(gap, dpp, coordinates, aprinfo, loadedTemperature, corrupt, 0, gapType, 0);
    // The qualified names are needed where a constructor parameter has the same name as the member
    // and hides it.
    this->dpp = joint.dpp;
    coordinate = joint.coordinate;
    hasTemperature = joint.hasTemperature ? 1 : 0;
    this->temperature = joint.temperature;
    wayCoord = joint.wayCoord;
    // The insulated field of the result carries a joint kind, not just yes or no, so it is copied
    // unchanged.
    this->gapType = joint.insulated;
}

VJointObservation VJointObservation::Absent()
{
    // The member defaults already give frame -1, gap -1, an undefined joint kind and steps of -1;
    // only the values that differ are set below.
    VJointObservation rail;
    rail.corrupt = 1;
    rail.overlayType = -1;
    rail.braceType = 3;
    return rail;
}

// The steps are read straight from the observations, not through GetVertStep and GetHorStep, which
// would replace them by -1 for a rail without a gap.
VComplexJointRecord::VComplexJointRecord(const VComplexJoint& joint)
    : dpp(joint.GetDpp()), crosstieType(joint.GetCrosstieType()), leftVertStep(joint.GetLeft().vertStep),
      leftHorStep(joint.GetLeft().horStep), rightVertStep(joint.GetRight().vertStep),
      rightHorStep(joint.GetRight().horStep)
{
    // A skipped side keeps NOT_WRITTEN from the member defaults, so a reader can tell a rail
    // without a gap from one of kind 0.
    if (joint.HasSide(-1))
    {
        leftGapType = joint.GetLeft().gapType;
        leftBraceType = joint.GetLeft().braceType;
        leftOverlayType = joint.GetLeft().overlayType;
    }
    if (joint.HasSide(1))
    {
        rightGapType = joint.GetRight().gapType;
        rightBraceType = joint.GetRight().braceType;
        rightOverlayType = joint.GetRight().overlayType;
    }
}

VComplexJoint::VComplexJoint(const VJointObservation& left, const VJointObservation& right, const VAprinfo& aprinfo)
    : left(left), right(right)
{
    // Works on the members, while the tests below read the parameters of the same names. Complete
    // changes only the joint kind of a rail, so gap and frame are equal in both.
    Complete(aprinfo);
    if (left.HasGap())
    {
        leftInfo.frameIndex = left.frameIndex;
        leftInfo.side = -1;
    }
    if (right.HasGap())
    {
        rightInfo.frameIndex = right.frameIndex;
        rightInfo.side = 1;
    }
}

void VComplexJoint::Complete(const VAprinfo& aprinfo)
{
    // Everything below is looked up at this one coordinate, so both observations must be set
    // before. A repeated call overwrites a sleeper kind given through SetCrosstieType.
    const double x = GetCoordinate();
    wayCoord = aprinfo.GetRealCoord(x);
    speeds = aprinfo.GetSpeeds(x);
    crosstieType = aprinfo.GetSpalaOriginal(x);
    boltHoleDiameter = aprinfo.GetHoleDiameter(x);
    const double range = DebugOptionValue<debugtags::JOINT_DETECTION_RANGE>();
    // Reset first, so that a repeated call does not keep the insulated joint found by an earlier
    // one.
    aprJointCoord = VWayCoord();
    if (aprinfo.HasInsJoint(x, range))
    {
        aprJointCoord = aprinfo.GetInsJointWayCoord(x, range);
        // Only an undefined kind is replaced: a rail already known as bolted or welded keeps its
        // kind even next to an a-priori insulated joint.
        for (VJointObservation* rail : {&left, &right})
            if (rail->HasGap() && rail->gapType == JOINT_KIND_UNDEFINED)
                rail->gapType = JOINT_KIND_INSULATED;
    }
}

double VComplexJoint::GetCoordinate() const
{
    // With rails at 1000.0 and 1000.5 the joint lies at 1000.25. Since the list is ordered by this
    // value, changing a gap's sign or a coordinate of a joint in the list can break the order.
    if (left.HasGap() && right.HasGap())
        return (left.coordinate + right.coordinate) / 2;
    if (left.HasGap())
        return left.coordinate;
    if (right.HasGap())
        return right.coordinate;
    return 0;
}

std::int64_t VComplexJoint::GetIndex() const
{
    // The sum is unsigned because signed overflow would be undefined. Frames 10 and 13 give 23 >>
    // 1 = 11, so an odd sum rounds down.
    if (left.HasGap() && right.HasGap())
        return static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(left.frameIndex) + static_cast<std::uint64_t>(right.frameIndex)) >> 1);
    if (left.HasGap())
        return left.frameIndex;
    if (right.HasGap())
        return right.frameIndex;
    return -1;
}

std::uint32_t VComplexJoint::GetDpp() const
{
    if (left.HasGap() && right.HasGap())
        return std::min(left.dpp, right.dpp);
    if (left.HasGap())
        return left.dpp;
    if (right.HasGap())
        return right.dpp;
    return 0;
}

void VComplexJoint::AddPitOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::int32_t side)
{
    // Testing first saves the conversion to the stored form when the first overstep of the side is
    // to stay anyway.
    if (!HasPitOverstep(side))
        pitOversteps.emplace(Key(side), StoredForm(overstep));
}

void VComplexJoint::AddZazorOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::uint64_t position,
                                     std::int32_t side)
{
    if (!HasZazorOverstep(side))
        zazorOversteps.emplace(Key(side), StoredForm(overstep));
    // Needs no test of its own, since emplace leaves an existing entry alone. The first position
    // thus stays with the first overstep, and the two maps keep describing the same one.
    zazorOverstepPositions.emplace(Key(side), position);
}

double VComplexJoint::GetPitValue(std::int32_t side) const
{
    return HasPitOverstep(side) ? GetPitOverstep(side).GetValue() : 0;
}

double VComplexJoint::GetZazorAssessment(std::int32_t side) const
{
    // The overstep's value comes first, even when the rail itself is flagged as excluded; the
    // measured gap counts only without an overstep.
    if (HasZazorOverstep(side))
        return GetZazorOverstep(side).GetValue();
    if (HasSide(side) && !GetSide(side).IsExcluded())
        return GetJointGap(GetSide(side));
    return -1;
}

bool VComplexJoint::IsZazorKnown(std::int32_t side) const
{
    // True under the same conditions in which GetZazorAssessment gives a value instead of its -1
    // fallback; the two must be changed together.
    return HasZazorOverstep(side) || (HasSide(side) && !GetSide(side).IsExcluded());
}

bool VComplexJoint::IsZazorExcluded(std::int32_t side) const
{
    // Once the side has a gap overstep, it alone decides, and the flag set through SetExcluded no
    // longer has an effect on this answer.
    if (!HasZazorOverstep(side))
        return HasSide(side) && GetSide(side).IsExcluded();
    const VOverstepAnalysis& overstep = GetZazorOverstep(side);
    if (overstep.IsExcluded())
        return !overstep.IsDeferredUnexclusion();
    const int kind = overstep.GetCorrectionKind();
    return kind == CORRECTION_DELETE || kind == CORRECTION_SET_SWITCH;
}

void VComplexJoint::SetDeferredExclusion(std::int32_t side, bool exclude)
{
    // Both directions go through Exclude and differ only in the reason, which is why
    // IsZazorExcluded has to look at the reason and not just at the excluded state.
    zazorOversteps.at(Key(side)).Exclude(exclude ? DEFERRED_EXCLUSION : DEFERRED_UNEXCLUSION);
}

std::int32_t VComplexJoint::GetSpeedLimit(std::int32_t side) const
{
    // Starts from the set speeds and narrows them step by step. In one category, a set speed of
    // 120 with a gap restriction of 100 and a pit restriction of 60 ends at 60.
    VSpeeds limit = speeds;
    if (HasZazorOverstep(side))
        limit = MinSpeeds(limit, GetZazorOverstep(side).GetRestriction());
    if (HasPitOverstep(side))
        limit = MinSpeeds(limit, GetPitOverstep(side).GetRestriction());
    return limit.GetMaxSpeed();
}

bool VComplexJoint::IsSpeedRestricted(std::int32_t side) const
{
    // When the restrictions leave no category, the limit is -1 and lies below every set speed, so
    // the side counts as restricted. Without set speeds both values are -1 and the answer is
    // false.
    return GetSpeedLimit(side) < speeds.GetMaxSpeed();
}

double VComplexJoint::GetVertStep(std::int32_t side) const
{
    return HasSide(side) ? static_cast<double>(GetSide(side).vertStep) : -1.0;
}

double VComplexJoint::GetHorStep(std::int32_t side) const
{
    return HasSide(side) ? static_cast<double>(GetSide(side).horStep) : -1.0;
}

// The two sides must differ. The missing rail's gap stays negative, so HasSide remains false for
// it and the joint's coordinate, frame and DPP count still come from the other rail.
void VComplexJoint::CompleteMissingSide(std::int32_t absent, std::int32_t present, const VParameter& temperature)
{
    VJointObservation& missing = GetSide(absent);
    const VJointObservation& found = GetSide(present);
    missing.frameIndex = found.frameIndex;
    missing.dpp = found.dpp;
    missing.coordinate = found.coordinate;
    missing.wayCoord = found.wayCoord;
    // The frame is checked against the parameter's count because the parameter may be empty or
    // shorter than the trip; the temperature then stays as it was.
    if (found.frameIndex >= 0 && static_cast<std::uint64_t>(found.frameIndex) < temperature.GetCount())
        missing.temperature = temperature.GetItem(static_cast<std::size_t>(found.frameIndex));
}

void VComplexJoint::MoveToFrame(std::int64_t frame)
{
    // The descriptions must move along with the observations, since ApplyDefects finds its records
    // by the frame held in the description. Coordinates and DPP counts are not touched.
    left.frameIndex = frame;
    right.frameIndex = frame;
    leftInfo.frameIndex = frame;
    rightInfo.frameIndex = frame;
}

std::int32_t VComplexJoint::GetKind(std::int32_t side) const
{
    return side == -1 ? left.gapType : right.gapType;
}

double GetJointGap(const VJointObservation& rail)
{
    return RoundTo(rail.gap, 0);
}

double GetJointTemperature(const VJointObservation& rail)
{
    return RoundTo(rail.temperature, 0);
}

void VComplexJointList::Add(const VComplexJoint& joint)
{
    const double x = joint.GetCoordinate();
    // Finds the first joint beyond x, so an equal one is inserted after its equals: adding 20 to
    // 10, 20, 20, 30 places it just before 30.
    const auto place = std::upper_bound(joints.begin(), joints.end(), x,
                                        [](double a, const VComplexJoint& b) { return a < b.GetCoordinate(); });
    joints.insert(place, joint);
}

void VComplexJointList::Clear()
{
    // The stored records are left in place, as they belong to the file's assessment and not to the
    // joints built from it.
    joints.clear();
    status.clear();
}

const std::wstring& VComplexJointList::GetMessage()
{
    if (status.empty())
        status = UNKNOWN_FAILURE;
    return status;
}

bool VComplexJointList::ReadBlock(VBaseDataFile& file)
{
    const std::int32_t type = ComplexJointsBlockType();
    if (!file.IsOpen() || file.FindBlock(static_cast<std::uint32_t>(type), 0) < 0)
    {
        status = NO_ASSESSMENT_BLOCK;
        return false;
    }
    VDataBlock block;
    std::wstring failure;
    // The size check must succeed before the loop walks the raw bytes, because DecodeRecord does
    // no bounds checking.
    bool read = LoadParameterBlock(block, file, type, failure) && HoldsRecords(block, VComplexJointRecord::RECORD_SIZE);
    if (read)
    {
        // The count is bounded by the bytes the block really holds.
        const std::uint8_t* bytes = block.GetData();
        for (std::uint64_t i = 0; read && i < block.GetRecordCount(); ++i, bytes += VComplexJointRecord::RECORD_SIZE)
        {
            VComplexJointRecord record;
            read = DecodeRecord(bytes, record);
            if (read)
                records.push_back(record);
        }
    }
    // Runs after success and failure alike, and only once decoding is over, as the byte pointer
    // refers to the block's data.
    ReleaseParameterBlock(block, file, type);
    if (read)
        return true;
    // Part of an operator's assessment must not pass for the whole of it.
    records.clear();
    status = BAD_ASSESSMENT_RECORD;
    return false;
}

bool VComplexJointList::WriteBlock(VBaseDataFile& file)
{
    // Works on a local copy, so writing does not alter the stored records even when the joints
    // supply the content.
    std::vector<VComplexJointRecord> written(records.begin(), records.end());
    if (!joints.empty())
    {
        written.clear();
        for (const VComplexJoint& joint : joints)
            written.emplace_back(joint);
    }
    if (written.empty())
    {
        status = NO_JOINTS;
        return false;
    }
    const std::uint64_t size = VComplexJointRecord::RECORD_SIZE;
    VDataBlock block;
    // Total bytes, record count and record size must agree: 3 joints give 384 bytes in 3 records
    // of 128.
    if (!block.Create(ComplexJointsBlockType(), ELEMENT_USER_DEFINED, written.size() * size, written.size(), size, 1,
                      false, false))
    {
        status = statustext::CANNOT_CREATE_BLOCK;
        return false;
    }
    std::uint64_t offset = 0;
    for (const VComplexJointRecord& record : written)
    {
        const auto bytes = EncodeRecord(record);
        if (!block.Write(bytes.data(), bytes.size(), offset))
        {
            status = block.GetStatus();
            return false;
        }
    }
    // The file is given the block only after every record has been encoded into it; a failure
    // before this point returns without saving.
    if (!block.Save(file))
    {
        status = statustext::CANNOT_WRITE_BLOCK;
        return false;
    }
    status.clear();
    return true;
}

void VComplexJointList::ApplyDefects(const VJointDefectsList& defects)
{
    // The records by frame and side, each rail's last one last among its equals, so that every
    // rail is one halving search instead of a pass over all records.
    using Key = std::pair<std::int64_t, std::int32_t>;
    std::vector<std::pair<Key, const VJointDefects*>> byRail;
    byRail.reserve(defects.GetCount());
    for (std::size_t i = 0; i < defects.GetCount(); ++i)
    {
        const VJointDefects& record = defects.GetItem(i);
        // Only pointers are kept, so the defects list must stay unchanged until the loop below is
        // done.
        byRail.emplace_back(Key(record.frameIndex, record.side), &record);
    }
    const auto lessByKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Stability matters: records A (50, -1), B (50, 1) and C (50, -1) sort to A, C, B, so C, the
    // later one, stays last for the left rail of frame 50.
    std::stable_sort(byRail.begin(), byRail.end(), lessByKey);
    for (VComplexJoint& joint : joints)
        for (std::int32_t side : {-1, 1})
        {
            if (!joint.HasSide(side))
                continue;
            VJointRailInfo& info = joint.GetDefects(side);
            const Key key(info.frameIndex, info.side);
            // Points just past the records of this key, so the one before it is the last match if
            // its key is equal. The comparison reads only the key, hence the null pointer in the
            // searched pair.
            const auto after = std::upper_bound(byRail.begin(), byRail.end(), std::pair(key, nullptr), lessByKey);
            // The frame and side match, so the whole record gives just its codes.
            if (after != byRail.begin() && std::prev(after)->first == key)
                static_cast<VJointDefects&>(info) = *std::prev(after)->second;
        }
}

std::vector<VJointDefects> VComplexJointList::CollectDefects() const
{
    // The elements are of the base type, so the extra values of each rail description are not part
    // of the result.
    std::vector<VJointDefects> collected;
    for (const VComplexJoint& joint : joints)
        for (std::int32_t side : {-1, 1})
            if (joint.HasSide(side))
                collected.push_back(joint.GetDefects(side));
    return collected;
}

void VComplexJointList::CopyFrom(const VComplexJointList& source, const VTemplateParameter<double>& sourceCoordinates,
                                 const VTemplateParameter<double>& targetCoordinates)
{
    // The source must be a different list, because its joints are read only after these are
    // cleared.
    joints.clear();
    status.clear();
    if (targetCoordinates.GetCount() == 0)
        return;
    // The range runs from the first coordinate to the last in the trip's direction of travel, so
    // that a ride against the kilometres keeps its joints too.
    const double first = targetCoordinates.GetItem(0);
    const double last = targetCoordinates.GetLastValue();
    // A trip from 1000 to 2000 takes 1000 but not 2000; one running from 2000 down to 1000 takes
    // 2000 but not 1000. The bounds are swapped for the falling trip so that the lower one comes
    // first.
    const VInterval target = targetCoordinates.IsFalling() ? VInterval(last, first, false, true)
                                                           : VInterval(first, last, true, false);
    for (const VComplexJoint& joint : source.joints)
    {
        // An index of -1, for a joint with no gap on either rail, becomes the largest unsigned
        // value and is dropped by the count test below.
        const auto frame = static_cast<std::uint64_t>(joint.GetIndex());
        if (frame >= sourceCoordinates.GetCount())
            continue;
        // The coordinate comes from the source trip at the joint's frame, not from the joint
        // itself, whose own coordinate may be a mean of two rails.
        const double x = sourceCoordinates.GetItem(static_cast<std::size_t>(frame));
        if (!target.Contains(x))
            continue;
        const std::size_t moved = targetCoordinates.FindIndex(x, false);
        if (moved == parameterNoIndex)
            continue;
        VComplexJoint copy(joint);
        copy.MoveToFrame(static_cast<std::int64_t>(moved));
        // Ordering uses the joint's own coordinate, which the move to another frame leaves as it
        // was in the source.
        Add(copy);
    }
}

void VComplexJointList::CopyRecordsFrom(const std::deque<VComplexJointRecord>& source, std::uint32_t first,
                                        std::uint32_t last)
{
    // With the joints gone, WriteBlock falls back to the records collected here. The source must
    // not be this list's own records, since push_back invalidates the iterators of the loop.
    joints.clear();
    status.clear();
    for (const VComplexJointRecord& record : source)
        if (first <= record.dpp && record.dpp <= last)
            records.push_back(record);
}

template <class Test>
bool VComplexJointList::AnyNear(double x, Test test) const
{
    const double range = DebugOptionValue<debugtags::JOINT_DETECTION_RANGE>();
    // Skips joints at or below x - range, and the loop stops at x + range, so both ends are
    // excluded. With a range of 2 and x = 100, a joint at 98 or 102 does not count, but one at
    // 98.5 does.
    auto i = std::upper_bound(joints.begin(), joints.end(), x - range,
                              [](double a, const VComplexJoint& b) { return a < b.GetCoordinate(); });
    for (; i != joints.end() && i->GetCoordinate() < x + range; ++i)
        if (test(*i))
            return true;
    return false;
}

bool VComplexJointList::HasJointNear(double x) const
{
    return AnyNear(x, [](const VComplexJoint&) { return true; });
}

bool VComplexJointList::HasWeldedJointNear(double x, std::int32_t side) const
{
    // The test sees each joint in range until one matches, so a nearer joint of another kind does
    // not hide a welded one.
    return AnyNear(x, [side](const VComplexJoint& joint) { return joint.GetKind(side) == JOINT_KIND_WELDED; });
}
