#pragma once

// The station parks of a road, their ways and the objects on them from a ВЕКТОН package: the step
// ImportPark reads its files one after another in phases, each phase a row of one table (its file
// and elements, its texts, its row function), so that a phase joins the step without a change of
// the loop. The loop opens the phase's file as every step does, publishes the phase and its count
// to the run, chooses full import or update, passes over the rows whose UP_NOM is too short or out
// of scope, gives every other row to the phase's function and closes with the phase's count line
// and stored version. Between the parks and the ways every station of the road gets its fictitious
// park "00", the park of the ways that name only the station, and the park map then links the later
// phases to the parks. A park is found by (station, code) and a station way by (park, code) before
// it is written, so that a second import changes them in place and keeps their ids. Everything
// goes into the run's import transaction, the journal rows of every phase, with the entity "park",
// into the journal transaction.

#include "dblib/connection/transaction.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/parkmap.h"
#include "keeper/vekton/vektonstep.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VIBDatabase;
class VSrvReporter;
class VStationWayObjects;

// What the phases work on: the step's for its whole run, the road and mode of the phase running.
struct VParkStepState
{
    VVektonImportContext& context;
    VSrvReporter& journal;
    // The ADM_ROAD id of the SITEID of the phase's file.
    std::int64_t roadId = 0;
    bool updateMode = false;
    // Read once, before the first phase that needs it, after the parks and the fictitious parks.
    VParkMap parks;
    // The SITEID of the phase's file.
    std::wstring roadCode;
    // The writer of the object phases, made by the first of them.
    std::shared_ptr<VStationWayObjects> objects;
};

// What a phase's function made of a row: written (counted), refused (its finding journalled; the
// phase's version is then not stored), or passed over without trace.
enum class VParkRowOutcome
{
    WRITTEN,
    REFUSED,
    PASSED
};

// A row of a phase; parkCode is its UP_NOM with a bare station code ("200000") extended to the
// station's fictitious park ("20000000").
using VParkRowFunction =
    std::function<VParkRowOutcome(VParkStepState& state, const VVektonRowFields& fields, const std::wstring& parkCode)>;

struct VParkPhase
{
    // The run's parkPhase of the phase: 0 the parks, 1 the station ways, 2 to 4 the objects.
    std::int16_t phase = 0;
    // The file as the frame opens it: its name "ImportPark", file and row element, the mode line's
    // title, the count line's noun and the stored version's entity.
    VVektonStep file;
    // The log line that opens the phase.
    std::wstring logLine;
    // A log line before the phase, whether its file is there or not.
    std::wstring leadLine;
    // Whether a file that does not load ends the whole step; else the next phase follows.
    bool endsStep = false;
    // Whether update rows marked "1" in ISDELETE are passed over before they count as done.
    bool passDeleted = false;
    // The shortest UP_NOM of a row; the count of the file takes only those of exactly that length
    // when countExactLength, else every row of at least that length.
    std::size_t minCodeLength = 6;
    bool countExactLength = false;
    // Whether the rows need the park map.
    bool needsParks = true;
    // The phase's row function, made once the phase has opened its file.
    std::function<VParkRowFunction(VParkStepState& state)> rows;
    // After the phase's count line, when its file was read.
    std::function<void(VParkStepState& state)> after;
};

// The phases of the step, in their order.
const std::vector<VParkPhase>& ParkPhases();

// The synthetic name of a park of a station: the station's name, cut so that the whole fits the
// 80 characters of the column, a blank and the park code ("Альфа 01").
std::wstring SyntheticParkName(const std::wstring& stationName, const std::wstring& parkCode);
// The name of a fictitious park: the station's name cut to the column's 80 characters.
std::wstring FictitiousParkName(const std::wstring& stationName);

// What a UP.xml row of a park gives: its park code (the last two characters of UP_NOM) and its name,
// none when the row is refused; its findings go without direction and ROWSTAMP. An empty NAME is
// the synthetic name of the station's park with 'W' -20 "Пустое имя у парка с ROWSTAMP <n>", a
// NAME longer than the column 'E' -7.
struct VParkReading
{
    std::wstring code;
    std::optional<std::wstring> name;
    std::vector<VVektonFinding> findings;
};
VParkReading ReadParkRow(const VVektonRowFields& fields, const std::wstring& parkCode,
                         const std::wstring& stationName);

// What a WAY.xml row of a station way gives: its code (NOM) and kind, no code when the row is
// refused; its findings go with the row's park code and ROWSTAMP. An empty NOM is 'E' -20
// "Пустой номер пути (Rowstamp: <n>)", one longer than the column 'E' -7.
struct VStationWayReading
{
    std::optional<std::wstring> code;
    std::int32_t kind = 8;
    std::vector<VVektonFinding> findings;
};
VStationWayReading ReadStationWayRow(const VVektonRowFields& fields);

// The kind of a station way: 2 (receiving and departure) for TYPE "Приемо-отп." in any letter
// case, 8 for every other text.
std::int32_t StationWayKind(const std::wstring& type);

// The step on the run's worker thread. With the main ways only (WayFilter 1) it does nothing but log
// "MAIN_ONLY". A file that does not load ends it (the parks and the ways) or only its phase; a road
// the database lacks, a failure outside the guarded writes of a row and the user's stop end the
// import (VSimpleException) after what could be journalled was.
void ImportPark(VVektonImportContext& context, VIBTransaction& journalTransaction);
