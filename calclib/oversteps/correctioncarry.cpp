#include "calclib/oversteps/correctioncarry.h"

#include "calclib/oversteps/overstepanalysislist.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace {

using VEntry = VOverstepAnalysisList::VEntry;

// A correction of the stored list that rests on a detected original.
struct VStoredCorrection
{
    VEntry original;
    VEntry copy;
    std::wstring name;
    // The detected overstep that takes it, once found.
    VEntry target;
};

bool IsByHand(const VOverstepAnalysis& entry)
{
    return entry.GetCorrectionKind() == CORRECTION_INSERT;
}

// The correction is made anew on the overstep detected again.
void Apply(VOverstepAnalysisList& detected, const VStoredCorrection& correction)
{
    const VOverstepAnalysis& copy = *correction.copy;
    if (copy.GetCorrectionKind() != CORRECTION_CHANGE)
    {
        detected.HideBehindCorrection(correction.target, copy.GetCorrectionKind(), copy.GetCorrectionReason(),
                                      copy.GetCorrectionPoint());
        return;
    }
    // The values the operator typed stand in force; the new original stays behind them.
    const VEntry changed = boost::make_shared<VOverstepAnalysis>(copy);
    changed->SetHash(correction.target->GetHash());
    correction.target->SetNumberInRow(-1);
    detected.Add(changed);
    detected.Sort();
}

} // namespace

std::wstring CorrectionName(int kind, const VOverstepAnalysis& overstep)
{
    std::wstring name = CorrectionKindText(kind) + L": " + WayCoordToString(overstep.GetWayCoord()) + L" " +
                        overstep.GetFullTypeText();
    const std::wstring degree = overstep.GetDegreeText();
    if (!degree.empty())
        name += L" " + degree;
    return name;
}

bool IsFoundAgain(const VOverstepAnalysis& corrected, const VOverstepAnalysis& detected)
{
    return corrected.GetType() == detected.GetType() && corrected.GetSide() == detected.GetSide() &&
           corrected.GetDegree() == detected.GetDegree() &&
           std::fabs(corrected.GetAbsCoord() - detected.GetAbsCoord()) <=
               DebugOptionValue<debugtags::WAVE_SELECTOR_DISTANCE>();
}

VCarriedCorrections CarryCorrections(const VOverstepAnalysisList& stored, VOverstepAnalysisList& detected)
{
    // The stored entries by hash, in list order: a group is an overstep alone or an original
    // behind its corrected copy.
    std::map<std::uint64_t, std::vector<VEntry>> groups;
    std::vector<std::uint64_t> order;
    for (const VEntry& entry : stored.GetEntries())
    {
        std::vector<VEntry>& group = groups[entry->GetHash()];
        if (group.empty())
            order.push_back(entry->GetHash());
        group.push_back(entry);
    }

    VCarriedCorrections result;
    std::vector<VEntry> byHand;
    std::vector<VStoredCorrection> corrections;
    for (const std::uint64_t hash : order)
    {
        const std::vector<VEntry>& group = groups[hash];
        VEntry original;
        VEntry copy;
        bool corrected = false;
        for (const VEntry& entry : group)
        {
            corrected = corrected || entry->IsCorrected();
            if (entry->GetNumberInRow() < 0)
                original = entry;
            else if (!copy)
                copy = entry;
        }
        if (!corrected)
            continue;
        // What the operator typed in (also when he corrected it again later) has no detected
        // original to look for: it stays as it is.
        if (!original || IsByHand(*original) || (copy && IsByHand(*copy)))
        {
            byHand.insert(byHand.end(), group.begin(), group.end());
            const VOverstepAnalysis& shown = copy ? *copy : *original;
            result.kept.push_back(CorrectionName(shown.GetCorrectionKind(), shown));
            continue;
        }
        if (!copy || !copy->IsCorrected())
            continue;
        corrections.push_back({original, copy, CorrectionName(copy->GetCorrectionKind(), *original), nullptr});
    }

    // The detected oversteps a correction may take, each once: those of an unchanged description
    // first, so that a neighbour never takes the place of an overstep found as it was.
    std::vector<VEntry> candidates;
    for (const VEntry& entry : detected.GetEntries())
        if (entry->GetNumberInRow() == 0 && !entry->IsCorrected())
            candidates.push_back(entry);
    std::set<const VOverstepAnalysis*> taken;
    for (VStoredCorrection& correction : corrections)
        for (const VEntry& candidate : candidates)
            if (candidate->GetHash() == correction.original->GetHash() && taken.count(candidate.get()) == 0 &&
                IsFoundAgain(*correction.original, *candidate))
            {
                correction.target = candidate;
                taken.insert(candidate.get());
                break;
            }
    for (VStoredCorrection& correction : corrections)
    {
        if (correction.target)
            continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (const VEntry& candidate : candidates)
        {
            const double distance = std::fabs(candidate->GetAbsCoord() - correction.original->GetAbsCoord());
            if (taken.count(candidate.get()) == 0 && distance < nearest && IsFoundAgain(*correction.original, *candidate))
            {
                nearest = distance;
                correction.target = candidate;
            }
        }
        if (correction.target)
            taken.insert(correction.target.get());
    }

    for (const VStoredCorrection& correction : corrections)
    {
        if (!correction.target)
        {
            result.lost.push_back(correction.name);
            continue;
        }
        Apply(detected, correction);
        result.kept.push_back(correction.name);
    }
    for (const VEntry& entry : byHand)
        detected.Add(boost::make_shared<VOverstepAnalysis>(*entry));
    detected.Sort();
    return result;
}
