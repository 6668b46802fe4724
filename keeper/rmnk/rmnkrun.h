#pragma once

// The run of one РМН-К package import over its context: the import number, the mode row, the
// default kilometre length, the checked steps in the order of RmnkPositions (each on a worker
// thread of its own, joined before the next, while a timer on the GUI thread shows its progress
// and passes the user's Cancel on as the stop flag), the refreshes between steps, the final
// commit, the index statistics and the results. Everything the import writes is in the context's
// import transaction, applied whole or not at all; the journal rows are in its journal
// transaction, committed after each step and at every end. GUI thread only.

#include "keeper/rmnk/rmnkcontext.h"
#include "keeper/rmnk/rmnkpositions.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VIBDatabase;
class VProgressInterface;
class wxWindow;

// What the dialog gives the run besides the context.
struct VRmnkRunChoices
{
    // The kinds of data to import, by position.
    std::array<bool, RMNK_POSITION_COUNT> checked{};
    // The default kilometre length in metres, as the dialog shows it.
    std::wstring kmLength = L"1000";
};

// The user's side of the run.
struct VRmnkRunUser
{
    // The parent of the boxes.
    wxWindow* parent = nullptr;
    // The progress window "Импорт данных из БПД РМНК" with two lines and bars and a Cancel button
    // (NewProgressWindow when empty).
    std::function<std::unique_ptr<VProgressInterface>()> newProgress;
    // How often the GUI thread looks at the running step.
    std::chrono::milliseconds pollInterval{100};
    // The seconds since the run began (a steady clock when empty).
    std::function<std::int64_t()> elapsedSeconds;
    // UpdateIndexStatistics when empty.
    std::function<void(const std::shared_ptr<VIBDatabase>& database)> updateIndexStatistics;
};

enum class VRmnkRunOutcome
{
    // Nothing written: the import number is past the journal's range, or the run could not begin
    // (a box "Ошибка" showed why), or the rows of the chosen kinds may need more than the
    // database's disk has free (the journal keeps the mode row and the refusal, a box "Ошибка"
    // showed it).
    REFUSED,
    // Rolled back: the journal tells why, a box "Ошибка" showed it.
    BROKEN,
    // Committed, the results shown.
    COMMITTED
};

// Starts both transactions of the context, runs the import and ends them, whatever happens.
// The index statistics are updated after the final commit, which attaches the connection again:
// every other transaction of it ends.
VRmnkRunOutcome RunRmnkImport(VRmnkImportContext& context, const VRmnkRunChoices& choices,
                              const VRmnkRunUser& user);

// The mode row of the journal: "Полный импорт", "Частичный импорт (только главные)" …
std::wstring RmnkModeText(const VRmnkImportContext& context);
