/*
 * Build cuts the ridden coordinate range into rated sections, takes the unrated parts out of them
 * and selects them all. Oversteps are then handed by absolute coordinate to the first section that
 * holds them, and the sums run over the selection. The sections stay in one vector in the order
 * they were cut, while a second vector of positions holds the selection, so filtering neither
 * moves nor drops a section. Build has to come before the oversteps: it clears the sections with
 * all they have collected, and an overstep is checked against the unrated parts only when it is
 * added.
 */
#include "calclib/situation/kmrating.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/sideway.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/parameters/templateparameter.h"

#include "baselib/log/log.h"

#include <algorithm>
#include <cmath>

// This set and the next share no code. The tables count them side by side, so a code put into both
// would show up in both columns.
const VLiveKmData::VCodeSet TableMainCodes = {2, 1, 9, 84, 85, 11, 5, 6, 13, 14, 92};
const VLiveKmData::VCodeSet TableOtherCodes = {10,  3,   19,  56,  57, 58, 59, 7,  8,  74, 12, 37,    38,   17,
                                               101, 102, 103, 104, 18, 21, 22, 4,  88, 89, 90, 20101, 20100};

namespace {

// Reasons of the temporary restrictions that "ГН-617" does not rate.
bool IsUnratedRestrictionReason(std::int32_t reason)
{
    // Both bounds belong to the range: reasons 3 and 7 are not rated, 2 and 8 are.
    return reason >= 3 && reason <= 7;
}

// An overstep that no section holds is not rated; the log says so.
void WarnOutsideSections(const VBasicOverstep& overstep)
{
    VLogStream(LOG_LEVEL_WARN) << overstep.GetDescription() << L": Отступление вне границ участков балльной оценки";
}

}  // namespace

// The sections are built over the situation made here, but Build cuts them by the a-priori
// information handed to it, so both calls need the same one to agree.
VKmRating::VKmRating(const VAprinfo& aprinfo, int instruction) : situation(aprinfo), instruction(instruction) {}

void VKmRating::Build(const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo,
                      const VSidewayList& sideways)
{
    // Both vectors are cleared before the early return, so that no position is left pointing at a
    // section that is gone.
    kms.clear();
    index.clear();
    const std::size_t frames = coordinates.GetCount();
    if (frames == 0)
        return;
    // A ride against the coordinate runs from its last frame to its first.
    const double first = coordinates.GetItem(0);
    // Only the two end frames count: a ride from 125300 down to 123900 gives the range 123900 to
    // 125300.
    const double last = coordinates.GetItem(frames - 1);
    const lix::interval<double> ride(std::min(first, last), std::max(first, last));

    for (const VAprinfoKmRecord& km : aprinfo.GetKmList(ride.begin, ride.end, false))
    {
        // With a kilometre of 5000 to 6000 and a ride that begins at 5400, only 5400 to 6000 is
        // searched for distances.
        const lix::interval<double> covered = lix::interval<double>(km.base, km.end).intersect(ride);
        if (!covered.is_valid())
            continue;
        const std::size_t before = kms.size();
        for (const VAprinfoDistRecord& distance : aprinfo.GetPchList(covered.begin, covered.end, true))
        {
            const std::vector<VAprinfoDivisionRecord> divisions =
                aprinfo.GetDivisionList(distance.base, distance.end, true);
            // Without divisions the distance itself becomes the section. With them each division
            // of some length gives one, and a stretch no division covers gets none.
            if (divisions.empty())
            {
                if (distance.end > distance.base)
                    kms.emplace_back(km, distance, situation, instruction);
                continue;
            }
            for (const VAprinfoDivisionRecord& division : divisions)
                if (division.end > division.base)
                    kms.emplace_back(km, distance, division, situation, instruction);
        }
        // A section keeps its full range for finding oversteps; only its rated range is cut to the
        // ride. This loop starts at the first section of the current kilometre.
        for (std::size_t i = before; i < kms.size(); ++i)
            kms[i].SetRatedRange(kms[i].GetRange().intersect(ride));
        // A kilometre that gave no section must not get here: back() would be the previous
        // kilometre's section, or undefined on an empty vector.
        if (kms.size() > before)
            kms.back().OpenUpwards();
    }

    std::vector<lix::interval<double>> exclusions;
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        const VSideway& sideway = sideways.GetItem(i);
        // Start and end are frame numbers used as indexes into the coordinates, so a side way
        // reaching past the last frame is left out whole.
        if (sideway.kind != VSideway::CROSSOVER || sideway.start >= frames || sideway.end >= frames)
            continue;
        const double a = coordinates.GetItem(sideway.start);
        const double b = coordinates.GetItem(sideway.end);
        exclusions.emplace_back(std::min(a, b), std::max(a, b));
    }
    if (instruction == INSTRUCTION_GN617)
        for (const VAprinfoTempSpeedRecord& restriction : aprinfo.GetSectionTempSpeedList())
            if (IsUnratedRestrictionReason(restriction.reason_id))
                exclusions.emplace_back(restriction.base, restriction.end);
    // An exclusion that misses the section gives an invalid intersection, which
    // AddExcludedInterval drops.
    for (VRatedKm& km : kms)
        for (const lix::interval<double>& exclusion : exclusions)
            km.AddExcludedInterval(km.GetRange().intersect(exclusion));

    ResetIndex();
}

VRatedKm* VKmRating::FindSection(double x)
{
    // The earlier section wins where several hold x, so an overstep is counted once. The pointer
    // leads into the vector and is good only until the next Build.
    const auto section =
        std::find_if(kms.begin(), kms.end(), [x](const VRatedKm& km) { return km.GetRange().contains(x); });
    return section != kms.end() ? &*section : nullptr;
}

void VKmRating::AddOverstep(const VOverstepAnalysis& overstep)
{
    AddStored(overstep, nullptr);
}

void VKmRating::AddStoredOverstep(const boost::shared_ptr<VOverstepAnalysis>& overstep)
{
    AddStored(*overstep, &overstep);
}

void VKmRating::AddStored(const VOverstepAnalysis& overstep, const boost::shared_ptr<VOverstepAnalysis>* shared)
{
    VRatedKm* section = FindSection(overstep.GetAbsCoord());
    if (section == nullptr)
    {
        WarnOutsideSections(overstep);
        return;
    }
    // An excluded overstep goes no further than this, but its correction still marks the section.
    if (overstep.IsExcluded())
    {
        if (overstep.IsCorrected())
            section->MarkCorrected();
    }
    else if (shared != nullptr)
        section->AddStoredOverstep(*shared);
    else
        section->AddOverstep(overstep);
}

void VKmRating::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // Exclusion is tested before the search here, so an excluded overstep outside the sections is
    // not logged, unlike in AddStored.
    if (overstep->IsExcluded())
        return;
    VRatedKm* section = FindSection(overstep->GetAbsCoord());
    if (section == nullptr)
    {
        WarnOutsideSections(*overstep);
        return;
    }
    section->AddOverstep(overstep);
}

void VKmRating::ResetIndex()
{
    index.resize(kms.size());
    for (std::size_t i = 0; i < kms.size(); ++i)
        index[i] = i;
}

void VKmRating::Filter(const std::wstring& roadCode, const std::wstring& pchCode, const std::wstring& pchuCode,
                       const std::wstring& pdCode, const std::wstring& pdbCode)
{
    const auto matches = [](const std::wstring& filter, const std::wstring& text) {
        return filter.empty() || filter == text;
    };
    // The search runs over all sections, not over the previous selection, so successive filters do
    // not add up.
    index.clear();
    for (std::size_t i = 0; i < kms.size(); ++i)
    {
        const VRatedKm& km = kms[i];
        if (matches(roadCode, km.GetRoadCode()) && matches(pchCode, km.GetPchCode()) &&
            matches(pchuCode, km.GetPchuCode()) && matches(pdCode, km.GetPdCode()) &&
            matches(pdbCode, km.GetPdbCode()))
            index.push_back(i);
    }
}

double VKmRating::GetTotalWeight() const
{
    // Each weight is already rounded to three places: three sections of 0.333 sum to 0.999, not 1.
    double sum = 0;
    for (std::size_t i : index)
        sum += kms.at(i).GetWeight();
    return sum;
}

double VKmRating::GetGradeWeight(int grade) const
{
    double sum = 0;
    for (std::size_t i : index)
        if (kms.at(i).GetKmData().GetGrade() == grade)
            sum += kms.at(i).GetWeight();
    return sum;
}

double VKmRating::GetRestrictedWeight(bool withCurves, bool withExtra) const
{
    double sum = 0;
    for (std::size_t i : index)
    {
        const VLiveKmData& data = kms.at(i).GetKmData();
        const bool restricted = instruction == INSTRUCTION_436
                                    ? data.HasMainRestriction() || (withCurves && data.HasCurveRestriction()) ||
                                          (withExtra && data.HasExtraRestriction())
                                    : data.GetRestrictionCount() != 0;
        // A section counts once with its whole weight, however many restrictions it has.
        if (restricted)
            sum += kms.at(i).GetWeight();
    }
    return sum;
}

int VKmRating::GetAmount(const VLiveKmData::VCodeSet& codes, std::uint64_t degree) const
{
    int sum = 0;
    for (std::size_t i : index)
        sum += kms.at(i).GetKmData().GetAmountByCodes(codes, degree);
    return sum;
}

int VKmRating::GetAverageScore(int mode) const
{
    const double weight = GetTotalWeight();
    // Written as a negation so that a NaN weight is caught along with zero.
    if (!(weight > 0))
        return 0;
    double score = 0;
    for (std::size_t i : index)
    {
        const VLiveKmData& data = kms.at(i).GetKmData();
        score += data.GetScore();
        if (mode == INSTRUCTION_436)
            score += data.GetExtraScore() + data.GetCurveScore();
    }
    // Scores of 40 and 100 over weights 1.000 and 0.500 give 140 / 1.5 = 93.3, so 93.
    return static_cast<int>(std::trunc(score / weight));
}
