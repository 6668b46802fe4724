#pragma once

// What the administrative-structure step of an РМН-К package reads before it writes anything:
// the units of "podr" (the distances of the two kinds ИЧ and ПЧ, the ПЧУ, the ПД and the ПДБ) in
// four unit sets, the boundaries of "podrgr" in four boundary lists, and the counters of each
// kind. Reading a row changes the model or gives the row's journal entry; no database is asked.

#include "keeper/rmnk/stepframe.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The kinds of unit, in the order the step reports them.
enum class VAdmKind
{
    ICH = 0,
    PCH = 1,
    PCHU = 2,
    PD = 3,
    PDB = 4
};
inline constexpr std::size_t ADM_KIND_COUNT = 5;

// The levels of the structure: the distances of both kinds, then the ПЧУ, the ПД and the ПДБ.
inline constexpr std::size_t ADM_LEVEL_COUNT = 4;
inline constexpr std::size_t ADM_DISTANCES = 0;

// The kind's word as the package writes it ("ИЧ" … "ПДБ").
const std::wstring& AdmKindName(VAdmKind kind);
// The kind of a TYPE text, compared exactly; none for any other text.
std::optional<VAdmKind> AdmKindOf(const std::wstring& type);
// The level a kind's units and boundaries belong to.
std::size_t AdmLevelOf(VAdmKind kind);

// ENU_DIST_NAME_ID of a distance kind, also its kindOrParent.
inline constexpr std::int32_t ADM_ICH_NAME_ID = 2;
inline constexpr std::int32_t ADM_PCH_NAME_ID = 1;

// The longest code and chief's name the unit tables hold.
inline constexpr std::size_t ADM_CODE_LENGTH = 16;
inline constexpr std::size_t ADM_CHIEF_LENGTH = 255;

struct AdmUnitRecord
{
    std::int32_t id = 0;
    // A distance's ENU_DIST_NAME_ID; the package id of the parent of a ПЧУ, ПД or ПДБ.
    std::int32_t kindOrParent = 0;
    std::wstring num;
    // Any whole number of the 32-bit range: ENU_CLIMATE_ID is a BIGINT.
    std::int32_t climate = 0;
    // Empty for a unit without a chief.
    std::wstring chiefName;

    bool operator==(const AdmUnitRecord&) const = default;
};

struct AdmBoundaryRecord
{
    std::int32_t unitId = 0;
    std::int32_t beginKm = 0;
    std::int32_t beginM = 0;
    std::int32_t endKm = 0;
    std::int32_t endM = 0;
    std::wstring upNom;
    std::wstring putNom;

    bool operator==(const AdmBoundaryRecord&) const = default;
};

struct AdmKindCounters
{
    std::int32_t inserted = 0;
    // Rows of the kind, counted as soon as the kind is known.
    std::int32_t read = 0;
    std::int32_t sectionsInserted = 0;
    // Boundaries of the kind that passed the way filter.
    std::int32_t sectionsRead = 0;

    bool operator==(const AdmKindCounters&) const = default;
};

// Units by package id, the first row of an id kept; boundaries by unit id in the order read.
using VAdmUnitSet = std::map<std::int32_t, AdmUnitRecord>;
using VAdmBoundaryList = std::multimap<std::int32_t, AdmBoundaryRecord>;

struct VAdmStructure
{
    std::array<VAdmUnitSet, ADM_LEVEL_COUNT> units;
    std::array<VAdmBoundaryList, ADM_LEVEL_COUNT> boundaries;
    std::array<AdmKindCounters, ADM_KIND_COUNT> counters;
    // The ИЧ boundaries kept: the boundary list holds both kinds of distance.
    std::uint32_t ichBoundaries = 0;

    AdmKindCounters& Counters(VAdmKind kind) { return counters[static_cast<std::size_t>(kind)]; }
    // The kind of a distance of the set: ИЧ for ENU_DIST_NAME_ID 2, ПЧ otherwise.
    VAdmKind DistanceKind(std::int32_t id) const;
};

// What a row read gives besides the model: its journal entry and the line logged at error level
// (none when empty).
struct VAdmRowEntry
{
    VRmnkJournalEntry entry;
    std::wstring logText;

    bool operator==(const VAdmRowEntry&) const = default;
};

// Reads one "podr" row into the unit sets: the kind, NUM, CLIMATE, CHIEF_NAME (empty when the row
// lacks it), ID and, below the distances, PARENT_ID, the first that fails giving the entry. A code
// or chief's name longer than its column is refused here, so that the unit and then its children
// are not written.
std::optional<VAdmRowEntry> ReadAdmUnit(VAdmStructure& model, const VRmnkFields& fields);

// Reads one "podrgr" row into the boundary lists after the direction and the way filter of the
// run's settings (settings.period is not asked); a row of no kind is passed over silently.
std::optional<VAdmRowEntry> ReadAdmBoundary(VAdmStructure& model, const VRmnkRowSettings& settings,
                                            const VRmnkFields& fields);

// "В PODR.xml найдено: <ИЧ> ИЧ; <ПЧ> ПЧ; <ПЧУ> ПЧУ; <ПД> ПД; <ПДБ> ПДБ.", the units of the sets.
std::wstring AdmUnitsFound(const VAdmStructure& model);
// "В PODRGR.xml найдено: <n> границ ИЧ; … границ ПДБ."
std::wstring AdmBoundariesFound(const VAdmStructure& model);
// The units and boundaries the writing phases take up.
std::uint32_t AdmRowsTotal(const VAdmStructure& model);
// The kind's line of the summary, "ИЧ: <inserted> из <read> (границ <inserted> из <read>)".
std::wstring AdmSummaryLine(const VAdmStructure& model, VAdmKind kind);
// The step's block of the results text after " • ": the heading, a line feed, then each kind's
// line after five spaces, "•" and a space, every line but the last followed by a line feed (the
// results text ends each block with one).
std::wstring AdmSummaryBlock(const VAdmStructure& model);
