#pragma once

// The objects one recalculation reads through VSingleton, held by the run itself, so that several
// trips are recalculated at once in one process, each on its own.

#include "baselib/core/singleton.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/optionset.h"
#include "calclib/situation/situation.h"

#include <mutex>

// A situation, the penalty tables, and copies of the detection and calculation options, installed
// in place of the process-wide ones on the constructing thread for the object's life. The
// situation and the tables start as a fresh process has them (not installed): the run installs
// them as it would the process-wide ones. The copies are never written to their option files.
// The threads a run starts take these along through VThreadInstances::Capture.
//
// A thread keeps option values it has read until an option changes (VOption::GetChangeCount);
// making the copies counts as a change, so a thread that takes a new run never reads the last
// run's values. Built and destroyed on the run's thread.
class VRunInstances
{
public:
    // The copies are taken under ProcessOptionSetsMutex.
    VRunInstances(const VDetectOptions& detect, const VCalcOptions& calc);
    VRunInstances(const VRunInstances&) = delete;
    VRunInstances& operator=(const VRunInstances&) = delete;

    VSituation& GetSituation() { return situation; }
    VDetectOptions& GetDetectOptions() { return detectOptions; }
    VCalcOptions& GetCalcOptions() { return calcOptions; }

private:
    VRunInstances(const VDetectOptions& detect, const VCalcOptions& calc, std::unique_lock<std::mutex> lock);

    VSituation situation;
    VDetectOptions detectOptions;
    VCalcOptions calcOptions;
    VDetectTables tables;
    VThreadInstance<VSituation> situationScope{situation};
    VThreadInstance<VDetectOptions> detectScope{detectOptions};
    VThreadInstance<VCalcOptions> calcScope{calcOptions};
    VThreadInstance<VDetectTables> tablesScope{tables};
};

// Makes the calling thread's run copies of the detection and calculation options (VRunInstances)
// again from the process-wide sets, under the lock, still never written to their files; the
// threads re-read their cached option values then. True when a value differs from what the
// copies held; false, with nothing done, on a thread without run copies.
bool RefreshRunOptions();
