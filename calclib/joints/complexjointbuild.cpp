// Building the trip's joints from its data set. Every search of the build goes through an index
// made once (by coordinate, DPP count or frame), so that a trip of many thousand gaps builds in
// time proportional to its size; each index gives what a walk of its list in list order would.
#include "calclib/joints/complexjoint.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "baselib/signal/wave.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/pitoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const wchar_t* const NO_DPP = L"Отсутствуют корректные данные ДПП";
const wchar_t* const NO_GAPS = L"Необходимый параметр не загружен";

// Gaps nearer than this pair into one joint, m.
constexpr double PAIRING_DISTANCE = 2.0;
// The express pit searched around a joint without a stored pit overstep.
constexpr double PIT_WINDOW = 15.0;
constexpr double PIT_THRESHOLD = 1.0;
constexpr double PIT_WAVE_SETTING = 10.0;
// The steps are the peaks within half of this before and after the joint, m.
constexpr double STEP_WINDOW = 10.0;

// The codes of the stored oversteps found at joints.
constexpr std::uint32_t PIT_LEFT_CODE = 5;
constexpr std::uint32_t PIT_RIGHT_CODE = 6;
constexpr std::uint32_t GAP_LEFT_CODE = 21;
constexpr std::uint32_t GAP_RIGHT_CODE = 22;

// The joint-bar flags of the operator marks.
constexpr std::size_t LEFT_BAR_FLAG = 13;
constexpr std::size_t RIGHT_BAR_FLAG = 14;

// Picture types of the left and the right gap camera.
constexpr std::int32_t LEFT_PICTURE = 1;
constexpr std::int32_t RIGHT_PICTURE = 2;

constexpr std::uint32_t NO_POSITION = std::numeric_limits<std::uint32_t>::max();

// The DPP counts hold something: a sum would wrap to 0 over values that are not.
bool HasDppValues(const VTemplateParameter<unsigned int>& dpp)
{
    for (std::size_t i = 0; i < dpp.GetCount(); ++i)
        if (dpp.GetItem(i) != 0)
            return true;
    return false;
}

// The gap list of the side's configured source, when it is loaded with gaps.
const VZazorList* LoadedGaps(VDataSet& dataSet, std::int32_t side)
{
    const std::int32_t code = dataSet.GetZazorSourceCode(side);
    if (code == 0 || !dataSet.IsLoaded(code))
        return nullptr;
    const VZazorList& gaps = dataSet.GetZazorList(code);
    return gaps.GetCount() != 0 ? &gaps : nullptr;
}

std::vector<VJointObservation> MakeSides(const VZazorList* gaps, VDataSet& dataSet, const VParameter& temperature)
{
    std::vector<VJointObservation> sides;
    if (gaps == nullptr)
        return sides;
    sides.reserve(gaps->GetCount());
    for (std::size_t i = 0; i < gaps->GetCount(); ++i)
        sides.emplace_back(gaps->GetItem(i), dataSet.GetUlongParameter(DPP), dataSet.GetAbsCoord(),
                           dataSet.GetAprinfo(), temperature, gaps->IsCorrupt(i), JOINT_KIND_BOLTED, 2, 3);
    return sides;
}

// The right gaps not paired yet, by coordinate and then list position, so that the nearest one
// (the earlier of two equally near) is found by halving.
class VUnpairedGaps
{
public:
    explicit VUnpairedGaps(const std::vector<VJointObservation>& sides)
    {
        for (std::size_t i = 0; i < sides.size(); ++i)
            if (!std::isnan(sides[i].coordinate))
                free.emplace(sides[i].coordinate, i);
    }

    // The gap nearest to x, the earlier in the list on a tie; none when every gap is paired.
    std::optional<std::pair<double, std::size_t>> Nearest(double x) const
    {
        if (std::isnan(x) || free.empty())
            return std::nullopt;
        const auto above = free.lower_bound({x, 0});
        std::optional<std::pair<double, std::size_t>> best;
        if (above != free.end())
            best = *above;
        if (above != free.begin())
        {
            // The first of the gaps at the largest coordinate below x.
            const double below = std::prev(above)->first;
            const auto first = *free.lower_bound({below, 0});
            if (!best || std::abs(first.first - x) < std::abs(best->first - x) ||
                (std::abs(first.first - x) == std::abs(best->first - x) && first.second < best->second))
                best = first;
        }
        return best;
    }

    void Take(const std::pair<double, std::size_t>& gap) { free.erase(gap); }

private:
    std::set<std::pair<double, std::size_t>> free;
};

// The first overstep in list order whose DPP range holds a count, for counts asked in ascending
// order: the ranges are swept by their lower end, the open ones kept by list position.
class VDppRangeSweep
{
public:
    struct VRange
    {
        std::uint32_t low;
        std::uint32_t high;
        std::uint32_t position;
    };

    explicit VDppRangeSweep(std::vector<VRange> ranges) : ranges(std::move(ranges))
    {
        std::sort(this->ranges.begin(), this->ranges.end(),
                  [](const VRange& a, const VRange& b) { return a.low < b.low; });
    }

    std::uint32_t FirstHolding(std::uint32_t dpp)
    {
        for (; next < ranges.size() && ranges[next].low <= dpp; ++next)
            open.push(ranges[next]);
        // A range closed below this count is closed for every later one.
        while (!open.empty() && open.top().high < dpp)
            open.pop();
        return open.empty() ? NO_POSITION : open.top().position;
    }

private:
    struct VLaterPosition
    {
        bool operator()(const VRange& a, const VRange& b) const { return a.position > b.position; }
    };

    std::vector<VRange> ranges;
    std::size_t next = 0;
    std::priority_queue<VRange, std::vector<VRange>, VLaterPosition> open;
};

// The pit oversteps of one code at each joint, in the order of the joints.
std::vector<std::uint32_t> FindPitOversteps(const std::vector<VOverstepAnalysisList::VEntry>& visible,
                                            std::uint32_t code, const std::vector<VComplexJoint>& joints)
{
    std::vector<VDppRangeSweep::VRange> ranges;
    for (std::size_t k = 0; k < visible.size(); ++k)
    {
        const VOverstepAnalysis& overstep = *visible[k];
        if (!overstep.IsOfCode(code))
            continue;
        const std::uint32_t start = overstep.GetStartDpp();
        const std::uint32_t end = overstep.GetEndDpp();
        ranges.push_back({std::min(start, end), std::max(start, end), static_cast<std::uint32_t>(k)});
    }
    std::vector<std::uint32_t> found(joints.size(), NO_POSITION);
    if (ranges.empty())
        return found;
    std::vector<std::size_t> byDpp(joints.size());
    for (std::size_t i = 0; i < joints.size(); ++i)
        byDpp[i] = i;
    std::sort(byDpp.begin(), byDpp.end(),
              [&](std::size_t a, std::size_t b) { return joints[a].GetDpp() < joints[b].GetDpp(); });
    VDppRangeSweep sweep(std::move(ranges));
    for (std::size_t i : byDpp)
        found[i] = sweep.FirstHolding(joints[i].GetDpp());
    return found;
}

// The first overstep of the code at each DPP count, by its position among the oversteps in effect.
std::unordered_map<std::uint32_t, std::uint32_t> FirstByDpp(const std::vector<VOverstepAnalysisList::VEntry>& visible,
                                                            std::uint32_t code)
{
    std::unordered_map<std::uint32_t, std::uint32_t> first;
    for (std::size_t k = 0; k < visible.size(); ++k)
        if (visible[k]->IsOfCode(code))
            first.emplace(visible[k]->GetDpp(), static_cast<std::uint32_t>(k));
    return first;
}

void AddExpressPit(VComplexJoint& joint, std::int32_t side, const VParameter& pit, VDataSet& dataSet)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const double x = joint.GetCoordinate();
    const std::size_t frame = coordinates.FindIndex(x, false);
    if (frame == parameterNoIndex)
    {
        VLogStream(LOG_LEVEL_WARN) << (boost::wformat(L"Некорректная координата стыка: %.2f м") % x).str();
        return;
    }
    // A pit channel that was not loaded has no express pit to give.
    if (frame >= pit.GetCount())
        return;
    const VSituation& situation = dataSet.GetSituation();
    const boost::shared_ptr<VWave> wave =
        pit.FindMaxWave(frame, PIT_WINDOW, coordinates, PIT_THRESHOLD, PIT_WAVE_SETTING);
    if (wave && wave->IsAllValid())
        joint.AddPitOverstep(boost::make_shared<VPitExpressOverstep>(*wave, side, situation), side);
    else
        joint.AddPitOverstep(boost::make_shared<VPitExpressOverstep>(x, side, situation), side);
}

// The steps of one rail, when both of its step channels are loaded.
void SetSteps(VComplexJoint& joint, std::int32_t side, VDataSet& dataSet, std::uint64_t frames)
{
    const std::int32_t vertCode = side == -1 ? STEP_VERTICAL_LEFT : STEP_VERTICAL_RIGHT;
    const std::int32_t horCode = side == -1 ? STEP_HORIZONTAL_LEFT : STEP_HORIZONTAL_RIGHT;
    const std::int64_t frame = joint.GetIndex();
    if (!dataSet.IsLoaded(vertCode) || !dataSet.IsLoaded(horCode) || frame < 0 ||
        static_cast<std::uint64_t>(frame) >= frames)
        return;
    const auto i = static_cast<std::size_t>(frame);
    VJointObservation& rail = joint.GetSide(side);
    rail.vertStep = static_cast<float>(
        RoundTo(dataSet.GetParameter(vertCode).GetPeakInWindow(i, STEP_WINDOW, dataSet.GetAbsCoord()), 0));
    rail.horStep = static_cast<float>(
        RoundTo(dataSet.GetParameter(horCode).GetPeakInWindow(i, STEP_WINDOW, dataSet.GetAbsCoord()), 0));
}

// The first picture of each gap camera at each frame.
struct VFramePictures
{
    std::int64_t left = -1;
    std::int64_t right = -1;
};

std::unordered_map<std::int64_t, VFramePictures> IndexPictures(const VPictureList& pictures)
{
    std::unordered_map<std::int64_t, VFramePictures> index;
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        if (picture.sourceType != LEFT_PICTURE && picture.sourceType != RIGHT_PICTURE)
            continue;
        VFramePictures& found = index[picture.frameIndex];
        std::int64_t& slot = picture.sourceType == LEFT_PICTURE ? found.left : found.right;
        if (slot < 0)
            slot = static_cast<std::int64_t>(i);
    }
    return index;
}

void ApplyRecord(VComplexJoint& joint, const VComplexJointRecord& record)
{
    joint.SetCrosstieType(record.crosstieType);
    struct VRailFields
    {
        std::int32_t side;
        std::int32_t gapType;
        std::int32_t braceType;
        std::int32_t overlayType;
        float vertStep;
        float horStep;
    };
    const VRailFields rails[] = {
        {-1, record.leftGapType, record.leftBraceType, record.leftOverlayType, record.leftVertStep,
         record.leftHorStep},
        {1, record.rightGapType, record.rightBraceType, record.rightOverlayType, record.rightVertStep,
         record.rightHorStep}};
    for (const VRailFields& fields : rails)
    {
        VJointObservation& rail = joint.GetSide(fields.side);
        if (rail.HasGap())
        {
            if (fields.gapType != VComplexJointRecord::NOT_WRITTEN)
                rail.gapType = fields.gapType;
            if (fields.braceType != VComplexJointRecord::NOT_WRITTEN)
                rail.braceType = fields.braceType;
            if (fields.overlayType != VComplexJointRecord::NOT_WRITTEN)
                rail.overlayType = fields.overlayType;
        }
        // The operator's steps stand also where the rail has no gap.
        rail.vertStep = fields.vertStep;
        rail.horStep = fields.horStep;
    }
}

} // namespace

bool LessByCoord(const VComplexJoint& a, const VComplexJoint& b)
{
    return a.GetCoordinate() < b.GetCoordinate();
}

void VComplexJointList::Unload()
{
    records.clear();
    joints.clear();
    status.clear();
}

bool VComplexJointList::Build(VDataSet& dataSet)
{
    joints.clear();
    status.clear();
    if (!HasDppValues(dataSet.GetUlongParameter(DPP)))
    {
        status = NO_DPP;
        return false;
    }
    VLogStream(LOG_LEVEL_INFO) << L"Используются каналы зазоров: "
                               << GetParameterTitle(dataSet.GetZazorSourceCode(-1)) << L" / "
                               << GetParameterTitle(dataSet.GetZazorSourceCode(1));
    const VZazorList* leftGaps = LoadedGaps(dataSet, -1);
    const VZazorList* rightGaps = LoadedGaps(dataSet, 1);
    if (leftGaps == nullptr && rightGaps == nullptr)
    {
        status = std::wstring(NO_GAPS) + L": " + GetParameterTitle(ZAZOR_LEFT) + L", " +
                 GetParameterTitle(ZAZOR_RIGHT);
        return false;
    }

    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VParameter& leftTemperature = dataSet.GetParameter(TEMP_LEFT);
    const VParameter& rightTemperature = dataSet.GetParameter(TEMP_RIGHT);
    const std::vector<VJointObservation> lefts = MakeSides(leftGaps, dataSet, leftTemperature);
    const std::vector<VJointObservation> rights = MakeSides(rightGaps, dataSet, rightTemperature);

    std::vector<VComplexJoint> built;
    built.reserve(lefts.size() + rights.size());
    std::vector<bool> paired(rights.size(), false);
    VUnpairedGaps unpaired(rights);
    for (const VJointObservation& left : lefts)
    {
        const auto nearest = unpaired.Nearest(left.coordinate);
        if (nearest && std::abs(nearest->first - left.coordinate) < PAIRING_DISTANCE)
        {
            unpaired.Take(*nearest);
            paired[nearest->second] = true;
            built.emplace_back(left, rights[nearest->second], aprinfo);
        }
        else
        {
            built.emplace_back(left, VJointObservation::Absent(), aprinfo);
            built.back().CompleteMissingSide(1, -1, rightTemperature);
        }
    }
    for (std::size_t i = 0; i < rights.size(); ++i)
    {
        if (paired[i])
            continue;
        built.emplace_back(VJointObservation::Absent(), rights[i], aprinfo);
        built.back().CompleteMissingSide(-1, 1, leftTemperature);
    }
    // Paired trips come in order already, and the sort would move every joint through its buffer.
    if (!std::is_sorted(built.begin(), built.end(), LessByCoord))
        std::stable_sort(built.begin(), built.end(), LessByCoord);

    if (!dataSet.IsLoaded(SITUATION))
        dataSet.Load(SITUATION);

    const std::vector<VOverstepAnalysisList::VEntry>& visible = dataSet.GetOverstepAnalysis().GetVisible();
    const std::vector<std::uint32_t> leftPits = FindPitOversteps(visible, PIT_LEFT_CODE, built);
    const std::vector<std::uint32_t> rightPits = FindPitOversteps(visible, PIT_RIGHT_CODE, built);
    const auto leftGapOversteps = FirstByDpp(visible, GAP_LEFT_CODE);
    const auto rightGapOversteps = FirstByDpp(visible, GAP_RIGHT_CODE);
    const VParameter& leftPit = dataSet.GetParameter(PIT_LEFT);
    const VParameter& rightPit = dataSet.GetParameter(PIT_RIGHT);
    const VOpMarkList& marks = dataSet.GetOpMarks();
    const std::uint64_t frames = dataSet.GetFrameCount();
    const VPictureList* pictures = dataSet.GetPictureListOfSource();
    const auto picturesAt =
        pictures != nullptr ? IndexPictures(*pictures) : std::unordered_map<std::int64_t, VFramePictures>();

    for (std::size_t n = 0; n < built.size(); ++n)
    {
        VComplexJoint& joint = built[n];
        if (leftPits[n] != NO_POSITION)
            joint.AddPitOverstep(visible[leftPits[n]], -1);
        if (rightPits[n] != NO_POSITION)
            joint.AddPitOverstep(visible[rightPits[n]], 1);
        for (std::int32_t side : {-1, 1})
            if (!joint.HasPitOverstep(side))
                AddExpressPit(joint, side, side == -1 ? leftPit : rightPit, dataSet);

        for (std::int32_t side : {-1, 1})
        {
            if (!joint.HasSide(side))
                continue;
            const auto& gapOversteps = side == -1 ? leftGapOversteps : rightGapOversteps;
            if (const auto found = gapOversteps.find(joint.GetSide(side).dpp); found != gapOversteps.end())
                joint.AddZazorOverstep(visible[found->second], found->second, side);
            const std::int64_t mark = marks.FindByIndex(static_cast<std::uint64_t>(joint.GetSide(side).frameIndex));
            if (mark >= 0)
                joint.SetButtStrap(
                    marks.GetItem(static_cast<std::size_t>(mark)).flags[side == -1 ? LEFT_BAR_FLAG : RIGHT_BAR_FLAG]
                        ? 1
                        : 0,
                    side);
        }

        SetSteps(joint, -1, dataSet, frames);
        SetSteps(joint, 1, dataSet, frames);

        if (const auto found = picturesAt.find(joint.GetIndex()); found != picturesAt.end())
        {
            if (found->second.left >= 0)
                joint.SetImage(pictures->GetItem(static_cast<std::size_t>(found->second.left)), -1);
            if (found->second.right >= 0)
                joint.SetImage(pictures->GetItem(static_cast<std::size_t>(found->second.right)), 1);
        }
    }

    // Each stored record goes to one joint at most: the k-th joint of a DPP count takes the k-th
    // record of that count.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> recordsByDpp;
    for (std::size_t i = 0; i < records.size(); ++i)
        recordsByDpp[records[i].dpp].push_back(i);
    std::unordered_map<std::uint32_t, std::size_t> taken;
    std::size_t matched = 0;
    for (VComplexJoint& joint : built)
    {
        const auto found = recordsByDpp.find(joint.GetDpp());
        if (found == recordsByDpp.end())
            continue;
        std::size_t& next = taken[joint.GetDpp()];
        if (next >= found->second.size())
            continue;
        ApplyRecord(joint, records[found->second[next]]);
        ++next;
        ++matched;
    }
    if (matched < records.size())
        VLogStream(LOG_LEVEL_WARN) << GetParameterTitle(COMPLEX_JOINTS) << L": " << records.size() - matched
                                   << L" записей оценки стыков не сопоставлены";

    joints.assign(std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));
    return true;
}
