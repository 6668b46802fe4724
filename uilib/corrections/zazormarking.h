#pragma once

// The rail gap correction without its windows: the ten gap and rail-length lists a trip may hold,
// the loading of a trip for the correction, the rows a threshold lets through and the corrupt
// marks the operator sets. The marks are kept apart from the list until they are put into it,
// so that a cancelled correction leaves the data set as it was.

#include "calclib/trips/tripprogress.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class VAprinfo;
class VDataSet;
class VFileName;
class VIBDatabase;
class VZazorList;
template <class T>
class VTemplateParameter;

// One list of gaps or rail lengths: its code, its caption among the choices, the progress
// message of its loading and the unit of its values.
struct VZazorSource
{
    std::int32_t code;
    const wchar_t* caption;
    const wchar_t* progress;
    const wchar_t* unit;
};

inline constexpr std::size_t ZAZOR_SOURCE_COUNT = 10;

// The optical, magnetic, rail-profile and video gaps, left then right, then the rail lengths.
const std::array<VZazorSource, ZAZOR_SOURCE_COUNT>& ZazorSources();

// Whether the code is one of the rail-length lists (values in metres, no filter).
bool IsRailLengthCode(std::int32_t code);

// The threshold of a choice of the filter "все", ">16мм", ">25мм".
float ZazorFilterThreshold(int choice);

// The list positions of the records whose value is at least the threshold, in list order; a
// value that is not a number never passes.
std::vector<std::size_t> FilterZazors(const VZazorList& list, float threshold);

// Which of the ten lists are loaded and hold records, in the order of ZazorSources.
using VZazorPresence = std::array<bool, ZAZOR_SOURCE_COUNT>;

// Opens the trip into the data set unless it is on that file already, loads its a-priori
// information from the database, the absolute coordinate, the corrupt flags and the ten lists,
// showing each step in a progress window of one bar. The presence of each list; nothing, with
// the text the operator is told put into error, when the coordinate or the corrupt flags do not
// load or no list holds a record.
std::optional<VZazorPresence> LoadZazorSources(VDataSet& dataSet, const VFileName& fileName,
                                               const std::shared_ptr<VIBDatabase>& database,
                                               const VTripProgressFactory& newProgress, std::wstring& error);

// The rows of one list under the correction: the records a threshold lets through and the
// corrupt flags as the operator sets them, over a copy of the list's own flags.
class VZazorMarking
{
public:
    // Over the list, with the coordinates of its trip; every record with a value not below 0
    // shown. The list and the coordinates must outlive the marking.
    VZazorMarking(const VZazorList& list, const VTemplateParameter<double>& absCoord, const VAprinfo& aprinfo);

    // Shows the records whose value is at least the threshold; the marks stay.
    void ApplyFilter(float threshold);
    std::size_t GetRowCount() const { return shown.size(); }
    // The list position of the record of the row.
    std::size_t GetPosition(std::size_t row) const { return shown.at(row); }
    // Column 0 the way coordinate "km:m" with whole metres, 1 the value, 2 "Сбой измерений" for a
    // record marked corrupt; empty for a row or column out of range.
    std::wstring GetText(std::size_t row, std::size_t column) const;
    bool IsCorrupt(std::size_t row) const;

    // Sets or clears the corrupt mark of the records of the rows; each counts as a change, also
    // when its mark was as set already.
    void Mark(const std::vector<std::size_t>& rows, bool corrupt);
    bool IsChanged() const { return !changed.empty(); }
    const std::set<std::size_t>& GetChanged() const { return changed; }
    // The corrupt flag of every record as marked, by list position.
    const std::vector<bool>& GetFlags() const { return flags; }

private:
    const VZazorList& list;
    const VTemplateParameter<double>& absCoord;
    const VAprinfo& aprinfo;
    std::vector<bool> flags;
    std::vector<std::size_t> shown;
    std::set<std::size_t> changed;
};

// Puts the marks of the changed records into the list of the code, marks the code and the
// corrupt flags changed and saves the data set into its own file. On a failed save the list and
// the changed marks of the data set are as they were and the data set's last error tells why.
bool SaveZazorMarking(VDataSet& dataSet, std::int32_t code, const VZazorMarking& marking);
