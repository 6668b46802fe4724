#pragma once

// The commands that compute or repair measured data of trip files in place: the recalculation
// dialog of one file, the heights of the station-way points from the trips' profiles and their
// removal, the curvature and course rebuilt from the alignments, and the corrupt alignments
// replaced from the curvature. GUI thread only; every box goes through the replaceable box
// functions.

#include "t6flib/files/filename.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDirectory;
class VIBDatabase;
class VProgressBox;
class VRecountDialog;
class wxWindow;

// Shows the recalculation dialog modally and answers its end; empty: ShowModal.
using VRecountShow = std::function<int(VRecountDialog& dialog)>;

// The recalculation dialog over the file; when it ends with its save (5100) the file's entry of
// the directory is re-read (its station list when stationFile, else its file list) and true comes
// back. Any other end changes nothing.
bool RecalculateTripFile(wxWindow* parent, const VFileName& file, VDirectory& directory, bool stationFile,
                         const VRecountShow& show = {});

// The heights of the station-way points from the profiles of the trips of the files: in each
// round the file whose trip has most marks bound to points with a height (-1 for a trip not in
// the database) goes next, the earliest of equal counts; its points without height get its
// profile and its file is saved. The counts are taken anew in every round, so they see the
// heights of the rounds before. The progress bar 0 advances per file. The text for the user of
// the files that failed: each file's name, a line break, its reason and two line breaks; empty
// when none failed.
std::wstring CalculateStationProfiles(const std::shared_ptr<VIBDatabase>& database,
                                      const std::vector<VFileName>& files, VProgressBox& progress);

// The heights of the park of each file's trip cleared, in the order of the files; the text of the
// failures as above, with the full path of each file.
std::wstring DeleteStationProfiles(const std::shared_ptr<VIBDatabase>& database, const std::vector<VFileName>& files);

// The curvature, the course and the mean curvature of each file rebuilt from its two alignment
// channels and saved. A file that does not open, lacks an alignment channel or is not saved is
// left as it was; the text for the user names it with the reason and says it is unchanged; empty
// when every file was rewritten. Each failure is logged as an error; saved is told of each file
// rewritten.
std::wstring RestoreCurvatureOfFiles(const std::vector<VFileName>& files,
                                     const std::function<void(const VFileName&)>& saved = {});

// Every frame of the file whose alignment is flagged corrupt gets it from the curvature (through
// CurvatureToRich) and the other side's alignment, in double precision stored as floats, its flag
// cleared; the file is saved, also without a corrupt frame, and "Рихтовка исправлена" logged. A
// file that does not open, whose channels do not load or that is not saved is said in a box
// "Ошибка при открытии файла" over the parent with the file and the reason (an unsaved file is
// said to be unchanged); false then.
bool ReplaceFaultyAlignment(const VFileName& file, wxWindow* parent);

// The trip file chosen with "Открыть" ("Файлы поездок(*.t6f)|*.t6f", starting in the folder), then
// ReplaceFaultyAlignment; a cancelled choice does nothing. The file when it was rewritten.
std::optional<VFileName> ReplaceFaultyAlignmentOfChosenFile(const std::wstring& folder, wxWindow* parent);
