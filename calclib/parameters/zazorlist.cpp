#include "calclib/parameters/zazorlist.h"

#include "baselib/core/exception.h"
#include "baselib/helpers/gapinterpolation.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parameter.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

void VZazorList::InterpolateParameter(VParameter& parameter) const
{
    std::vector<std::uint64_t> frames;
    frames.reserve(items.size());
    for (const VZazor& gap : items)
        frames.push_back(gap.frameIndex);

    // A set of flags shorter than the parameter knows nothing of the frames past its end.
    VParameterCorrupt& corrupt = *parameter.GetCorrupt();
    InterpolateBetweenGaps(
        std::move(frames), parameter.GetCount(),
        [&](std::uint64_t frame) -> float& { return parameter.GetItem(frame); },
        [&](std::uint64_t frame) { return frame < corrupt.GetCount() && corrupt.Get(frame); },
        [&](std::uint64_t frame) {
            if (frame < corrupt.GetCount())
                corrupt.Set(frame, false);
        });
}

namespace {

// The least value a gap may have: -1 stands for no measurement.
constexpr double NO_GAP = -1;

} // namespace

float CheckZazorValue(float value)
{
    if (std::isnan(value))
        return static_cast<float>(NO_GAP);
    if (value < NO_GAP)
        throw RUNTIME_ERROR("Некорректная величина зазора.");
    return value;
}

VZazor::VZazor(std::uint64_t frameIndex, float value, bool corrupt)
    : frameIndex(frameIndex), value(CheckZazorValue(value)), corrupt(corrupt)
{
}

VZazor::VZazor(const VMultiData& store, std::uint64_t item)
    : VZazor(static_cast<std::uint64_t>(store.GetInt(MakeMultiDataKey(std::wstring(), item, L"index"), 0)),
             static_cast<float>(store.GetDouble(MakeMultiDataKey(std::wstring(), item, L"value"), 0)),
             store.GetInt(MakeMultiDataKey(std::wstring(), item, L"corrupt"), 0) != 0)
{
}

bool VZazorList::ReadBlockOwnFlags(VBaseDataFile& file, std::int32_t blockType)
{
    return ReadBlock(file, blockType, VParameterCorrupt());
}

bool VZazorList::ReadBlock(VBaseDataFile& file, std::int32_t blockType, const VParameterCorrupt& flags)
{
    if (loaded)
        return true;
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const bool keyValue = block.HasExtraValue();
    ReleaseParameterBlock(block, file, blockType);
    if (keyValue)
    {
        VMultiData store;
        if (store.Load(file, blockType) && LoadKeyValue(store))
            return true;
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    VTemplateParameter<float> channel;
    if (!channel.Load(file, blockType))
    {
        status = channel.GetStatus();
        return false;
    }
    std::vector<float> values(channel.GetCount());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = channel.GetItem(i);
    FromChannel(values, &flags);
    return true;
}

void VZazorList::FromChannel(const std::vector<float>& values, const VParameterCorrupt* flags)
{
    items.clear();
    float previous = static_cast<float>(NO_GAP);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const float value = values[i];
        // A value that is not a number differs from every other.
        if (value >= 0 && !(value == previous))
            items.push_back(VZazor{i, value, flags != nullptr && i < flags->GetCount() && flags->Get(i)});
        previous = value;
    }
    SetLoaded(values.size());
}

bool VZazorList::LoadKeyValue(const VMultiData& store)
{
    const std::int64_t count = store.GetRecCount();
    const std::int64_t frames = store.GetInt(L"kadrCount", 0);
    // Every record stores its frame, so a count beyond the entries cannot be the store's own.
    if (count < 0 || frames < 0 || static_cast<std::uint64_t>(count) > store.GetCount())
        return false;
    std::vector<VZazor> read;
    std::wstring key;
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(count); ++i)
    {
        // A record without its frame or off the trip's frames is lost alone.
        MakeMultiDataKey(key, std::wstring(), i, L"index");
        if (!store.Has(key))
        {
            VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"Запись зазора %1% пропущена: кадр не указан.") % i).str();
            continue;
        }
        try
        {
            const VZazor gap(store, i);
            if (gap.frameIndex >= static_cast<std::uint64_t>(frames))
            {
                VLogStream(LOG_LEVEL_ERROR)
                    << (ClassicFormat(L"Запись зазора %1% пропущена: кадр %2% вне поездки из %3%.") % i %
                        store.GetInt(key, 0) % CountText(static_cast<std::int64_t>(frames), {L"кадра", L"кадров", L"кадров"}))
                           .str();
                continue;
            }
            read.push_back(gap);
        }
        catch (const std::runtime_error& error)
        {
            VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(error.what());
        }
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const VZazor& a, const VZazor& b) { return a.frameIndex < b.frameIndex; });
    items = std::move(read);
    if (items.empty())
        frameCount = static_cast<std::uint64_t>(frames);
    else
        SetLoaded(static_cast<std::uint64_t>(frames));
    return true;
}

void VZazorList::SaveKeyValue(VMultiData& store) const
{
    store.SetInt(L"kadrCount", static_cast<std::int64_t>(frameCount));
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        store.SetInt(MakeMultiDataKey(std::wstring(), i, L"index"), static_cast<std::int64_t>(items[i].frameIndex));
        store.SetDouble(MakeMultiDataKey(std::wstring(), i, L"value"), items[i].value);
        store.SetInt(MakeMultiDataKey(std::wstring(), i, L"corrupt"), items[i].corrupt ? 1 : 0);
    }
    store.SetRecCount(static_cast<std::int64_t>(items.size()));
}

bool VZazorList::SaveBlock(VBaseDataFile& file, std::int32_t blockType)
{
    if (!loaded)
    {
        status = parameterNotLoadedStatus;
        return false;
    }
    VMultiData store;
    SaveKeyValue(store);
    return Written(store.Save(file, blockType));
}

bool VZazorList::Translate(const VZazorList& other, const VTemplateParameter<double>& otherCoordinates,
                           const VTemplateParameter<double>& ownCoordinates)
{
    return CopyFrom(other, ownCoordinates, otherCoordinates);
}

bool VZazorList::IsCorrupt(std::size_t i) const
{
    return i < items.size() && items[i].corrupt;
}

void VZazorList::SetCorrupt(std::size_t i, bool corrupt)
{
    if (i < items.size())
        items[i].corrupt = corrupt;
}

void VZazorList::Shift(std::int64_t n, std::uint64_t frames)
{
    const std::uint64_t step = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // A joint shifted onto frame 0 is still a joint of the trip.
    std::erase_if(items, [&](VZazor& gap) {
        if (n < 0 ? gap.frameIndex < step : gap.frameIndex > std::numeric_limits<std::uint64_t>::max() - step)
            return true;
        gap.frameIndex = n < 0 ? gap.frameIndex - step : gap.frameIndex + step;
        return gap.frameIndex >= frames;
    });
}

std::pair<std::size_t, std::size_t> VZazorList::FindRange(std::uint64_t a, std::uint64_t b) const
{
    const auto first = std::partition_point(items.begin(), items.end(),
                                            [a](const VZazor& gap) { return gap.frameIndex < a; });
    const auto last =
        std::partition_point(first, items.end(), [b](const VZazor& gap) { return gap.frameIndex <= b; });
    return {static_cast<std::size_t>(first - items.begin()), static_cast<std::size_t>(last - items.begin())};
}

std::int64_t VZazorList::FindFrame(std::uint64_t frame) const
{
    const std::size_t first = FindRange(frame, frame).first;
    if (first < items.size() && items[first].frameIndex == frame)
        return static_cast<std::int64_t>(first);
    return -1;
}

bool VZazorList::HasCorruptIn(std::uint64_t a, std::uint64_t b) const
{
    const auto [first, last] = FindRange(a, b);
    return std::any_of(items.begin() + first, items.begin() + last, [](const VZazor& gap) { return gap.corrupt; });
}

bool VZazorList::HasValidIn(std::uint64_t a, std::uint64_t b) const
{
    const auto [first, last] = FindRange(a, b);
    return std::any_of(items.begin() + first, items.begin() + last, [](const VZazor& gap) { return !gap.corrupt; });
}
