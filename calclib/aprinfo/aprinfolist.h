#pragma once

// The list of the a-priori records of one type, and the lookups by coordinate over it. A list keeps
// its records by value in the order they were added; the lookups expect that order to be ascending
// `base` (ties by ascending `end`), as the loaders fill it. Interval records cover [base, end),
// labels sit at `coord`.

#include "baselib/core/exception.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "t6flib/coords/interval.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <vector>

template <class T>
class VAprinfoParameter
{
public:
    // True when the content was made up by the system in place of missing data; Add clears it,
    // Clear leaves it, the owners of the list set it.
    bool isDefault = false;

    // Appends a copy of the record; no check of order, overlap or duplicates.
    void Add(const T& record)
    {
        records.push_back(record);
        isDefault = false;
    }

    void Clear() { records.clear(); }

    std::uint64_t GetCount() const { return records.size(); }
    const std::vector<T>& GetItems() const { return records; }

    // The record at the position; throws when there is none (a -1 from FindIndex included).
    T& GetItem(std::uint64_t i) { return records[CheckedIndex(i)]; }
    const T& GetItem(std::uint64_t i) const { return records[CheckedIndex(i)]; }

    // The last record; throws on an empty list.
    T& GetLastItem() { return records[LastIndex()]; }
    const T& GetLastItem() const { return records[LastIndex()]; }

    // The position of the record that contains x (base <= x < end), or -1. x at the end of one
    // record and the base of the next gives the next; of overlapping records the first one at or
    // after the first record not ending before x. A halving search, then a forward step that
    // stops at the first record starting after x.
    std::int64_t FindIndex(double x) const
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        if (std::isnan(x))
            return -1;
        const auto first = std::partition_point(records.begin(), records.end(),
                                                [x](const T& record) { return x > record.end; });
        for (auto record = first; record != records.end() && record->base <= x; ++record)
            if (x < record->end)
                return record - records.begin();
        return -1;
    }

    // Copies of the records overlapping the open interval (a, b) that pass the test, in list order;
    // with clip each copy is cut to [a, b] (nothing but `base` and `end` changes). With a = b a
    // record strictly containing the point is returned.
    template <class Predicate>
    std::vector<T> GetRange(double a, double b, Predicate predicate, bool clip) const
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        std::vector<T> result;
        for (const T& record : records)
        {
            if (!(record.base < b))
                break;
            if (record.end > a && std::invoke(predicate, record))
            {
                result.push_back(record);
                if (clip)
                {
                    result.back().end = std::min(result.back().end, b);
                    result.back().base = std::max(result.back().base, a);
                }
            }
        }
        return result;
    }

    std::vector<T> GetRange(double a, double b, bool clip) const
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        return GetRange(a, b, [](const T&) { return true; }, clip);
    }

    // Copies of the labels with a <= coord <= b, in list order.
    std::vector<T> GetPointRange(double a, double b) const
        requires std::derived_from<T, VAprinfoBasicLabel>
    {
        std::vector<T> result;
        auto label = std::partition_point(records.begin(), records.end(),
                                          [a](const T& record) { return record.coord < a; });
        for (; label != records.end() && !(label->coord > b); ++label)
            if (a <= label->coord)
                result.push_back(*label);
        return result;
    }

    // Gap filling over a section.

    // The key/value form of the list.

    // The byte form of the list in a legacy a-priori block.

private:
    std::vector<T> records;

    std::size_t CheckedIndex(std::uint64_t i) const
    {
        if (i >= records.size())
            throw VSimpleException(L"Выход за пределы массива", L"", V_SOURCE);
        return static_cast<std::size_t>(i);
    }

    std::size_t LastIndex() const
    {
        if (records.empty())
            throw VSimpleException(L"Список пуст", L"", V_SOURCE);
        return records.size() - 1;
    }
};

// A point of a value profile: the value at the coordinate, m.
struct VAprinfoProfilePoint
{
    double coord = 0;
    double value = 0;

    bool operator==(const VAprinfoProfilePoint&) const = default;
};

// Runs of records with equal `value` in a row become one record from the run's first `base` to its
// last `end` (also across gaps); the other fields are those of the run's first record.
std::vector<VAprinfoIndexRecord> MergeEqualNeighbours(const std::vector<VAprinfoIndexRecord>& records);

// The values of index records in coordinate order as a polyline: each value holds in the middle of
// its record and ramps linearly over 5 m per unit of difference on each side of a boundary. Records
// too short for both their ramps are dropped and the gap they leave is closed at its middle.
std::vector<VAprinfoProfilePoint> GetRampProfile(const std::vector<VAprinfoIndexRecord>& records);

// The parts of the interval covered by division records that name none of the four units.
std::vector<lix::interval<double>> GetNoCodeIntervals(const VAprinfoParameter<VAprinfoDivisionRecord>& divisions,
                                                      const lix::interval<double>& interval);

// Record tests for GetRange.
bool IsValueOneOrTwo(const VAprinfoIndexRecord& record);
bool IsValueNonZero(const VAprinfoIndexRecord& record);
bool HasPositiveLength(const VAprinfoKmRecord& record);
bool HasSetSpeeds(const VAprinfoTempSpeedRecord& record);
// Tests bound to a loaded section [sectionBase, sectionEnd]: the record starts inside it (both
// ends included); the record overlaps it.
std::function<bool(const VAprinfoBasicRecord&)> IsBaseInSection(double sectionBase, double sectionEnd);
std::function<bool(const VAprinfoBasicRecord&)> IntersectsSection(double sectionBase, double sectionEnd);
