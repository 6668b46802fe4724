/*
 * Holds side-track sections as frame intervals, reads and writes them as fixed records, carries
 * them from one trip to another and answers which frames they cover. The queries scan the whole
 * list and need no sorting, though the section FindIndex returns depends on the order. Treatment
 * of the end frames differs: crossover queries include both, FindIndex excludes both, and the
 * covered fraction counts up to but not including the last. ExcludeOversteps works on coordinates
 * instead of frames, because overstep ranges are compared there.
 */
#include "calclib/lists/sideway.h"

#include "baselib/math/interval.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/oversteps/oversteplist.h"

#include <algorithm>
#include <vector>

namespace {

// Covers the three 4-byte fields at offsets 0, 4 and 8; Load and Save must agree on this layout.
constexpr std::size_t RECORD_SIZE = 12;

// The same frame of this trip as the frame of the other one; false when it does not lie on it.
bool TranslateFrame(std::uint64_t& frame, const VTemplateParameter<double>& ownCoordinates,
                    const VTemplateParameter<double>& otherCoordinates)
{
    // The translation works on a copy, so the caller's frame changes only on success.
    std::size_t index = static_cast<std::size_t>(frame);
    if (!ownCoordinates.TranslateIndex(index, otherCoordinates))
        return false;
    frame = index;
    return true;
}

} // namespace

bool VSidewayList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    return ReadRecords(file, blockType, RECORD_SIZE, frames, [frames](const std::uint8_t* record, VSideway& section) {
        section.start = ReadField<std::uint32_t>(record, 0);
        section.end = ReadField<std::uint32_t>(record, 4);
        section.kind = ReadField<std::int32_t>(record, 8);
        // The strict comparison also drops a section of a single frame, such as 10 to 10. The kind
        // is not checked, so undefined values stay in the list.
        return section.start < frames && section.end < frames && section.start < section.end;
    });
}

bool VSidewayList::LoadSorted(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    if (!Load(file, blockType, frames))
        return false;
    // Sections with equal starts keep their stored order. A list that was already loaded is sorted
    // here too, since Load answers true for it.
    std::stable_sort(items.begin(), items.end(),
                     [](const VSideway& first, const VSideway& second) { return first.start < second.start; });
    return true;
}

bool VSidewayList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VSideway& section, std::uint8_t* record) {
        // Frames are narrowed to 32 bits; those that came from Load fit, having been read from
        // 32-bit fields.
        WriteField(record, 0, static_cast<std::uint32_t>(section.start));
        WriteField(record, 4, static_cast<std::uint32_t>(section.end));
        WriteField(record, 8, section.kind);
    });
}

bool VSidewayList::CopyFrom(const VSidewayList& other, const VTemplateParameter<double>& ownCoordinates,
                            const VTemplateParameter<double>& otherCoordinates)
{
    std::vector<VSideway> kept;
    // A trip without coordinates holds no frame of the other one.
    if (ownCoordinates.GetCount() != 0)
    {
        for (VSideway section : other.items)
        {
            // The section is a copy, so when the start translates and the end does not, the
            // half-moved section is simply dropped and the other list stays intact.
            if (TranslateFrame(section.start, ownCoordinates, otherCoordinates) &&
                TranslateFrame(section.end, ownCoordinates, otherCoordinates))
                kept.push_back(section);
        }
    }
    // The new sections replace the old ones only after the other list has been read through.
    Assign(std::move(kept), ownCoordinates.GetCount());
    return true;
}

bool VSidewayList::IsOnCrossover(std::uint64_t frame) const
{
    return std::any_of(items.begin(), items.end(), [frame](const VSideway& section) {
        return section.kind == VSideway::CROSSOVER && section.start <= frame && frame <= section.end;
    });
}

std::vector<bool> VSidewayList::GetCrossoverFlags(std::uint64_t first, std::uint64_t last) const
{
    // Without this check the unsigned size would wrap: first 5 and last 3 would ask for an
    // enormous vector.
    if (last < first)
        return {};
    std::vector<bool> flags(last - first + 1, false);
    for (const VSideway& section : items)
    {
        if (section.kind != VSideway::CROSSOVER)
            continue;
        // The section is clipped to the window. One outside it gives from above to and sets
        // nothing: section 2 to 4 against window 10 to 20 gives from 10, to 4.
        const std::uint64_t from = std::max(section.start, first);
        const std::uint64_t to = std::min(section.end, last);
        for (std::uint64_t k = from; k <= to; ++k)
            flags[k - first] = true;
    }
    return flags;
}

std::int64_t VSidewayList::FindIndex(std::uint64_t frame) const
{
    // Both comparisons are strict: section 10 to 20 is found for frames 11 to 19.
    const auto found = std::find_if(items.begin(), items.end(), [frame](const VSideway& section) {
        return section.start < frame && frame < section.end;
    });
    return found == items.end() ? -1 : found - items.begin();
}

bool VSidewayList::Intersects(std::uint64_t first, std::uint64_t last) const
{
    // This catches crossovers that overlap the range only partly. A partial overlap of another
    // kind does not count: a half curve at 10 to 20 against 15 to 30 gives false.
    if (IsOnCrossover(first) || IsOnCrossover(last))
        return true;
    return std::any_of(items.begin(), items.end(), [first, last](const VSideway& section) {
        const bool within = first <= section.start && section.end <= last;
        const bool covers = section.start <= first && last <= section.end;
        return within || covers;
    });
}

double VSidewayList::GetCoveredFraction(std::uint64_t first, std::uint64_t last) const
{
    double sum = 0;
    for (const VSideway& section : items)
    {
        // Sections that only touch the range add nothing: one ending at frame 10 does not count
        // for a range starting at 10.
        if (!(first < section.end && section.start < last))
            continue;
        if (section.start <= first && last <= section.end)
            return 1;
        // Only a section that leaves part of the frames free gets here, so last > first.
        const std::uint64_t overlap = std::min(section.end, last) - std::max(section.start, first);
        // For the range 10 to 20, sections 5 to 14 and 18 to 30 add 4/10 and 2/10, giving 0.6.
        sum += static_cast<double>(overlap) / static_cast<double>(last - first);
    }
    return sum;
}

void VSidewayList::ExcludeOversteps(VOverstepList& oversteps, const VTemplateParameter<double>& coordinates) const
{
    // Open intervals meet only over a stretch of positive length. On a trip whose coordinates
    // decrease the end of a section lies below its start, so each is taken from its smaller end.
    std::vector<VInterval> crossovers;
    for (const VSideway& section : items)
    {
        // A section outside the coordinates cannot be placed.
        if (section.kind != VSideway::CROSSOVER || section.start >= coordinates.GetCount() ||
            section.end >= coordinates.GetCount())
            continue;
        const double start = coordinates.GetItem(static_cast<std::size_t>(section.start));
        const double end = coordinates.GetItem(static_cast<std::size_t>(section.end));
        crossovers.emplace_back(std::min(start, end), std::max(start, end), false, false);
    }
    for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
    {
        VBasicOverstep& overstep = *oversteps.GetItem(i);
        const VInterval range = overstep.GetRange();
        // The range is reopened at both ends so that mere contact does not exclude: an overstep at
        // 120 to 130 stays beside a crossover at 100 to 120.
        const VInterval inner(range.lower, range.upper, false, false);
        for (const VInterval& crossover : crossovers)
        {
            if (crossover.Intersects(inner))
                overstep.Exclude(L"Съезд на боковой путь");
        }
    }
}

void VSidewayList::ExcludeOversteps(const VOverstepAnalysisList& oversteps,
                                    const VTemplateParameter<double>& coordinates) const
{
    // The list shares its oversteps with the stored ones.
    VOverstepList shared;
    for (const VOverstepAnalysisList::VEntry& entry : oversteps.GetEntries())
        shared.Add(entry);
    ExcludeOversteps(shared, coordinates);
}

std::wstring VSidewayList::GetKindName(const VSideway& section)
{
    // Load accepts any stored kind, so the default branch is reachable with file data.
    switch (section.kind)
    {
    case VSideway::CROSSOVER:
        return L"Боковой путь";
    case VSideway::HALF_CURVE:
        return L"Половина кривой";
    case VSideway::UNMARKED_CURVE:
        return L"Боковой путь или неразмеченная кривая";
    case VSideway::WAY:
        return L"Путь";
    default:
        return L"Неопределено";
    }
}

std::wstring VSidewayList::GetKindShortName(const VSideway& section)
{
    switch (section.kind)
    {
    case VSideway::CROSSOVER:
        return L"Съезд";
    case VSideway::HALF_CURVE:
        return L"Крив.";
    case VSideway::UNMARKED_CURVE:
        return L"?";
    case VSideway::WAY:
        return L"Путь";
    default:
        return std::wstring();
    }
}
