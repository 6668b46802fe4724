#include "uilib/corrections/correctionrows.h"

#include "calclib/oversteps/overstepanalysislist.h"
#include "uilib/corrections/correctabletypes.h"

#include <boost/sort/spreadsort/integer_sort.hpp>

#include <algorithm>
#include <bitset>
#include <limits>
#include <vector>

bool IsCorrectableOverstepCode(std::uint32_t code)
{
    // A bit per 16-bit code: asked for every stored overstep at every refresh.
    static const std::bitset<0x10000> codes = [] {
        std::bitset<0x10000> bits;
        for (const std::uint32_t type : CorrectableOverstepTypes())
        {
            if (type <= 0xffff)
                bits.set(type);
        }
        return bits;
    }();
    return code <= 0xffff && codes.test(code);
}

std::set<int> DefaultShownDegrees()
{
    return {0, 2, 3, 4};
}

bool IsShownCorrectionRow(const VOverstepAnalysis& overstep, const std::set<int>& degrees)
{
    const std::uint64_t degree = overstep.GetDegree();
    if (degree == 4)
        return true;
    // The restriction test compares speed sets: asked last.
    if (IsCorrectableOverstepCode(overstep.GetCode()) &&
        degree <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) &&
        degrees.count(static_cast<int>(degree)) != 0)
        return true;
    return overstep.HasRestriction();
}

VCorrectionRows BuildCorrectionRows(const VOverstepAnalysisList& list, const std::set<int>& degrees)
{
    const std::vector<VOverstepAnalysisList::VEntry>& entries = list.GetEntries();
    // One walk over the oversteps; what the shading needs of the rows is kept beside them.
    struct VRowMark
    {
        std::uint64_t hash;
        bool corrected;
    };
    VCorrectionRows rows;
    rows.indices.reserve(entries.size());
    std::vector<VRowMark> marks;
    marks.reserve(entries.size());
    std::vector<std::uint64_t> hashes;
    hashes.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const VOverstepAnalysis& overstep = *entries[i];
        hashes.push_back(overstep.GetHash());
        if (IsShownCorrectionRow(overstep, degrees))
        {
            rows.indices.push_back(i);
            marks.push_back({hashes.back(), overstep.IsCorrected()});
        }
    }
    // The hashes held more than once: counting per row would walk the whole list for every row.
    // The low bits of the hashes seen twice or more pick the few candidates, which one sort
    // settles.
    constexpr std::uint64_t FILTER_MASK = (1u << 18) - 1;
    std::vector<bool> seen(FILTER_MASK + 1);
    std::vector<bool> seenAgain(FILTER_MASK + 1);
    for (const std::uint64_t hash : hashes)
    {
        if (seen[hash & FILTER_MASK])
            seenAgain[hash & FILTER_MASK] = true;
        seen[hash & FILTER_MASK] = true;
    }
    std::vector<std::uint64_t> candidates;
    for (const std::uint64_t hash : hashes)
    {
        if (seenAgain[hash & FILTER_MASK])
            candidates.push_back(hash);
    }
    boost::sort::spreadsort::integer_sort(candidates.begin(), candidates.end());
    std::vector<std::uint64_t> shared;
    for (std::size_t i = 1; i < candidates.size(); ++i)
    {
        if (candidates[i] == candidates[i - 1] && (shared.empty() || shared.back() != candidates[i]))
            shared.push_back(candidates[i]);
    }
    const auto isShared = [&](std::uint64_t hash) {
        return seenAgain[hash & FILTER_MASK] && std::binary_search(shared.begin(), shared.end(), hash);
    };

    rows.groups.reserve(marks.size());
    int group = 0;
    std::uint64_t previous = 0;
    for (const VRowMark& mark : marks)
    {
        if (mark.corrected || isShared(mark.hash))
        {
            if (mark.hash != previous)
                group = group == 1 ? 2 : 1;
            rows.groups.push_back(group);
        }
        else
            rows.groups.push_back(0);
        previous = mark.hash;
    }
    return rows;
}
