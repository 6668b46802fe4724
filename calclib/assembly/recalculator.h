#pragma once

// The recalculation of one trip ("Оценка ГРК"): every frame of the trip through the whole
// detection chain again, the run's outputs written into a new output folder under the spooler
// folder, and, when asked, the trip's oversteps, tape pictures, zero lines and history replaced
// in the trip file.

#include "baselib/dataflow/dataflow.h"
#include "baselib/time/timelib.h"
#include "calclib/oversteps/correctioncarry.h"
#include "t6flib/files/programfolders.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VDataSet;
class VLiveKmData;
class VProgressBox;

// The frame parameters a recalculation loads after the coordinates and the corrupt flags, in
// this order; a parameter the trip lacks stays unloaded.
extern const std::array<std::int32_t, 57> RECALCULATION_FRAME_CODES;

// What the graph tape stage of a recalculation is made with.
struct VTapeStageSettings
{
    std::wstring outputFolder;
    // Where the tapes put the page images (its folder "graph"); empty when none is wanted.
    std::wstring tempFolder;
    // The file stem of the run.
    std::wstring stem;
    VTime tripTime;
    // " перешифровка [<trip file name>]".
    std::wstring title;
    std::wstring aprinfoDateText;
    std::wstring rideKindText;
    std::wstring carNumber;
    std::wstring vehicleVendor;
    std::wstring vehicleModel;
};

using VKmStage = VDataIn<boost::shared_ptr<VLiveKmData>>;
// Makes the graph tape stage: the program hands in the tapes of the chart library, which lie
// above this one.
using VTapeStageFactory = std::function<std::unique_ptr<VKmStage>(const VTapeStageSettings&)>;

// Recalculates the frames first ... end-1 (end lowered to the frame count) of the trip opened in
// the data set with the a-priori information, fed in the order of travel (from the last frame
// back when the trip's movement direction, reversed by `reverse`, is negative; `reverse` negates
// the gradient the run sees as well, and the data set has its own back afterwards). The output
// folder, a new folder of the spooler named by the time, the direction and the way (made by this
// run: one that finds the name taken by another run of the process takes the next millisecond's),
// receives the a-priori report, the options in force, the processing logs, the statement
// workbooks, the graph tapes and the zero-line and switch CSV files; its path goes into
// outputFolder. With `save` the collected oversteps, sorted by coordinate, replace the
// caller's list and the trip's stored oversteps, the zero lines and a history record are stored,
// and (when SAVE_POLICY_T6F is "Да") the tape pictures replace those of the trip; the trip file is
// written only after the whole run. Oversteps that missed their kilometre are counted in the log.
//
// False, with the reason logged and nothing else done, when the coordinates or the corrupt flags
// do not load. A stage's exception, a trip file that cannot be written, and a stop asked through
// the progress box (polled once per rated kilometre; VUserException) end the run: the trip file
// stays as it was. The outputs written so far stay, but when the run ends before all of them are
// written its folder is renamed with INCOMPLETE_OUTPUT_SUFFIX (outputFolder gets the new name),
// which the log tells. The temporary folder of the tapes never
// outlives the call. The process-wide situation holds the trip's situation afterwards. A null
// progress box reports nothing and never stops. The output and temporary folders lie in the
// folder set's spooler and temporary folders. The chain runs on `workers` worker threads as
// VRecalculationChain takes them.
// What the output folder of a run that ended before writing all its outputs gets after its name.
inline constexpr wchar_t INCOMPLETE_OUTPUT_SUFFIX[] = L" (не завершено)";

// What saving the results did with the operator's corrections of the trip.
struct VSavedCorrections
{
    VCarriedCorrections corrections;
    // Corrections would be lost, so the trip file was not written: everything else of the save
    // stands ready in the data set, which the caller writes (VDataSet::Save) only when the user
    // agreed, or drops.
    bool held = false;
};

// With `save` the operator's corrections of the stored oversteps are carried onto the new ones
// (CarryCorrections) and the log tells how many the trip kept and lost; when some would be lost
// the file is not written and `saved` (when given) says so and names them.
bool Recalculator(bool save, bool reverse, VDataSet& dataSet, const VAprinfo& aprinfo, VProgressBox* progress,
                  std::uint64_t first, std::uint64_t end, std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps,
                  std::wstring& outputFolder, const VTapeStageFactory& makeTapeStage,
                  const VProgramFolders& folders = VProgramFolders::Instance(), std::size_t workers = 1,
                  VSavedCorrections* saved = nullptr);

// Makes a new folder in the existing parent, named by the current time and the two texts
// (MakeTimestampName); a name another run took first gives the next millisecond's.
// VSimpleException "Не удалось создать папку" when it cannot be made.
std::wstring MakeTimestampFolder(const std::wstring& parent, const std::wstring& first, const std::wstring& second);

// The first "recalc.<process id>.<n>" (n = 0, 1, ...) of the folder set's temporary folder that
// does not exist yet; only the name is chosen (a run makes the folder at once, so that runs at
// the same time never share one).
std::wstring MakeTempFolderName(const VProgramFolders& folders);
// Removes the folder with everything in it; a failure is logged, never thrown.
void RemoveTempFolder(const std::wstring& folder);

// A tape page image of the folder "graph": "<prefix>_<a>_<b>.<extension>".
struct VTapePictureFile
{
    std::wstring path;
    std::wstring prefix;
    std::int32_t id = 0;
    std::int32_t index = 0;
};
// The tape images of the folder and its sub-folders, by prefix, then index (b); names that do not
// split into three parts are ignored, and so, with an error logged, are those whose numbers are
// no 32-bit decimal numbers.
std::vector<VTapePictureFile> ListTapePictures(const std::wstring& folder);
// The picture type of a tape prefix: 3 geometry "G", 4 extra "X", 5 "E" and the 2230 tape "Т",
// 0 for the experimental tape "N" (it has no type of its own); -1 for any other prefix.
std::int32_t TapePictureType(const std::wstring& prefix);
