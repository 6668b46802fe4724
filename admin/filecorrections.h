#pragma once

#include "admin/fileselection.h"

// The corrections of one selected trip file: the codes of the rail-profile machine taken over
// from another ride, the header correction with its rename, the oversteps, the rail gaps and the
// pictures of the under-car cameras. GUI thread only; every box goes through ShowMessageBox.

#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VCorrectTrailDialog;
class VDirectory;
class VIBDatabase;
class wxWindow;

// What a load of the machine's codes counted: the frames of both files, the receiver's frames
// whose codes already equalled the source's, and the frames that took the source's codes.
struct VPprCodeLoad
{
    std::size_t sourceFrames = 0;
    std::size_t receiverFrames = 0;
    std::size_t matches = 0;
    std::size_t loads = 0;
};

// The history text of a load.
std::wstring PprCodeLoadText(const VPprCodeLoad& load);

// Copies PPR_FILE_CODE and PPR_KADR_CODE of the source into the receiver frame by frame, a
// receiver frame taking the codes of the source frame with its distance counter (DPP); a receiver
// without the codes gets them with zeros first. The receiver is saved with the history record,
// and the record's text is logged afterwards. A refusal (the same file, a missing parameter, a
// file that does not open) or a failed save is logged and shown in a box "Ошибка" over the parent,
// the receiver unchanged; unequal frame counts are logged as a warning only. The count of the
// saved load; nothing when the receiver was not saved.
std::optional<VPprCodeLoad> LoadPprFileCodes(wxWindow* parent, const VFileName& source, const VFileName& receiver,
                                             const VTripProgressFactory& progress);

// Shows the header correction dialog modally and answers with its button.
using VCorrectTrailShow = std::function<int(VCorrectTrailDialog& dialog)>;

// The header correction of the file over the parent. After "Сохранить" a new path asked for is
// taken by RenameCorrectedTrip, which never replaces a file: the list entry follows the file to
// its new path only when it moved, and otherwise is re-read under the old one, as is the entry of
// a file whose name was kept. True when the dialog saved the header.
bool CorrectTrailInfo(wxWindow* parent, const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                      VDirectory& directory, bool station, const VCorrectTrailShow& show);
