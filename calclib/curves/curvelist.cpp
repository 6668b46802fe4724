#include "calclib/curves/curvelist.h"

#include "t6flib/multidata/multidata.h"

#include <algorithm>

namespace {

// The curve that holds the frame by one kind of marks: the cached one when it does, else the
// first in list order, which is cached.
template <class Compare>
std::int64_t FindCurve(const std::vector<VCurve>& curves, std::int64_t& cache, Compare compare)
{
    const auto holds = [&](std::int64_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < curves.size() && compare(curves[static_cast<std::size_t>(i)]) == 0;
    };
    if (holds(cache))
        return cache;
    for (std::size_t i = 0; i < curves.size(); ++i)
    {
        if (holds(static_cast<std::int64_t>(i)))
            return cache = static_cast<std::int64_t>(i);
    }
    return -1;
}

} // namespace

void VCurveList::SetActiveCurve(std::int64_t index)
{
    const bool noneActive = activeCurve < 0 || static_cast<std::uint64_t>(activeCurve) >= items.size();
    if (noneActive || items[static_cast<std::size_t>(activeCurve)].HasWholeMarks())
        activeCurve = index;
}

void VCurveList::ApplyActiveCurve()
{
    if (items.empty() || activeCurve < 0 || static_cast<std::uint64_t>(activeCurve) >= items.size() ||
        items[static_cast<std::size_t>(activeCurve)].HasWholeMarks())
        activeCurve = -1;
}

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

bool VCurveList::IsInCurve(std::uint64_t frame) const
{
    if (activeCurve >= 0 && static_cast<std::uint64_t>(activeCurve) < items.size() &&
        items[static_cast<std::size_t>(activeCurve)].ComparePlanRange(frame) == 0)
        return false;
    const auto first = std::partition_point(items.begin(), items.end(),
                                            [frame](const VCurve& curve) { return curve.ComparePlanRange(frame) > 0; });
    return first != items.end() && first->ComparePlanRange(frame) == 0;
}

bool VCurveList::CopyFrom(const VCurveList& other, const VTemplateParameter<double>& ownCoordinates,
                          const VTemplateParameter<double>& otherCoordinates)
{
    Unload();
    ClearCurves();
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
        if (curve.TranslateMarks(copy, translate))
            items.push_back(std::move(copy));
    }
    SetLoaded(ownCoordinates.GetCount());
    return true;
}

bool VCurveList::Load(VBaseDataFile& file, std::int32_t blockType, const VParameterProto<double>& coordinates)
{
    if (loaded)
        return true;
    if (!CanReadAgainstCoordinates(coordinates, file, status))
        return false;
    Unload();
    ClearCurves();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    VMultiData store;
    const bool keyValue = block.HasExtraValue();
    const bool read = keyValue && store.Deserialize(block);
    ReleaseParameterBlock(block, file, blockType);
    if (!keyValue)
    {
        status = statustext::BAD_VERSION_OR_RECORD_SIZE;
        return false;
    }
    if (!read)
    {
        status = statustext::BAD_RECORD;
        return false;
    }
    return FromStore(store);
}

bool VCurveList::FromStore(const VMultiData& store)
{
    ClearCurves();
    const std::int64_t count = store.GetRecCount();
    bool ok = count >= 0 && static_cast<std::uint64_t>(count) <= store.GetCount();
    for (std::int64_t i = 0; ok && i < count; ++i)
    {
        VCurve curve;
        ok = curve.Load(store, static_cast<std::uint64_t>(i), std::wstring());
        if (ok)
            items.push_back(std::move(curve));
    }
    if (!ok)
    {
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    SetLoaded(frameCount);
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
    if (activeCurve >= 0 && static_cast<std::uint64_t>(activeCurve) < items.size())
    {
        if (!items[static_cast<std::size_t>(activeCurve)].HasWholeMarks())
            items.erase(items.begin() + activeCurve);
        activeCurve = -1;
    }
    if (items.empty())
        return Written(DeleteParameterBlock(file, blockType));
    VMultiData store;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].Save(store, i, std::wstring());
    store.SetRecCount(static_cast<std::int64_t>(items.size()));
    return Written(store.Save(file, blockType));
}
