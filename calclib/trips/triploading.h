#pragma once

// Entering main-way trip files into the measurement database, and updating trips that are there.
//
// One trip is one transaction: its msr_trail row, the a-priori information, every chosen kind
// and the side exits are committed together at the end, or not at all. Each kind runs under a
// savepoint of its own: a loader that reports a failure or throws is rolled back to it, so its
// tables keep the rows and counters they had before, its failure goes into the trip's error
// report, and the load goes on with the next kind. Over rows of an earlier load, a kind is rolled
// back so too when a source that the load asked so far (the preparation, the kinds before it and
// its own loader) is damaged in the file (VReloadSourceCheck), with the line "<kind's caption>: данные в файле повреждены, записи в базе сохранены" in
// the report; on a first load what it wrote stays. A cancellation, a failing header, trip id or
// a-priori step, a database failure outside a kind and a failing commit roll the whole
// transaction back: the database is then as it was before the load, and a new trip leaves no
// row. A file counts as entered only when its transaction committed.
//
// The curve rows carry the pictures of the process's curve picture function
// (SetCurvePictureFunction, calclib/measurements/curvedbwriter.h), which a program sets before it
// loads trips; without one they are written without a picture.

#include "calclib/trips/tripkinds.h"
#include "calclib/trips/tripprogress.h"

#include <memory>
#include <string>
#include <vector>

class VFileName;
class VIBDatabase;
class VProgressBox;

// Enters one trip file with the chosen kinds (in the order of the loading steps; kind 8 has no
// step; the side exits always run). Update changes only the texts. The progress box may be null;
// the steps show on line 0 and advance bar 1.
//
// Each chosen kind is entered, skipped or failed. A kind the trip cannot give (its loader's
// SkipKind: channels or marks absent, or there and empty; or a parameter the file lacks, whose
// kind keeps its rows of an earlier load) is skipped: an information line in the log, and named
// with its reasons in the final line. Returns the empty text when no kind failed, or the trip's
// error report: for each kind that failed its loader's text, or the step's error prefix and the
// failure's words, or the prefix and TRIP_LOADER_MISSING_TEXT for a chosen kind that has no
// loader yet, or the line of a kind that kept its rows because its data in the file are damaged,
// each followed by "\n\n"; loaded is then true. When the trip is not written (the file does not
// open, its coordinate does not load, the header, trip id or a-priori information fails, the
// commit fails) the reason is returned and loaded stays false. A stop request returns the step's
// cancellation result (the cancellation marker for the first seven steps, "Операция прервана" for
// the later ones), and the marker when the stop flag is set before anything starts. Failures of
// the database outside a kind throw after the transaction is rolled back. The final log line of a
// written trip says "успешно завершено" (level 3) only when no kind failed, else "завершено с
// ошибками, не занесено видов данных: <n>" (level 1), or, when the loaders left out rows the
// database refused (CountRowNotWritten), "завершено, не записано строк: <n>" as a warning; it
// ends with SKIPPED_KINDS_TEXT and "<kind> (<reasons>)" for each skipped kind, joined by "; ".
// Another user's work on the trip (a row of it that another transaction holds longer than the
// connection's lock wait, changed since the load began, or the same new trip entered by another
// transaction) ends the load at the step it meets it: VTripConflict (tripconflict.h) is thrown
// after the whole transaction is rolled back.
// The words before the kinds a trip could not give in the final log line of its load.
inline const std::wstring SKIPPED_KINDS_TEXT = L"Не занесено, так как в поездке нет этих данных: ";

std::wstring LoadTrailToDatabase(std::shared_ptr<VIBDatabase> database, const VFileName& file, VProgressBox* progress,
                                 bool update, const VTripDataKinds& kinds, bool& loaded);

// Enters or updates the files one by one under a progress window with two lines and a cancel
// button. A chosen set with kind 22 is replaced, file by file, by the kinds GetTrailDataToUpdate
// finds; a file with none counts as unchanged. Station-way files (stationWays) enter their curves
// with AddStationPlanElements whatever kinds were chosen, and count as entered only when it
// succeeded. Each entered file is appended to loadedFiles. Returns the run's error text: per
// file with a failure, "n: name" and a line break, then the failure (for another user's work on
// the trip, the message of VTripConflict, its details logged) and two line breaks; a
// cancelled file ends the run with "Операция прервана" and one line break. Not connected: the
// connection's error text at once. A statement's wait for another user's trip shows on line 1
// (VTripLockWaitNotice).
std::wstring LoadTrailsToDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  bool stationWays, bool update, const VTripDataKinds& kinds,
                                  std::vector<VFileName>& loadedFiles);
std::wstring LoadTrailsToDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  bool stationWays, bool update, const VTripDataKinds& kinds,
                                  std::vector<VFileName>& loadedFiles, const VTripProgressFactory& newProgress);
