/*
 * Keeps a trip's curves in a vector and answers which curve holds a frame, loading and storing the
 * list along the way. Reading takes either block form: a key/value store, or binary records whose
 * mark coordinates become frame indices; writing produces the key/value form. The lookups by frame
 * share two cached positions, one per kind of marks, and the active curve is likewise a bare
 * index. Code that reorders or removes curves must therefore adjust or reset all three. IsInCurve
 * searches by bisection and so needs the curves in plan span order, while the other lookups walk
 * the list.
 */
#include "calclib/curves/curvelist.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

// The curve that holds the frame by one kind of marks: the cached one when it does, else the
// first in list order, which is cached.
template <class Compare>
std::int64_t FindCurve(const std::vector<VCurve>& curves, std::int64_t& cache, Compare compare)
{
    // A cache of -1 or one past the end counts as a miss, so an index left from a longer list does
    // no harm here.
    const auto holds = [&](std::int64_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < curves.size() && compare(curves[static_cast<std::size_t>(i)]) == 0;
    };
    // Where spans overlap, the cached curve wins even over an earlier one, so the answer depends
    // on the previous lookup.
    if (holds(cache))
        return cache;
    for (std::size_t i = 0; i < curves.size(); ++i)
    {
        if (holds(static_cast<std::int64_t>(i)))
            return cache = static_cast<std::int64_t>(i);
    }
    // A miss leaves the cache as it was, so the next frame inside the old curve is still found at
    // once.
    return -1;
}

// A little-endian field of a record read from the block's data.
template <class V>
V Field(const std::string& record, std::size_t offset)
{
    // The caller must keep offset plus the size of V within the record, since nothing is checked
    // here.
    return ReadField<V>(reinterpret_cast<const std::uint8_t*>(record.data()), offset);
}

// The speeds a curve of a model block of the version carries, read after its status.
bool ReadSpeeds(VDataBlock& block, std::uint64_t& offset, std::int32_t version, VSpeeds& speeds)
{
    // The layout depends on the version: 2 to 4 hold 16-bit words, 5 holds 32-bit values, 6 a
    // packed set. Any other version reads nothing, leaves the offset alone and still succeeds.
    if (version >= 2 && version <= 4)
    {
        // Four words (8 bytes) are read though three are used, so that the offset lands on the
        // first curve group.
        std::int16_t words[4];
        if (!block.Read(words, sizeof(words), offset))
            return false;
        const VSpeedCategory categories[] = {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_AVERAGE_FREIGHT};
        for (std::size_t i = 0; i < 3; ++i)
            speeds.SetSpeed(categories[i], words[i]);
    }
    else if (version == 5)
    {
        // Six values (24 bytes) are consumed and five used, again to keep the offset in step with
        // the record.
        std::int32_t values[6];
        if (!block.Read(values, sizeof(values), offset))
            return false;
        const VSpeedCategory categories[] = {SPEED_NORIDA, SPEED_TARVEL, SPEED_PASSENGER, SPEED_FREIGHT,
                                             SPEED_AVERAGE_FREIGHT};
        for (std::size_t i = 0; i < 5; ++i)
        {
            // In this version a negative value means that the curve has no speed of the category,
            // so the entry is removed rather than stored.
            if (values[i] < 0)
                speeds.RemoveSpeed(categories[i]);
            else
                speeds.SetSpeed(categories[i], values[i]);
        }
    }
    else if (version == 6)
    {
        VSpeeds::VPackedWords words{};
        if (!block.Read(words.data(), sizeof(words), offset))
            return false;
        speeds.Unpack(words);
    }
    return true;
}

// One curve of a binary block at the offset; false when the data ends inside it.
bool ReadBinaryCurve(VDataBlock& block, std::uint64_t& offset, bool model, std::int32_t version,
                     const VTemplateParameter<double>& coordinates, VCurve& curve)
{
    std::string header(32, '\0');
    if (!block.Read(header.data(), header.size(), offset))
        return false;
    // The group count must be taken now, because the same buffer is overwritten by each group
    // header below.
    const std::int32_t groups = Field<std::int32_t>(header, 8);
    if (model)
    {
        curve.isModel = true;
        if (version >= 3 && !block.ReadValue(curve.status, offset))
            return false;
        if (!ReadSpeeds(block, offset, version, curve.speeds))
            return false;
    }
    // The highest frame a mark may get; 0 when there are no coordinates, so that the subtraction
    // cannot wrap round.
    const std::size_t lastFrame = coordinates.GetCount() == 0 ? 0 : coordinates.GetCount() - 1;
    std::string mark(28, '\0');
    for (std::int32_t g = 0; g < groups; ++g)
    {
        if (!block.Read(header.data(), header.size(), offset))
            return false;
        const std::uint32_t marks = Field<std::uint32_t>(header, 12);
        for (std::uint32_t m = 0; m < marks; ++m)
        {
            if (!block.Read(mark.data(), mark.size(), offset))
                return false;
            // The last field, an 8-byte double at offset 20, ends exactly at the 28 bytes of the
            // record.
            const std::int32_t kind = Field<std::int32_t>(mark, 4);
            const double value = Field<float>(mark, 16);
            const double coordinate = Field<double>(mark, 20);
            const std::size_t found = coordinates.GetCount() == 0 ? 0 : coordinates.FindIndex(coordinate, true);
            // A position past the end is pulled back to the last frame: with 1000 coordinates, a
            // found index of 1000 becomes 999.
            const std::uint64_t frame = std::min(found, lastFrame);
            // A mark of another kind is dropped, but its bytes have been consumed, so the
            // following marks still line up.
            if (kind == 0)
                curve.AddPlanMark(frame, value);
            else if (kind == 1)
                curve.AddLevelMark(frame, value);
        }
    }
    // The fixed 260-byte text closes the curve, so it has to be read for the next curve to start
    // at the right offset.
    if (model && version > 3)
    {
        std::string text(260, '\0');
        if (!block.Read(text.data(), text.size(), offset))
            return false;
        curve.modelText = Cp1251ToWString(text);
    }
    return true;
}

// The status line of a curve left out of the list.
std::wstring SkippedCurveText(std::uint64_t i)
{
    // The position is zero-based and the message counts from one: i = 0 gives "Кривая 1".
    return L"Кривая " + std::to_wstring(i + 1) + L" пропущена: некорректная разметка\n";
}

} // namespace

// SetActiveCurve and ApplyActiveCurve share this test, so the same condition decides whether
// marking may move to another curve and whether it may end.
bool VCurveList::HasValidMarks(const VCurve& curve)
{
    return curve.CheckPlanMarks(true) && curve.CheckLevelMarks(true);
}

void VCurveList::SetActiveCurve(std::int64_t index)
{
    // An active index outside the list counts as no active curve, so it cannot block the choice of
    // a new one. The new index itself is stored without a range check.
    const bool noneActive = activeCurve < 0 || static_cast<std::uint64_t>(activeCurve) >= items.size();
    if (noneActive || HasValidMarks(items[static_cast<std::size_t>(activeCurve)]))
        activeCurve = index;
}

void VCurveList::ApplyActiveCurve()
{
    if (items.empty() || activeCurve < 0 || static_cast<std::uint64_t>(activeCurve) >= items.size() ||
        HasValidMarks(items[static_cast<std::size_t>(activeCurve)]))
        activeCurve = -1;
}

void VCurveList::DeleteActiveCurve()
{
    if (activeCurve < 0)
        return;
    // DeleteCurve ignores an index outside the list, so the assignment after it is what clears
    // such an active index.
    DeleteCurve(activeCurve);
    activeCurve = -1;
}

void VCurveList::DeleteCurve(std::int64_t index)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= items.size())
        return;
    // Later curves move down by one: with curve 5 active, deleting curve 2 makes the active index
    // 4, while deleting curve 7 leaves it at 5.
    items.erase(items.begin() + index);
    // The active curve keeps its place in the marking, or ends with its deletion.
    if (index == activeCurve)
        activeCurve = -1;
    else if (index < activeCurve)
        --activeCurve;
    // The cached positions may now name other curves, so both lookups start afresh.
    lastPlanCurve = -1;
    lastLevelCurve = -1;
}

// A curve with only plan marks and one with only level marks are not comparable, and the result is
// false both ways round.
bool VCurveList::IsBefore(const VCurve& a, const VCurve& b)
{
    if (a.GetPlanMarkCount() != 0 && b.GetPlanMarkCount() != 0)
        return a.GetPlanMark(0).index < b.GetPlanMark(0).index;
    if (a.GetLevelMarkCount() != 0 && b.GetLevelMarkCount() != 0)
        return a.GetLevelMark(0).index < b.GetLevelMark(0).index;
    return false;
}

void VCurveList::SortCurves()
{
    // Indices are sorted first and the curves moved once afterwards. For first plan marks at
    // frames 300, 100 and 200 the order grows as 0, then 1 0, then 1 2 0.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        std::size_t place = order.size();
        // Stepping back only while the new curve is strictly before its neighbour keeps equal or
        // incomparable curves in their former order.
        while (place > 0 && IsBefore(items[i], items[order[place - 1]]))
            --place;
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), i);
    }
    std::vector<VCurve> sorted;
    sorted.reserve(items.size());
    std::int64_t active = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        // The old active index is compared with the old position of each curve. In the example
        // above, active curve 0 ends at position 2; an index outside the list becomes -1.
        if (static_cast<std::int64_t>(order[i]) == activeCurve)
            active = static_cast<std::int64_t>(i);
        sorted.push_back(std::move(items[order[i]]));
    }
    items = std::move(sorted);
    activeCurve = active;
    lastPlanCurve = -1;
    lastLevelCurve = -1;
}

// The backup is not touched, so RestoreBackup can still bring the curves back after this.
void VCurveList::ClearCurves()
{
    items.clear();
    activeCurve = -1;
    lastPlanCurve = -1;
    lastLevelCurve = -1;
}

std::int64_t VCurveList::FindByPlanMarks(std::uint64_t frame)
{
    return FindCurve(items, lastPlanCurve, [frame](const VCurve& curve) { return curve.ComparePlanRange(frame); });
}

std::int64_t VCurveList::FindByLevelMarks(std::uint64_t frame)
{
    return FindCurve(items, lastLevelCurve, [frame](const VCurve& curve) { return curve.CompareLevelRange(frame); });
}

std::vector<std::int64_t> VCurveList::FindEachByPlanMarks(std::uint64_t frames)
{
    return FindEach(frames, lastPlanCurve, &VCurve::GetPlanMarkCount, &VCurve::GetPlanMark,
                    &VCurve::ComparePlanRange);
}

std::vector<std::int64_t> VCurveList::FindEachByLevelMarks(std::uint64_t frames)
{
    return FindEach(frames, lastLevelCurve, &VCurve::GetLevelMarkCount, &VCurve::GetLevelMark,
                    &VCurve::CompareLevelRange);
}

// Sorts span starts and ends, then walks the frames once while keeping the set of curves open at
// each. The cached curve is asked first, as in FindCurve, because overlapping spans would
// otherwise give different answers. With spans 10 to 20 and 15 to 30 and no cache, frames 10 to 20
// give curve 0 and frames 21 to 30 give curve 1; had curve 1 been cached beforehand, it would
// answer from frame 15.
template <class Count, class Mark, class Compare>
std::vector<std::int64_t> VCurveList::FindEach(std::uint64_t frames, std::int64_t& last, Count count, Mark mark,
                                               Compare compare)
{
    // Each curve holds the frames of its span (all without marks of the kind); the first of the
    // curves holding a frame is the smallest index among those open at it.
    std::vector<std::pair<std::uint64_t, std::size_t>> starts;
    std::vector<std::pair<std::uint64_t, std::size_t>> ends;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const VCurve& curve = items[i];
        const std::size_t n = (curve.*count)();
        // A curve without marks opens at frame 0 and gets no end below, so it stays open for the
        // whole sweep.
        starts.emplace_back(n == 0 ? 0 : (curve.*mark)(0).index, i);
        if (n != 0)
            ends.emplace_back((curve.*mark)(n - 1).index, i);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    std::vector<std::int64_t> found(static_cast<std::size_t>(frames), -1);
    std::set<std::size_t> open;
    std::size_t nextStart = 0;
    std::size_t nextEnd = 0;
    for (std::uint64_t frame = 0; frame < frames; ++frame)
    {
        // Starts are inclusive and ends are closed only once passed: a curve ending at frame 20
        // leaves the set at frame 21.
        for (; nextStart < starts.size() && starts[nextStart].first <= frame; ++nextStart)
            open.insert(starts[nextStart].second);
        for (; nextEnd < ends.size() && ends[nextEnd].first < frame; ++nextEnd)
            open.erase(ends[nextEnd].second);
        const bool cached = last >= 0 && static_cast<std::size_t>(last) < items.size() &&
                            (items[static_cast<std::size_t>(last)].*compare)(frame) == 0;
        // The set is ordered, so its first element is the lowest list index, the one a walk from
        // the front would meet first.
        if (!cached && !open.empty())
            last = static_cast<std::int64_t>(*open.begin());
        if (cached || !open.empty())
            found[static_cast<std::size_t>(frame)] = last;
    }
    return found;
}

// The lookup may move the level cache, which is why this method and its neighbours are not const.
double VCurveList::GetModelLevelAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates)
{
    const std::int64_t found = FindByLevelMarks(frame);
    return found < 0 ? 0 : items[static_cast<std::size_t>(found)].GetModelLevelAt(frame, coordinates);
}

// The value returned is the curvature, taken from the curve found by plan marks and not by level
// marks.
double VCurveList::GetModelPlanAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates)
{
    const std::int64_t found = FindByPlanMarks(frame);
    return found < 0 ? 0 : items[static_cast<std::size_t>(found)].GetModelCurvatureAt(frame, coordinates);
}

double VCurveList::GetModelRadiusAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates)
{
    const std::int64_t found = FindByPlanMarks(frame);
    return found < 0 ? 0 : items[static_cast<std::size_t>(found)].GetModelRadiusAt(frame, coordinates);
}

int VCurveList::GetOrientationAt(std::uint64_t frame)
{
    const std::int64_t found = FindByPlanMarks(frame);
    return found < 0 ? 0 : items[static_cast<std::size_t>(found)].GetOrientation();
}

// Being const, it does not use or change the lookup caches. The active curve is tested first, so
// its own span stays free for new marks even where another curve overlaps it.
bool VCurveList::IsInCurve(std::uint64_t frame) const
{
    if (activeCurve >= 0 && static_cast<std::uint64_t>(activeCurve) < items.size() &&
        items[static_cast<std::size_t>(activeCurve)].ComparePlanRange(frame) == 0)
        return false;
    // Bisection is valid only if all curves ending before the frame stand ahead of the rest, so
    // the list must be in plan span order, as SortCurves leaves it for curves with plan marks.
    const auto first = std::partition_point(items.begin(), items.end(),
                                            [frame](const VCurve& curve) { return curve.ComparePlanRange(frame) > 0; });
    return first != items.end() && first->ComparePlanRange(frame) == 0;
}

bool VCurveList::CopyFrom(const VCurveList& other, const VTemplateParameter<double>& ownCoordinates,
                          const VTemplateParameter<double>& otherCoordinates)
{
    Unload();
    ClearCurves();
    // With either coordinate list empty no frame can be translated, and every mark offered to the
    // callback is refused.
    const bool translatable = ownCoordinates.GetCount() != 0 && otherCoordinates.GetCount() != 0;
    const auto translate = [&](std::uint64_t& frame) {
        std::size_t index = static_cast<std::size_t>(frame);
        if (!translatable || !ownCoordinates.TranslateIndex(index, otherCoordinates))
            return false;
        frame = index;
        return true;
    };
    for (const VCurve& curve : other.items)
    {
        VCurve copy;
        // A curve that does not translate is left out without a message in the status.
        if (curve.TranslateMarks(copy, translate))
            items.push_back(std::move(copy));
    }
    SetLoaded(ownCoordinates.GetCount());
    return true;
}

bool VCurveList::Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates)
{
    if (loaded)
        return true;
    // This check comes before the list is emptied, so a refusal here leaves the present curves in
    // place.
    if (!CanReadAgainstCoordinates(coordinates, file, status))
        return false;
    Unload();
    ClearCurves();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const bool read = ReadBlock(block, blockType, coordinates);
    // The block is released whether or not it was read successfully.
    ReleaseParameterBlock(block, file, blockType);
    return read;
}

bool VCurveList::ReadBlock(VDataBlock& block, std::int32_t blockType, const VTemplateParameter<double>& coordinates)
{
    ClearCurves();
    // The extra value tells the two block forms apart; a key/value block leaves through FromStore
    // and never reaches the binary reader.
    if (block.HasExtraValue())
    {
        VMultiData store;
        if (!store.Deserialize(block))
        {
            Unload();
            status = statustext::BAD_RECORD;
            return false;
        }
        return FromStore(store, coordinates.GetCount());
    }
    std::wstring problems;
    if (block.GetDataSize() == 0)
        problems = statustext::UNEXPECTED_END;
    const bool model = blockType == MODEL_CURVES_BLOCK;
    // In the binary form the block's parameter code serves as the layout version that
    // ReadBinaryCurve and ReadSpeeds branch on.
    const std::int32_t version = block.GetParameterCode();
    std::uint64_t offset = 0;
    bool cut = false;
    for (std::uint64_t i = 0; block.GetDataSize() != 0 && i < block.GetRecordCount(); ++i)
    {
        VCurve curve;
        // A curve cut short is discarded with the marks it already had, and reading stops because
        // the start of the next curve is unknown.
        if (!ReadBinaryCurve(block, offset, model, version, coordinates, curve))
        {
            problems += statustext::UNEXPECTED_END;
            cut = true;
            break;
        }
        if (curve.CheckMarks(true))
            items.push_back(std::move(curve));
        else
            problems += SkippedCurveText(i);
    }
    // Bytes past the counted curves are curves the count leaves out: the list says so.
    if (!cut && block.GetDataSize() != 0 && offset != block.GetDataSize())
        problems += statustext::BAD_RECORD;
    SetLoaded(coordinates.GetCount());
    status = problems;
    return true;
}

bool VCurveList::FromStore(const VMultiData& store, std::uint64_t frames)
{
    ClearCurves();
    const std::int64_t count = store.GetRecCount();
    // A count that is negative or above the store's own count is rejected before the loop, so a
    // corrupt number cannot drive it.
    if (count < 0 || static_cast<std::uint64_t>(count) > store.GetCount())
    {
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    std::wstring problems;
    for (std::int64_t i = 0; i < count; ++i)
    {
        VCurve curve;
        // The frame check belongs here because stored marks are frame indices already, whereas the
        // binary reader derives them from coordinates and clamps them.
        if (curve.Load(store, static_cast<std::uint64_t>(i), std::wstring()) && curve.HasMarksWithin(frames))
            items.push_back(std::move(curve));
        else
            problems += SkippedCurveText(static_cast<std::uint64_t>(i));
    }
    SetLoaded(frames);
    status = problems;
    return true;
}

bool VCurveList::WriteBlock(VBaseDataFile& file, std::int32_t blockType)
{
    if (blockType != CURVE_MARKS_BLOCK && blockType != MODEL_CURVES_BLOCK)
        return false;
    if (!loaded)
    {
        status = parameterNotLoadedStatus;
        return false;
    }
    // The operator's curve is written whatever its marks: the key/value form holds any marks.
    const bool incomplete = activeCurve >= 0 && static_cast<std::uint64_t>(activeCurve) < items.size() &&
                            !items[static_cast<std::size_t>(activeCurve)].CheckMarks(true);
    // With incomplete marks this step is skipped, so the curve stays active and its marking can go
    // on after saving.
    if (!incomplete)
        ApplyActiveCurve();
    if (items.empty())
        return Written(DeleteParameterBlock(file, blockType));
    VMultiData store;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].Save(store, i, std::wstring());
    store.SetRecCount(static_cast<std::int64_t>(items.size()));
    // Only a successful write with an incomplete active curve goes on to the warning; otherwise
    // the result is whether the status is empty.
    if (!Written(store.Save(file, blockType)) || !incomplete)
        return status.empty();
    status = (boost::wformat(L"Разметка кривой %1% не завершена: кривая сохранена с неполной разметкой") %
              (activeCurve + 1)).str();
    VLogStream(LOG_LEVEL_WARN) << status;
    // Success is returned with a status that is not empty, so callers must judge by the result and
    // not by the text.
    return true;
}
