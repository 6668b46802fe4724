#pragma once

#include "calclib/parameters/parametercorrupt.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class VBaseDataFile;
class VLineEquation;
class VPiecewiseLinear;

// Status of an array that holds no values yet.
inline constexpr wchar_t parameterNotLoadedStatus[] = L"Загрузка не производилась";

// The frame index that is not there: the result of a search that finds nothing.
inline constexpr std::size_t parameterNoIndex = static_cast<std::size_t>(-1);

// Root of every per-frame array and list parameter: a count of values with indexed access,
// a loaded flag and the outcome of the last load or create as a status text.
template <class T>
class VParameterProto
{
public:
    virtual ~VParameterProto() = default;

    virtual std::size_t GetCount() const = 0;
    virtual const T& GetItem(std::size_t index) const = 0;
    virtual T& GetItem(std::size_t index) = 0;
    // The last value; std::out_of_range when there is none.
    const T& GetLast() const
    {
        if (GetCount() == 0)
            throw std::out_of_range("VParameterProto::GetLast");
        return GetItem(GetCount() - 1);
    }

    bool IsLoaded() const { return loaded; }
    const std::wstring& GetStatus() const { return status; }

protected:
    bool loaded = false;
    std::wstring status = parameterNotLoadedStatus;
};

// A per-frame value array (T is unsigned short, unsigned int, float or double) with the record
// version of its data block and a corrupt-frame set of its own, which may be shared.
//
// Loads read the first trip-file block of a type and report failure by their result and the
// status text; a failed load leaves the array not loaded, empty, with record version 0 and its
// flag set untouched. A loaded array answers further loads with true without reading the file.
// Every count is checked against the bytes the block really holds before anything is copied.
template <class T>
class VTemplateParameter : public VParameterProto<T>
{
public:
    VTemplateParameter() : corrupt(std::make_shared<VParameterCorrupt>()) {}

    std::size_t GetCount() const override { return values.size(); }
    // Both throw std::out_of_range for an index not below the count.
    const T& GetItem(std::size_t index) const override { return values.at(index); }
    T& GetItem(std::size_t index) override { return values.at(index); }
    // All values at once, for passes over every frame that would pay for a checked call each.
    std::span<const T> GetValues() const { return values; }

    // The values of a block of records of sizeof(T) bytes, whatever element type it records;
    // the flag set becomes count cleared flags. A block without records is refused with
    // "Некорректная запись в файле", and so is one whose sizes do not fit T.
    bool Load(VBaseDataFile& file, std::int32_t blockType);
    // Writes the values as the block of the type (replacing the one there), with T's element
    // code and the record version; packed when the debug option ZIPPED_PARAMETER is on. An
    // empty array writes nothing and gives false, as does a failed write.
    bool Save(VBaseDataFile& file, std::int32_t blockType) const;
    // count copies of fill with cleared flags (cleared for every holder of a shared set); loaded.
    bool Create(std::size_t count, std::int32_t version, T fill);
    // The values given, taken over without a copy, with cleared flags; loaded.
    bool Create(std::vector<T>&& source, std::int32_t version);
    // The values as they are, for a pass that overwrites every one of them in place, which saves
    // a pass that creates the array anew the allocation and the filling: the count stays, the
    // flags are cleared, the record version becomes version; loaded. Arrays with caches drop them.
    std::span<T> Rewrite(std::int32_t version);

    // The float load that adopts a flag set shared with other parameters as it is. It also takes
    // a block of no records and no data bytes, as an empty array.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const std::shared_ptr<VParameterCorrupt>& flags)
        requires std::same_as<T, float>;
    // count copies of fill over the flag set given, shared from then on and cleared; loaded.
    bool Create(std::size_t count, std::int32_t version, T fill, const std::shared_ptr<VParameterCorrupt>& flags)
        requires std::same_as<T, float>;
    // The float load that also takes a block of signed 16-bit values, converted exactly; the
    // converted array carries record version 1.
    bool LoadOrConvert(VBaseDataFile& file, std::int32_t blockType)
        requires std::same_as<T, float>;

    // Searches of an ascending coordinate array. The index of x: an exact hit gives its index,
    // otherwise an index next to x by interpolation search. Without clamp an x outside the
    // values gives parameterNoIndex; with it, the first or last index. NaN finds nothing.
    // The three also search the falling coordinates of a ride against the kilometres (the last
    // value below the first) in their own order: there "below" reads "above" and the other way
    // round, so that with clamp an x above the first value gives the first index.
    std::size_t FindIndex(double x, bool clamp) const
        requires std::same_as<T, double>;
    // The last index whose value lies below x; with clamp, 0 for an x not above the first value.
    std::size_t FindIndexBefore(double x, bool clamp) const
        requires std::same_as<T, double>;
    // The first index whose value lies above x; with clamp, the last index for an x not below
    // the last value.
    std::size_t FindIndexAfter(double x, bool clamp) const
        requires std::same_as<T, double>;
    // Whether the last value lies below the first: the coordinates of a ride against the
    // kilometres.
    bool IsFalling() const
        requires std::same_as<T, double>
    {
        return values.size() > 1 && values.back() < values.front();
    }
    // The indices of x - length/2 and x + length/2; an end not found is parameterNoIndex.
    std::pair<std::size_t, std::size_t> FindIndexWindow(double x, double length, bool clamp) const
        requires std::same_as<T, double>;
    // Turns an index of the other array into the index of the same value in this one; false when
    // the index or its value lies outside. Throws std::out_of_range on an empty array.
    bool TranslateIndex(std::size_t& index, const VTemplateParameter& other) const
        requires std::same_as<T, double>;
    // Both throw std::out_of_range on an empty array; one value gives a NaN step.
    double GetLastValue() const
        requires std::same_as<T, double>;
    double GetAverageStep() const
        requires std::same_as<T, double>;

    // Corrections of a coordinate array.
    // Adds delta to every value; returns the count.
    std::size_t AddOffset(double delta)
        requires std::same_as<T, double>;
    // Adds i · k / 1000 to value i.
    void AddDrift(double k)
        requires std::same_as<T, double>;
    // Adds delta plus i · (mean step · k / 1000) to value i; fewer than two values stay.
    void ShiftAndStretch(double delta, double k)
        requires std::same_as<T, double>;
    // Subtracts from every value the line's y at it; fewer than two values stay.
    void SubtractLine(const VLineEquation& line)
        requires std::same_as<T, double>;
    // Subtracts from every value the function's value at it; fewer than two values stay. All or
    // nothing: when the function throws for some value, the error propagates and no value changes.
    void SubtractPiecewise(VPiecewiseLinear function)
        requires std::same_as<T, double>;

    // The index of value a in a monotonic array: its first index, or the next index in the
    // array's direction; parameterNoIndex outside the range of the first and last value.
    std::size_t FindIndex(T a) const
        requires std::same_as<T, unsigned int>;

    // Moves the values n frames towards the end (n > 0) or the start (n < 0), keeping the count;
    // the frames left behind take the old first (last) value. |n| >= count changes nothing.
    // Arrays with caches drop them.
    void ShiftFilled(std::int64_t n)
        requires std::same_as<T, float> || std::same_as<T, unsigned int>;

    // Steps of a coordinate array. The mean step over the whole array; 0 for fewer than two values.
    double GetMeanStep() const
        requires std::same_as<T, double>;
    // The mean step from value from to value to; 0 unless from < to < count.
    double GetMeanStep(std::size_t from, std::size_t to) const
        requires std::same_as<T, double>;
    // Minimum, maximum, mean, median and variance of the steps in centimetres, as a text.
    std::wstring GetStepStatisticsText() const
        requires std::same_as<T, double>;

    std::int32_t GetRecordVersion() const { return recordVersion; }
    const std::shared_ptr<VParameterCorrupt>& GetCorrupt() const { return corrupt; }

    // Back to the state before the first load: empty, not loaded, record version 0. The corrupt
    // flags stay, since copies may share them.
    void Unload();

protected:
    // Called whenever the values are replaced as a whole; arrays with caches drop them.
    virtual void ValuesReplaced() {}

    std::vector<T> values;
    std::int32_t recordVersion = 0;
    std::shared_ptr<VParameterCorrupt> corrupt;

private:
    // Reads the values from the first block of the type holding records of sizeof(T) bytes.
    bool ReadValues(VBaseDataFile& file, std::int32_t blockType, bool acceptEmpty);
    void SetLoaded();
};

extern template class VTemplateParameter<unsigned short>;
extern template class VTemplateParameter<unsigned int>;
extern template class VTemplateParameter<float>;
extern template class VTemplateParameter<double>;
