#pragma once

// What a ВЕКТОН import works on: the database and transaction given by the caller, the package
// folder, the choices made in the import dialog, the lookup maps the run fills, and the state of
// the running step that the GUI thread and the step's worker thread share. The choices are set on
// the GUI thread before a step starts and only read while steps run; the step state is read and
// written under its mutexes, with a condition variable beside each flag so that either side can
// wait for the other without polling.

#include "dblib/connection/transaction.h"
#include "keeper/imports/importwayids.h"
#include "keeper/imports/vektonways.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VIBDatabase;

// The kinds of data of a package, in the order in which the run imports them; the value is the
// position in the dialog's list.
enum class VVektonEntity
{
    KM,
    ADM,
    ISSO,
    STATIONS,
    SWITCHES,
    CHAMFERED_JOINTS,
    SPEEDS,
    CROSSTIE,
    CHECK_SECTIONS,
    TEMP_SPEED,
    LSIDE,
    SUBGRADE,
    INS_JOINTS,
    WAY_CAT,
    RAILS_BRACE,
    BOLTSLOT,
    LONG_RAILS,
    RAILS_SECTIONS,
    REPAIRS,
    RFID,
    GNSS,
    CRV_POINTS,
    WAY_CLASS,
    VEKTON_CODE,
    CURVES,
    LINE_CLASS,
    PARK
};

inline constexpr std::size_t VEKTON_ENTITY_COUNT = static_cast<std::size_t>(VVektonEntity::PARK) + 1;

// The labels of the entities in the dialog's list, in their order.
const std::array<std::wstring, VEKTON_ENTITY_COUNT>& VektonEntityLabels();

// How far the running step has come.
struct VVektonStepRows
{
    std::uint32_t done = 0;
    std::uint32_t total = 0;
    // The phase a step of several phases is in, and whether it has begun since the run last took
    // the rows (TakeRows): its count is then a new range.
    std::int16_t phase = 0;
    bool phaseChanged = false;
};

class VVektonImportContext
{
public:
    // Reads the default kilometre length of the database and the direction-ways of the package and
    // the database (ReadVektonWays). A missing length is logged and "1000" kept; a database failure
    // is shown and logged, and what was read is kept. Without a database or transaction it raises
    // the null-pointer error.
    VVektonImportContext(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                         std::wstring dataFolder, std::wstring sourceName);
    VVektonImportContext(const VVektonImportContext&) = delete;
    VVektonImportContext& operator=(const VVektonImportContext&) = delete;

    bool IsChecked(VVektonEntity entity) const { return checked[static_cast<std::size_t>(entity)]; }
    // Takes the choice of the way box (WayChoiceAt over the way pairs).
    void ChooseWay(int item);

    // Set by the run.
    std::wstring packageVersion;
    std::wstring roadCode;
    // How often the GUI thread looks at a running step.
    std::chrono::milliseconds pollPeriod{50};
    // The longest wait between looks while a step has not yet started or acknowledged.
    std::chrono::milliseconds startWait{500};

    // The choices: update ("XML-UPDATE") or full load ("XML-FULL"); on update, whether the dates
    // of the package and its rows are left uncompared with the stored version.
    bool updateMode = false;
    bool ignoreDates = false;
    // The kinds of data to import, by position.
    std::array<bool, VEKTON_ENTITY_COUNT> checked;
    // The default kilometre length in metres, as text: the stored one (1000 when none is stored),
    // then the one chosen in the dialog.
    std::wstring defaultKmLength = L"1000";
    // 0 all directions and ways, 1 only main ways, 2 only station ways, 3 the chosen one.
    std::int32_t WayFilter = 0;
    std::wstring chosenDirection;
    std::wstring chosenWay;

    const std::wstring dataFolder;
    // The folder's own name or the archive's full name; the run takes the road code from it.
    const std::wstring sourceName;
    const std::shared_ptr<VIBDatabase> database;
    // The import transaction: the run starts it, every step writes in it, and the run commits it
    // once at the end or rolls it back whole.
    const std::shared_ptr<VIBTransaction> transaction;

    // The direction-ways offered after the three fixed choices, in the order of the way box.
    std::vector<VWayPair> wayPairs;
    // The directions' names of the package and the types of its and the database's directions, by
    // direction code. A whole road's package names its stations and parks by the thousand: the codes
    // and names are held as UTF-8, which for a code stays within the string itself.
    std::map<std::string, std::string> directionNames;
    std::map<std::string, std::int16_t> directionTypes;
    // The run's number in the import journal.
    std::uint32_t importNumber = 0;
    // "<direction> - <way>" to the ADM_WAY id, the ways the journal found in its own transaction.
    std::map<std::wstring, std::int32_t> wayCache;
    // The ways the run's lookups found or made in its transaction; the run empties it as it starts.
    // The journal reads the ids of the ways made here, which its transaction does not see.
    VImportWayIds wayIds;
    // The roads the run may create, by number: their names (ReadVektonRoadNames).
    std::map<std::uint16_t, std::wstring> roadNames;
    // The rows of each package file ("NAKL.xml") as the run's check of the package counted them;
    // a step takes its count from here instead of reading its file once more.
    std::map<std::wstring, std::uint32_t> packageRows;

    // Set by the run when the user cancels; the running step ends before its next row.
    std::atomic<bool> stop{false};
    // Set by a run broken by a storage failure when the user asked for the validation of the
    // file, which the caller runs once the import is over.
    bool checkRequested = false;

    // The step state, under its mutexes.
    void SetRows(std::uint32_t done, std::uint32_t total);
    void SetRowsDone(std::uint32_t done);
    void SetStepPhase(std::int16_t phase);
    // A new phase of the step, in one stroke: its number, the mark of a new range when changed, no
    // row done of its total.
    void BeginStepPhase(std::int16_t phase, bool changed, std::uint32_t total);
    VVektonStepRows GetRows() const;
    // GetRows that clears the mark of a new phase.
    VVektonStepRows TakeRows();

    // Set by a step's thread when it starts, cleared when it ends.
    void SetRunning(bool value);
    bool IsRunning() const;
    // Waits until the running flag has the value, at most the time; whether it has.
    bool WaitRunning(bool value, std::chrono::milliseconds timeout) const;

    // Set by the GUI thread once it has seen the step running; the step waits for it.
    void SetAcknowledged(bool value);
    bool IsAcknowledged() const;
    bool WaitAcknowledged(std::chrono::milliseconds timeout) const;

    // Appends the line " • <summary>" of a step to the results text; a line under it, of a part of a
    // step, is indented: "     • <summary>".
    void AppendResult(const std::wstring& summary);
    void AppendSubResult(const std::wstring& summary);
    std::wstring GetResultsText() const;

    // Clears the counters and both flags before the next step starts.
    void ResetStep();

private:
    void ReadDefaultKmLength();

    mutable std::mutex rowsMutex;
    VVektonStepRows rows;

    mutable std::mutex runningMutex;
    mutable std::condition_variable runningChanged;
    bool running = false;

    mutable std::mutex acknowledgedMutex;
    mutable std::condition_variable acknowledgedChanged;
    bool acknowledged = false;

    mutable std::mutex resultsMutex;
    std::wstring resultsText;
};
