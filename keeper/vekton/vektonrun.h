#pragma once

// The run of one ВЕКТОН package import over the context of its dialog: the import number and
// the scope line, the road from the package's name, a check of every file the chosen kinds read
// before anything is written, the network files UP.xml and WAY.xml with the road's questions and
// the package's kind and version, the default kilometre length, then the checked steps in the
// order of the dialog's list (each on a worker thread of its own, joined before the next, while
// the GUI thread shows its progress and passes the user's Cancel on as the context's stop flag),
// the final commit, the index statistics and the results. Everything the import writes is in the
// context's transaction, applied whole or not at all; the journal rows are in a journal
// transaction of the run, committed after each step and at every end. GUI thread only.

#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/vektonstepthread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class VIBDatabase;
class VProgressInterface;
class wxWindow;

// The user's side of the run and its replaceable parts.
struct VVektonRunUser
{
    // The parent of the questions and of the results box.
    wxWindow* parent = nullptr;
    // The progress window "Импорт данных из ВЕКТОН" with two lines and bars and a Cancel button
    // (NewProgressWindow when empty).
    std::function<std::unique_ptr<VProgressInterface>()> newProgress;
    // The seconds since the run began (a steady clock when empty).
    std::function<std::int64_t()> elapsedSeconds;
    // UpdateIndexStatistics when empty.
    std::function<void(const std::shared_ptr<VIBDatabase>& database)> updateIndexStatistics;
    // Bodies that take the place of an item's frame step (VektonStepBody).
    std::map<VVektonEntity, VVektonStepBody> stepBodies;
};

enum class VVektonRunOutcome
{
    // Nothing imported: the import number is past the journal's range or the run could not begin
    // (a box "Ошибка" showed why).
    REFUSED,
    // Ended before the first write of the import by one of the package's or the user's answers;
    // the journal and a box tell why.
    ENDED,
    // Rolled back: the journal tells why, a box "Ошибка" showed it.
    BROKEN,
    // Committed, the results shown.
    COMMITTED
};

// The journal's entity of the run's own rows.
inline constexpr char VEKTON_RUN_ENTITY[] = "import";

// The road number in a package's name "bpd_<road>_…": one or two characters between "bpd_" (in
// that case) and the next "_"; empty for any other name.
std::wstring VektonRoadCodeOfName(const std::wstring& sourceName);

// Starts the context's transaction and a journal transaction, runs the import and ends both,
// whatever happens. The index statistics are updated after the final commit, which attaches the
// connection again: no other transaction of it may be open then.
VVektonRunOutcome RunVektonImport(VVektonImportContext& context, const VVektonRunUser& user);
