#pragma once

// The kinds of a trip's results in the measurement database, as the trip status, the loading
// driver and the deletion share them. A kind is a number 0 to 21; the user chooses a set of
// them in the data dialog, and kind 22 in a chosen set asks the driver to enter only the kinds
// that the trip status finds out of date.
//
// Three fixed tables:
// - the kinds with their names and the tables whose rows the partial deletion removes;
// - the counter pairs of msr_trail (<stem>_count, <stem>_date), each with the kind it counts
//   and how the trip status finds a missing date and count again;
// - the loading steps in the driver's order, with their log texts, error prefixes, results on
//   cancellation and the loader bound to each.

#include "calclib/measurements/loaderframe.h"
#include "dblib/values/field.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// An ordered set of data kinds.
using VTripDataKinds = std::set<int>;

// The kinds of a trip's own data, 0 to 21.
constexpr int TRIP_DATA_KIND_COUNT = 22;
// In a chosen set: enter only what the trip status finds out of date.
constexpr int TRIP_KINDS_OUT_OF_DATE = 22;
// The loading step of the side exits, which runs whatever kinds were chosen.
constexpr int TRIP_SIDE_EXITS_STEP = -1;

struct VTripDataKind
{
    int kind = 0;
    // The name in the driver's log line of the kinds to update; empty for kind 6.
    std::wstring name;
    // The tables whose rows of the trip the partial deletion removes, in its order.
    std::vector<std::string> deletedTables;
    // The kind's check box in the data dialog, and the key of its state in the dialog's settings.
    std::wstring caption;
    std::wstring settingsKey;
};

// A counter pair of msr_trail.
struct VTripCounterPair
{
    // "otst": the columns otst_count and otst_date.
    std::string stem;
    int kind = 0;
    // The table whose latest date_comp over the trip's rows stands for a missing date.
    std::string dateTable;
    // The number of the trip's rows that the count column holds: a select with one "?", the trip's id.
    std::string countSql;

    std::string CountColumn() const { return stem + "_count"; }
    std::string DateColumn() const { return stem + "_date"; }
};

// A loading step of the driver.
struct VTripLoadingStep
{
    // The kind that chooses the step, TRIP_SIDE_EXITS_STEP for the last one.
    int kind = 0;
    // The debug log line before the loader runs, followed by the file name.
    std::wstring logText;
    // Put before the words of a failure that leaves the loader.
    std::wstring errorPrefix;
    // The driver's result when the user stops the step: the cancellation marker
    // (OPERATION_CANCELED_TEXT) for the first seven steps, "Операция прервана" for the others.
    std::wstring cancellationResult;
};

// Kinds 0 to 21, in ascending order.
const std::vector<VTripDataKind>& GetTripDataKinds();
// The set 0 to 21.
VTripDataKinds GetAllTrailDataKinds();
// The kind's name; "???" outside 0 to 21.
std::wstring GetTripDataKindName(int kind);
// The names of the kinds, ascending, joined by ", ".
std::wstring JoinTripDataKindNames(const VTripDataKinds& kinds);

// The sixteen counter pairs in the order of their date columns in msr_trail: otst, crv, pasp,
// stat, zaz, prof, planspd, jag, opmark, spala_marker, per_kuz, per_tel, uklon, pulled, pr_ngr,
// marker.
const std::vector<VTripCounterPair>& GetTripCounterPairs();
// The pairs of one kind, in that order (two for kinds 4 and 8, none for some kinds).
std::vector<VTripCounterPair> GetTripCounterPairs(int kind);

// The 22 steps in the driver's order; kind 8 has none.
const std::vector<VTripLoadingStep>& GetTripLoadingSteps();
// The tables whose rows of the trip tell that an earlier load wrote the step's kind: the tables
// the partial deletion removes, msr_exit_side_railway for the side exits.
std::vector<std::string> GetTripStepTables(int kind);
// The step's kind as the driver's report names it: the kind's caption in the data dialog,
// "Съезды на боковые пути" for the side exits.
std::wstring GetTripStepName(int kind);
// The words after a step's error prefix in the report of a chosen kind that no loader writes yet.
extern const std::wstring TRIP_LOADER_MISSING_TEXT; // "занесение этих данных в базу не поддерживается"

// The loader bound to the step's kind (TRIP_SIDE_EXITS_STEP for the side exits); an empty
// function while none is bound yet.
VMeasurementLoader GetTripLoader(int kind);

// The file's name (without folders) as a bound cell, in the form msr_trail stores it: a
// character that the WIN1251 column cannot hold is "?" there too.
VIBField TripFileNameCell(const std::wstring& fileName);

// Binds a loader to a kind for as long as the object lives, in place of the library's binding,
// and restores what was bound before at its end. For tests that put writing, failing or
// cancelling loaders into the driver; everything runs on one thread.
class VScopedTripLoader
{
public:
    VScopedTripLoader(int kind, VMeasurementLoader loader);
    ~VScopedTripLoader();
    VScopedTripLoader(const VScopedTripLoader&) = delete;
    VScopedTripLoader& operator=(const VScopedTripLoader&) = delete;

private:
    int kind;
    bool hadOverride = false;
    VMeasurementLoader previous;
};
