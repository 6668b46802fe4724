#pragma once

// The list of the a-priori records of one type, and the lookups by coordinate over it. A list keeps
// its records by value in the order they were added; the lookups expect that order to be ascending
// `base` (ties by ascending `end`), as the loaders fill it. Interval records cover [base, end),
// labels sit at `coord`.

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "t6flib/coords/interval.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <ios>
#include <string>
#include <vector>

class VAprinfo;

// How the records of a list lie: end to end (set speeds, way categories: each record ends at or
// before the next one starts, so the ends ascend as the bases do), or nested (temporary
// restrictions: a long one may hold shorter ones and reach past their ends).
enum class VRecordLayout
{
    END_TO_END,
    NESTED
};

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

    // Calls visit for each record overlapping the open interval (a, b), or with `touching` meeting
    // [a, b], in list order. The bases ascend along the list, so a halving search ends the walk; on
    // a list laid end to end a halving search on the ends starts it as well, while a nested list is
    // walked from its first record.
    template <class Visit>
    void ForEachOverlapping(double a, double b, bool touching, VRecordLayout layout, Visit visit) const
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        const auto reaches = [&](const T& record) { return touching ? record.end >= a : record.end > a; };
        const auto first = layout == VRecordLayout::NESTED
                               ? records.begin()
                               : std::partition_point(records.begin(), records.end(),
                                                      [&](const T& record) { return !reaches(record); });
        const auto last = std::partition_point(first, records.end(), [&](const T& record) {
            return touching ? record.base <= b : record.base < b;
        });
        for (auto record = first; record != last; ++record)
        {
            if (reaches(*record))
                visit(*record);
        }
    }

    // Copies of the records overlapping the open interval (a, b) that pass the test, in list order;
    // with clip each copy is cut to [a, b] (nothing but `base` and `end` changes). With a = b a
    // record strictly containing the point is returned. Any list may be nested here.
    template <class Predicate>
    std::vector<T> GetRange(double a, double b, Predicate predicate, bool clip) const
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        std::vector<T> result;
        ForEachOverlapping(a, b, false, VRecordLayout::NESTED, [&](const T& record) {
            if (!std::invoke(predicate, record))
                return;
            T& copy = result.emplace_back(record);
            if (clip)
            {
                copy.end = std::min(copy.end, b);
                copy.base = std::max(copy.base, a);
            }
        });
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

    // Sorts the records by base, then by end, equal ones keeping their order; `isDefault` stays.
    void Sort()
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        std::stable_sort(records.begin(), records.end(),
                         [](const T& left, const T& right) { return left < right; });
    }

    // Gap filling over a section [a, b]. Holes under 2 m are closed by moving the later
    // record's base back, longer ones get a copy of `filler` with the hole's base and end;
    // the first and the last record are pulled to a and b the same way. An empty list stays
    // empty (the default filling covers it).
    void FillGaps(double a, double b, const T& filler)
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        if (records.empty())
            return;
        Sort();
        const std::size_t n = records.size();
        const auto fill = [this, &filler](double base, double end) {
            T record = filler;
            record.base = base;
            record.end = end;
            Add(record);
        };
        if (records[0].base - a < MaxStretch)
            records[0].base = a;
        else
            fill(a, records[0].base);
        for (std::size_t i = 0; i + 1 < n; ++i)
        {
            if (records[i + 1].base - records[i].end < MaxStretch)
                records[i + 1].base = records[i].end;
            else
                fill(records[i].end, records[i + 1].base);
        }
        if (b - records[n - 1].end < MaxStretch)
            records[n - 1].end = b;
        else
            fill(records[n - 1].end, b);
        Sort();
    }

    // Makes the records meet end to base from a to b, whatever their gaps and overlaps; nothing
    // is added or removed.
    void CloseGaps(double a, double b)
        requires std::derived_from<T, VAprinfoBasicRecord>
    {
        if (records.empty())
            return;
        Sort();
        records.front().base = a;
        for (std::size_t i = 1; i < records.size(); ++i)
            records[i].base = records[i - 1].end;
        records.back().end = b;
    }

    // Structures (value 1) and their approach zones (2) cut into pieces covering [a, b] with one
    // code each: a structure wins over a zone, the rest of the section is 0, equal neighbours
    // merge and whatever lies outside [a, b] is dropped. A section with a >= b has no piece and
    // leaves the list empty.
    void FlattenByPriority(double a, double b)
        requires std::derived_from<T, VAprinfoIndexRecord>
    {
        if (records.empty())
            return;
        std::vector<double> cuts;
        if (a < b)
        {
            cuts = {a, b};
            for (const T& record : records)
                for (double x : {record.base, record.end})
                    if (a < x && x < b)
                        cuts.push_back(x);
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        }
        std::vector<T> pieces;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        {
            const double p = cuts[i];
            const double q = cuts[i + 1];
            bool structure = false;
            bool zone = false;
            for (const T& record : records)
            {
                if (std::max(record.base, p) < std::min(record.end, q))
                {
                    structure = structure || record.value == 1;
                    zone = zone || record.value == 2;
                }
            }
            const std::int32_t code = structure ? 1 : zone ? 2 : 0;
            if (!pieces.empty() && pieces.back().value == code)
            {
                pieces.back().end = q;
                continue;
            }
            T piece;
            piece.base = p;
            piece.end = q;
            piece.value = code;
            pieces.push_back(piece);
        }
        records = std::move(pieces);
    }

    // The rule of the set speeds over [a, b], taking the list in its order: holes up to 100 m
    // are closed by stretching the earlier record (the first one back to a), longer ones get a
    // record without speeds. Every uncovered stretch over 2 m is listed in `report` as
    // " km:m-km:m" by the way coordinates of `aprinfo` (none without it). False with
    // " список пуст" for an empty list.
    bool FillSpeedGaps(double a, double b, const VAprinfo* aprinfo, std::wstring& report);

    // The key/value form of the list.
    // Writes the record count under prefix.recCount, the isDefault flag under prefix.isDefault
    // and each record under the prefix and its position; true.
    bool Save(VMultiData& store, const std::wstring& prefix) const;
    // Replaces the records by those the store holds under the prefix, in position order, then
    // takes the isDefault flag; missing keys give the records' defaults, a negative count an
    // empty list. A count above the number of store entries is cut to it (a written list has
    // keys for each of its records), so a damaged count cannot make records without end. True.
    bool Load(const VMultiData& store, const std::wstring& prefix);

    // The byte form of the list in a legacy a-priori block.
    // Replaces the records by `count` records read in their byte form from the offset; `size` is
    // the byte count the section declares and `type` names it in the log. False, logged as an
    // error, when a record is refused (the records before it stay; the log names the position
    // where it starts) or when the records took another number of bytes than `size`.
    bool Read(std::uint32_t type, std::uint32_t count, std::uint32_t size, VDataBlock& block, std::uint64_t& offset)
    {
        const std::uint64_t start = offset;
        records.clear();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            T record;
            const std::uint64_t position = offset;
            if (!record.Read(block, offset))
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Не удалось чтение записи номер " << i << L" блока данных типа "
                                            << std::hex << type << std::dec << L" на позиции " << position;
                return false;
            }
            Add(record);
        }
        if (offset - start == size)
            return true;
        VLogStream(LOG_LEVEL_ERROR) << L"Сбой при чтении параметра с кодом " << std::hex << type << std::dec
                                    << L": размер данных " << offset - start << L" против ожидаемых " << size;
        return false;
    }

private:
    // Holes shorter than this are closed by stretching, m.
    static constexpr double MaxStretch = 2.0;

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

template <>
bool VAprinfoParameter<VAprinfoSpeedRecord>::FillSpeedGaps(double a, double b, const VAprinfo* aprinfo,
                                                           std::wstring& report);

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

// A record over [base, end] with every other field at its default.
template <class T>
T MakeRecord(double base, double end)
{
    T record;
    record.base = base;
    record.end = end;
    return record;
}

// Replaces the records of the list by copies of `records`, in their order; `isDefault` stays.
template <class T>
void ReplaceRecords(VAprinfoParameter<T>& list, const std::vector<T>& records)
{
    const bool isDefault = list.isDefault;
    list.Clear();
    for (const T& record : records)
        list.Add(record);
    list.isDefault = isDefault;
}

