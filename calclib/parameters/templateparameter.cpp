/*
 * Holds a typed array of parameter values together with its version, load status and corrupt-frame
 * flags. Filling starts with Unload, puts the values in place, settles the flags and ends with
 * SetLoaded, so a fill that fails part way leaves the parameter marked as not loaded. Float
 * parameters can also share a flag set with others or be converted from 16-bit blocks. Double
 * parameters add an interpolating index search, on which the neighbour, window and translation
 * lookups rest, and corrections that change the values in place. Unsigned int parameters have a
 * binary search of their own.
 */
#include "calclib/parameters/templateparameter.h"

#include "baselib/math/lineequation.h"
#include "baselib/math/numeric.h"
#include "baselib/math/piecewise.h"
#include "calclib/parameters/elementtype.h"
#include "calclib/parameters/listblock.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

template <class T>
void VTemplateParameter<T>::Unload()
{
    // Only the values, version and status go; the flag set stays as it is, so whoever fills the
    // parameter next must resize or replace it.
    values.clear();
    recordVersion = 0;
    this->status = parameterNotLoadedStatus;
    this->loaded = false;
    ValuesReplaced();
}

// Called once values and flags are settled. Until then the status and loaded flag left by Unload
// still stand.
template <class T>
void VTemplateParameter<T>::SetLoaded()
{
    this->status.clear();
    this->loaded = true;
}

// Unloads first, so a failed read leaves no old values behind, only the reason in the status.
// Success fills the values but does not mark the parameter loaded: the caller still has to settle
// the flags and call SetLoaded.
template <class T>
bool VTemplateParameter<T>::ReadValues(VBaseDataFile& file, std::int32_t blockType, bool acceptEmpty)
{
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, this->status))
        return false;
    const std::uint64_t count = block.GetRecordCount();
    // Must come before the copy below, which takes its length from the block's data size but its
    // room from the record count: 10 floats reserve 40 bytes.
    if (!HoldsRecords(block, sizeof(T)) || (count == 0 && !acceptEmpty))
    {
        // The rejected block's mapping is not kept.
        block.Clear();
        VDataBlock::Release(file, blockType);
        this->status = statustext::BAD_RECORD;
        return false;
    }
    try
    {
        values.resize(static_cast<std::size_t>(count));
    }
    catch (const std::bad_alloc&)
    {
        // The vector is still empty here, as Unload cleared it and a failed resize changes
        // nothing.
        this->status = statustext::ALLOCATION_FAILED;
        return false;
    }
    // With no records either pointer may be null, which memcpy does not allow even for a length of
    // zero.
    if (count != 0)
        std::memcpy(values.data(), block.GetData(), static_cast<std::size_t>(block.GetDataSize()));
    return true;
}

template <class T>
bool VTemplateParameter<T>::Load(VBaseDataFile& file, std::int32_t blockType)
{
    // A loaded parameter ignores the file and block type given; reading again needs an Unload
    // first.
    if (this->loaded)
        return true;
    if (!ReadValues(file, blockType, false))
        return false;
    corrupt->Resize(values.size());
    SetLoaded();
    return true;
}

template <class T>
bool VTemplateParameter<T>::Save(VBaseDataFile& file, std::int32_t blockType) const
{
    const bool packed = DebugOptionValue<debugtags::ZIPPED_PARAMETER>();
    const std::uint64_t bytes = values.size() * sizeof(T);
    VDataBlock block;
    if (!block.Create(blockType, ElementTypeOf<T>(), bytes, values.size(), sizeof(T), recordVersion, false, packed))
        return false;
    // The block has to be created first, since the values are copied straight into its buffer:
    // 1000 doubles take 8000 bytes.
    std::memcpy(block.GetData(), values.data(), static_cast<std::size_t>(bytes));
    return block.Save(file);
}

// The version is set after Unload, which would reset it to 0. A failed allocation leaves as
// std::bad_alloc, with the parameter unloaded; LoadOrConvert relies on catching it.
template <class T>
bool VTemplateParameter<T>::Create(std::size_t count, std::int32_t version, T fill)
{
    Unload();
    values.assign(count, fill);
    recordVersion = version;
    corrupt->Resize(count);
    SetLoaded();
    return true;
}

// Takes over the source's buffer instead of copying it. The flag length is read from the values
// after the move, when the source no longer tells it.
template <class T>
bool VTemplateParameter<T>::Create(std::vector<T>&& source, std::int32_t version)
{
    Unload();
    values = std::move(source);
    recordVersion = version;
    corrupt->Resize(values.size());
    SetLoaded();
    return true;
}

// Gives write access to the present values without clearing or resizing them, and marks them
// loaded before the caller has written any. The span holds only until the vector is reallocated.
template <class T>
std::span<T> VTemplateParameter<T>::Rewrite(std::int32_t version)
{
    recordVersion = version;
    corrupt->Resize(values.size());
    SetLoaded();
    ValuesReplaced();
    return values;
}

// A class instantiation takes only the members defined before it. The members of one element type
// come after it and are instantiated for their type alone at the end: clang 14 would otherwise
// instantiate them for every type, whatever their constraints.
template class VTemplateParameter<unsigned short>;
// Another translation unit can link only against the element types instantiated here, as the
// member definitions are not in the header.
template class VTemplateParameter<unsigned int>;
template class VTemplateParameter<float>;
template class VTemplateParameter<double>;

// Unlike the overload without flags, this one accepts a block with no records and leaves the
// length of the flag set alone. The set is shared, not copied, and is taken over only after a
// successful read; an already loaded parameter keeps its present one.
template <class T>
bool VTemplateParameter<T>::Load(VBaseDataFile& file, std::int32_t blockType,
                                 const std::shared_ptr<VParameterCorrupt>& flags)
    requires std::same_as<T, float>
{
    if (this->loaded)
        return true;
    if (!ReadValues(file, blockType, true))
        return false;
    corrupt = flags;
    SetLoaded();
    return true;
}

template <class T>
bool VTemplateParameter<T>::Create(std::size_t count, std::int32_t version, T fill,
                                   const std::shared_ptr<VParameterCorrupt>& flags)
    requires std::same_as<T, float>
{
    // Assigned before the call, because the other Create resizes whatever set is current; the
    // other way round it would resize the old set.
    corrupt = flags;
    return Create(count, version, fill);
}

// Tries the block as floats first and, when that fails for whatever reason, opens it again as
// 16-bit integers and widens them. The status of the first attempt is overwritten by the outcome
// of the second.
template <class T>
bool VTemplateParameter<T>::LoadOrConvert(VBaseDataFile& file, std::int32_t blockType)
    requires std::same_as<T, float>
{
    if (Load(file, blockType))
        return true;
    VDataBlock block;
    std::wstring failure;
    if (!LoadParameterBlock(block, file, blockType, failure))
    {
        // A block refused as damaged is named so; a missing or unmappable one is unavailable.
        this->status = failure == statustext::BAD_BLOCK ? statustext::BAD_BLOCK : statustext::BLOCK_UNAVAILABLE;
        return false;
    }
    if (!BlockFitsType<std::int16_t>(block) || !HoldsRecords(block, sizeof(std::int16_t)))
    {
        this->status = statustext::BAD_BLOCK;
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(block.GetRecordCount());
    try
    {
        Create(count, 1, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // Unload writes its own status, so the allocation failure has to be set after it.
        Unload();
        this->status = statustext::ALLOCATION_FAILED;
        return false;
    }
    const std::uint8_t* data = block.GetData();
    for (std::size_t i = 0; i < count; ++i)
    {
        std::int16_t value = 0;
        // Copied bytewise because the block data need not be aligned for 16-bit access; value 3
        // starts at byte 6. Every 16-bit integer is exact as a float.
        std::memcpy(&value, data + i * sizeof(value), sizeof(value));
        values[i] = static_cast<float>(value);
    }
    return true;
}

namespace {

// The interpolation search over values that rise, or fall when falling is set: an exact hit gives
// its index, otherwise the last probe, next to x.
template <bool falling>
std::size_t SearchIndex(const std::vector<double>& values, double x, bool clamp)
{
    // a strictly before b, and a not after b, in the order of the values; false for a NaN.
    const auto before = [](double a, double b) { return falling ? a > b : a < b; };
    const auto notAfter = [](double a, double b) { return falling ? a >= b : a <= b; };
    const std::size_t n = values.size();
    if (clamp)
    {
        // Without clamping, an x outside the values never enters the loop and gives
        // parameterNoIndex. A NaN x does so even with clamping, as both comparisons are false.
        if (notAfter(x, values[0]))
            return 0;
        if (notAfter(values[n - 1], x))
            return n - 1;
    }
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    std::size_t result = parameterNoIndex;
    // Inside the loop x lies strictly between values[lo] and values[hi], so every probe lies in
    // [lo, hi] and the range shrinks, whatever the order of the values between; a probe at a NaN
    // value ends the search.
    while (notAfter(values[lo], x) && notAfter(x, values[hi]))
    {
        // Testing both ends for a hit also keeps the division below from a zero divisor: past here
        // x lies strictly between two differing values.
        if (values[lo] == x)
            return lo;
        if (values[hi] == x)
            return hi;
        const double span = static_cast<double>(hi - lo);
        // Guesses the place of x by its share of the value range. For 0, 10, 30, 40, 100 and x =
        // 25 the probe is 4 * 25 / 100 = 1; 10 is below x, so lo becomes 2, where 30 is already
        // beyond x, and the result is 1. In falling values both differences are negative and the
        // share stays positive.
        const double position = Round(static_cast<double>(lo) + span * (x - values[lo]) / (values[hi] - values[lo]));
        // Infinite values can make the position NaN: the probe then takes the lower end.
        const std::size_t p = position >= static_cast<double>(hi) ? hi
                              : position > static_cast<double>(lo) ? static_cast<std::size_t>(position)
                                                                   : lo;
        result = p;
        if (before(values[p], x))
            lo = p + 1;
        else if (before(x, values[p]))
            hi = p - 1;
        else
            return p;
    }
    return result;
}

} // namespace

template <class T>
std::size_t VTemplateParameter<T>::FindIndex(double x, bool clamp) const
    requires std::same_as<T, double>
{
    const std::size_t n = values.size();
    if (n == 0)
        return parameterNoIndex;
    // A ride against the kilometres stores falling coordinates: searched in their own order.
    if (IsFalling())
        return SearchIndex<true>(values, x, clamp);
    return SearchIndex<false>(values, x, clamp);
}

// FindIndex may stop on either side of x, so the hit is kept only if it lies strictly before x in
// storage order; otherwise the index steps back by one. In 0, 10, 30, 40, 100 both x = 25 and x =
// 30 give index 1.
template <class T>
std::size_t VTemplateParameter<T>::FindIndexBefore(double x, bool clamp) const
    requires std::same_as<T, double>
{
    const std::size_t i = FindIndex(x, clamp);
    if (i >= values.size())
        return parameterNoIndex;
    if (IsFalling() ? values[i] > x : values[i] < x)
        return i;
    if (i > 0)
        return i - 1;
    // Nothing precedes the first value, so clamping settles for index 0 although that value is not
    // before x.
    return clamp ? 0 : parameterNoIndex;
}

// Mirrors FindIndexBefore: in 0, 10, 30, 40, 100, x = 25 gives index 2 and x = 30 gives index 3.
template <class T>
std::size_t VTemplateParameter<T>::FindIndexAfter(double x, bool clamp) const
    requires std::same_as<T, double>
{
    const std::size_t i = FindIndex(x, clamp);
    if (i >= values.size())
        return parameterNoIndex;
    if (IsFalling() ? values[i] < x : values[i] > x)
        return i;
    if (i + 1 < values.size())
        return i + 1;
    return clamp ? values.size() - 1 : parameterNoIndex;
}

// The two ends are searched separately, so without clamping one alone may be parameterNoIndex.
// Falling values put the larger index first: in 100, 40, 30, 10, 0, x = 35 with length 10 gives
// (2, 1).
template <class T>
std::pair<std::size_t, std::size_t> VTemplateParameter<T>::FindIndexWindow(double x, double length, bool clamp) const
    requires std::same_as<T, double>
{
    return {FindIndex(x - length / 2, clamp), FindIndex(x + length / 2, clamp)};
}

// The index comes in as a position in the other parameter and goes out as the position here at or
// next to the same value. It is left untouched when the result is false.
template <class T>
bool VTemplateParameter<T>::TranslateIndex(std::size_t& index, const VTemplateParameter& other) const
    requires std::same_as<T, double>
{
    if (index >= other.GetCount())
        return false;
    const double y = other.values[index];
    if (y < values.at(0) || y > values.at(values.size() - 1))
        return false;
    index = FindIndex(y, true);
    return true;
}

template <class T>
double VTemplateParameter<T>::GetLastValue() const
    requires std::same_as<T, double>
{
    // On an empty parameter the subtraction wraps round and at() throws std::out_of_range.
    return values.at(values.size() - 1);
}

// Spreads the whole range over one step fewer than there are values: 0, 10, 30, 40, 100 give 100 /
// 4 = 25. It needs at least two values, and is negative when they fall.
template <class T>
double VTemplateParameter<T>::GetAverageStep() const
    requires std::same_as<T, double>
{
    return (GetLastValue() - values.at(0)) / static_cast<double>(values.size() - 1);
}

template <class T>
std::size_t VTemplateParameter<T>::AddOffset(double delta)
    requires std::same_as<T, double>
{
    for (double& value : values)
        value += delta;
    return values.size();
}

template <class T>
void VTemplateParameter<T>::AddDrift(double k)
    requires std::same_as<T, double>
{
    // k is the drift per 1000 frames: with k = 2 the value at index 500 grows by 1, while index 0
    // stays.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) * k / 1000 + values[i];
}

template <class T>
void VTemplateParameter<T>::ShiftAndStretch(double delta, double k)
    requires std::same_as<T, double>
{
    if (values.size() < 2)
        return;
    // Taken before the loop, which changes the values it is derived from. With an average step of
    // 25 and k = 4 each index adds 0.1, so index 4 moves by delta + 0.4.
    const double step = GetAverageStep() * k / 1000;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) * step + delta + values[i];
}

template <class T>
void VTemplateParameter<T>::SubtractLine(const VLineEquation& line)
    requires std::same_as<T, double>
{
    if (values.size() < 2)
        return;
    // The line is evaluated at the value itself, not at its index.
    for (double& value : values)
        value -= line.GetY(value);
}

template <class T>
void VTemplateParameter<T>::SubtractPiecewise(VPiecewiseLinear function)
    requires std::same_as<T, double>
{
    if (values.size() < 2)
        return;
    // Computed aside and taken over only when every value could be corrected.
    std::vector<double> corrected(values);
    for (double& value : corrected)
        value -= function.GetValue(value);
    // Swapping cannot throw, so an exception can only come earlier, while the stored values are
    // still whole.
    values.swap(corrected);
}

// Needs values sorted either way. Between two values it gives the later index: 25 finds index 2 in
// 10, 20, 40 and index 1 in 40, 20, 10. Among equal values it gives the first.
template <class T>
std::size_t VTemplateParameter<T>::FindIndex(T a) const
    requires std::same_as<T, unsigned int>
{
    if (values.empty())
        return parameterNoIndex;
    const T first = values.front();
    const T last = values.back();
    if (a < std::min(first, last) || a > std::max(first, last))
        return parameterNoIndex;
    // The range test above guarantees a hit, so the result is never the end iterator.
    const auto found = first < last ? std::lower_bound(values.begin(), values.end(), a)
                                    : std::lower_bound(values.begin(), values.end(), a, std::greater<T>());
    return static_cast<std::size_t>(found - values.begin());
}

// A member constrained to one element type needs its own line here, or callers in other
// translation units fail to link.
template bool VTemplateParameter<float>::Load(VBaseDataFile&, std::int32_t, const std::shared_ptr<VParameterCorrupt>&);
template bool VTemplateParameter<float>::LoadOrConvert(VBaseDataFile&, std::int32_t);
template bool VTemplateParameter<float>::Create(std::size_t, std::int32_t, float, const std::shared_ptr<VParameterCorrupt>&);
template std::size_t VTemplateParameter<double>::FindIndex(double, bool) const;
template std::size_t VTemplateParameter<double>::FindIndexBefore(double, bool) const;
template std::size_t VTemplateParameter<double>::FindIndexAfter(double, bool) const;
template std::pair<std::size_t, std::size_t> VTemplateParameter<double>::FindIndexWindow(double, double, bool) const;
template bool VTemplateParameter<double>::TranslateIndex(std::size_t&, const VTemplateParameter&) const;
template double VTemplateParameter<double>::GetLastValue() const;
template double VTemplateParameter<double>::GetAverageStep() const;
template std::size_t VTemplateParameter<double>::AddOffset(double);
template void VTemplateParameter<double>::AddDrift(double);
template void VTemplateParameter<double>::ShiftAndStretch(double, double);
template void VTemplateParameter<double>::SubtractLine(const VLineEquation&);
template void VTemplateParameter<double>::SubtractPiecewise(VPiecewiseLinear);
template std::size_t VTemplateParameter<unsigned int>::FindIndex(unsigned int) const;
