#pragma once

// What the steps of one РМН-К package import work on: the database with the run's two
// transactions (the import, applied whole or not at all, and the journal, kept whatever becomes
// of the import), the package folder, the choices of the import dialog, the maps the run fills
// between steps, the stop flag and the results text. The choices and maps are set while no step
// runs and only read (the way map also extended by the journal) by the one running step; the
// stop flag and the counters are atomic, the results text is under its mutex.

#include "dblib/connection/transaction.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/srvreporter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class VIBDatabase;

// Gives the id of the way's current period in the period table as text, journalling through the
// step's writer; false when there is none to be had.
using VRmnkPeriodProcessing =
    std::function<bool(VSrvReporter& journal, const std::wstring& direction, const std::wstring& way,
                       const std::string& periodTable, VIBTransaction& transaction, std::wstring& periodId)>;

// Which directions and ways the steps import.
enum class VRmnkWayMode
{
    ALL = 0,
    // Directions of type 0.
    MAIN = 1,
    // Directions of a type other than 0 and -1.
    STATION = 2,
    // The chosen direction and way alone.
    CHOSEN = 3
};

// How far the running step has come, and whether it has ended.
struct VRmnkStepCounters
{
    std::atomic<std::uint32_t> done{0};
    std::atomic<std::uint32_t> total{0};
    std::atomic<bool> finished{false};
};

class VRmnkImportContext
{
public:
    VRmnkImportContext(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                       VIBTransaction& journalTransaction);
    VRmnkImportContext(const VRmnkImportContext&) = delete;
    VRmnkImportContext& operator=(const VRmnkImportContext&) = delete;

    const std::shared_ptr<VIBDatabase> database;
    // Everything the import writes.
    VIBTransaction& transaction;
    // The journal rows, committed by the run after each step.
    VIBTransaction& journalTransaction;

    std::wstring packageFolder;
    std::int16_t importNumber = -1;
    VRmnkWayMode wayMode = VRmnkWayMode::ALL;
    // The direction and way of VRmnkWayMode::CHOSEN.
    std::wstring wayDirectionCode;
    std::wstring wayCode;
    // "Очищать данные перед импортом": a way's old rows of its period go before its first new one.
    bool clearData = false;
    // "Очищать направления-пути перед импортом": the directions and ways the package names are
    // replaced.
    bool clearWays = false;
    // Direction code to its ENU_DIR_TYPE_ID, filled by the run after the direction and way steps.
    std::map<std::wstring, std::int32_t> directionTypes;
    // Direction code to its NAME, filled with the direction types: a station is named after the
    // direction of its code.
    std::map<std::wstring, std::wstring> directionNames;
    // "<direction> - <way>" to the ADM_WAY id, for the journal.
    VWayIdCache wayIds;
    // The date taken for today by the periods; none for the server's.
    VToday today;
    // PeriodProcessing over the way map and today unless replaced.
    VRmnkPeriodProcessing periodProcessing;

    // Set by the run when the user cancels; a step stops before its next row.
    std::atomic<bool> stop{false};
    // Set by a run broken by a storage failure when the user asked for the validation of the
    // file, which the caller runs once the import is over.
    bool checkRequested = false;

    // Appends the line " • <summary>" of a step to the results text.
    void AppendSummary(const std::wstring& summary);
    std::wstring GetSummary() const;

private:
    mutable std::mutex summaryMutex;
    std::wstring summary;
};
