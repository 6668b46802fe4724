#include "uilib/corrections/correctionrows.h"

#include "baselib/tables/overstepgroups.h"
#include "calclib/oversteps/overstepanalysislist.h"

#include <limits>
#include <unordered_map>

const std::unordered_set<std::int32_t>& CorrectableOverstepTypes()
{
    static const std::unordered_set<std::int32_t> types = [] {
        std::unordered_set<std::int32_t> all(MAIN_CATEGORY_CODES);
        all.insert(CURVE_CATEGORY_CODES.begin(), CURVE_CATEGORY_CODES.end());
        all.insert(EXTRA_CATEGORY_CODES.begin(), EXTRA_CATEGORY_CODES.end());
        return all;
    }();
    return types;
}

bool IsCorrectableOverstepCode(std::uint32_t code)
{
    return code <= 0xffff && CorrectableOverstepTypes().count(static_cast<std::int32_t>(code)) != 0;
}

std::set<int> DefaultShownDegrees()
{
    return {0, 2, 3, 4};
}

bool IsShownCorrectionRow(const VOverstepAnalysis& overstep, const std::set<int>& degrees)
{
    const std::uint64_t degree = overstep.GetDegree();
    if (degree == 4 || overstep.HasRestriction())
        return true;
    return IsCorrectableOverstepCode(overstep.GetCode()) &&
           degree <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) &&
           degrees.count(static_cast<int>(degree)) != 0;
}

VCorrectionRows BuildCorrectionRows(const VOverstepAnalysisList& list, const std::set<int>& degrees)
{
    const std::vector<VOverstepAnalysisList::VEntry>& entries = list.GetEntries();
    VCorrectionRows rows;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (IsShownCorrectionRow(*entries[i], degrees))
            rows.indices.push_back(i);
    }
    // Counting per row would walk the whole list for every row.
    std::unordered_map<std::uint64_t, std::size_t> counts;
    counts.reserve(entries.size());
    for (const VOverstepAnalysisList::VEntry& entry : entries)
        ++counts[entry->GetHash()];

    rows.groups.reserve(rows.indices.size());
    int group = 0;
    std::uint64_t previous = 0;
    for (const std::size_t index : rows.indices)
    {
        const VOverstepAnalysis& overstep = *entries[index];
        const std::uint64_t hash = overstep.GetHash();
        if (counts[hash] > 1 || overstep.IsCorrected())
        {
            if (hash != previous)
                group = group == 1 ? 2 : 1;
            rows.groups.push_back(group);
        }
        else
            rows.groups.push_back(0);
        previous = hash;
    }
    return rows;
}
