#pragma once

// Several trips of one re-decoding recalculated at once in one process, each as Recalculator
// does it alone, on a thread of its own with its own situation and option sets.

#include "calclib/assembly/recalculator.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VDataSet;
class VDetectOptions;
class VProgramFolders;
class VProgressInterface;

// One trip of a batch: opened by the caller for reading, with the a-priori information to run it
// with. All three outlive the batch and are touched by nobody else while it runs.
struct VBatchTrip
{
    VDataSet* dataSet = nullptr;
    const VAprinfo* aprinfo = nullptr;
    // The detection options of its run (the instruction, say); none: those the calling thread
    // reads. Copied when the run starts.
    const VDetectOptions* detectOptions = nullptr;
};

enum class VBatchOutcome
{
    // Not begun: the batch was stopped before its turn.
    WAITING,
    // Recalculated (and saved, when the batch saves).
    DONE,
    // The coordinates or the corrupt flags did not load (Recalculator's false; the reason logged).
    NOT_LOADED,
    // A stage, a writer or the data set failed; the trip file is as it was.
    FAILED,
    // Stopped by the user while it ran; the trip file is as it was.
    STOPPED,
};

struct VBatchResult
{
    VBatchOutcome outcome = VBatchOutcome::WAITING;
    // The failure's description (FAILED).
    std::wstring error;
    // With save, the oversteps saved into the trip, by coordinate.
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    // With save, what became of the operator's corrections; a DONE trip that would lose some is
    // held: its file is not written, and its data set stands ready for the caller to save or drop.
    VSavedCorrections corrections;
    std::wstring outputFolder;
    // The run's wall time.
    double seconds = 0;
};

struct VBatchSettings
{
    // Recalculator's save and reverse, for every trip.
    bool save = false;
    bool reverse = false;
    // How many trips run at once; 0: as many as the machine has processors.
    std::size_t parallel = 0;
    // Called on the runs' threads, several at once.
    VTapeStageFactory makeTapeStage;
    // Where the runs write their output and temporary folders; none: the program's.
    const VProgramFolders* folders = nullptr;
    // The progress level of each trip's line, by trip (one for each, or std::invalid_argument);
    // none: trip i has level i.
    std::vector<unsigned> lines;
    // Called on the calling thread for each trip that ended (DONE, NOT_LOADED, FAILED or
    // STOPPED), in the order they end, while the others go on.
    std::function<void(std::size_t trip, const VBatchResult& result)> ended;
};

// Recalculates every frame of each trip, `parallel` trips at a time in the order given, each as
// Recalculator alone would (its own output folder, its trip file written only after its whole
// run), with VRunInstances of its options on its thread, over what the calling thread has
// installed (VThreadInstances). A trip that fails is logged and the others go on.
//
// Progress: each trip has a level of the interface for its line ("<file name>: " and the
// driver's inner line, its bar the run's frames). Only the calling thread talks to the interface: it shows the
// lines' latest state and lets the interface handle input about ten times a second. A stop asked
// there (GetStopFlag) stops every running trip at its next kilometre, unsaved, and starts no
// other; the trips already ended keep their results. The interface may be null.
//
// Returns when every run has ended, with a result per trip in the order given. An exception of
// `ended` or of the interface stops the batch as a stop does and leaves the function once every
// run has ended.
std::vector<VBatchResult> RecalculateBatch(const std::vector<VBatchTrip>& trips, const VBatchSettings& settings,
                                           VProgressInterface* progress);
