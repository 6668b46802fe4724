#pragma once

// The main window's commands that enter trips into the measurement database or update them
// there, and the check after them that brings the folder lists and the database trip lists into
// line with what the database holds. Each command takes the connection, the lists and the
// selection it works on, so that a handler of the frame only passes its own; every question goes
// through the box function and the kinds chooser, every progress window through the factory.
// A trip is matched by its file name without folders, letter case included.

#include "admin/errorreport.h"
#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/importexport/dataexportdialog.h"
#include "uilib/tripfiles/descriptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class VTrailListCtrl;
class wxWindow;

inline constexpr wchar_t NO_KINDS_TO_LOAD[] =
    L"Не выбраны данные для занесения/обновления. Поездки не занесены и не обновлены.";

// What the database commands read and change of the main window.
struct VTripCommandContext
{
    std::shared_ptr<VIBDatabase> database;
    // The lists of the view the command runs in: the station-way ones when set.
    bool stationView = false;
    // The folder collections of the lists 74 and 76 and the database trip lists 75 and 77.
    VListFiles& files;
    VListStations& stations;
    VListTrails& trails;
    VListTrails& stationTrails;
    // The window the questions stand over; may be none.
    wxWindow* parent = nullptr;
    VTripProgressFactory newProgress = NewProgressWindow;
    VDataKindsChooser chooseKinds = ChooseDataKinds;
    // Re-filters and repaints the lists (the frame's RefreshLists); may be empty.
    std::function<void()> refreshLists;
    // Opens a kept error log; empty: the desktop opens it.
    VReportFileOpener openReport;
};

// Looks up each file's trip row in one read transaction under a window "Проверка занесения
// файлов": a stored trip gets a fresh description in the view's trip list (in place, or
// appended) and "База" on in the view's folder collection; a trip that is not stored leaves the
// trip list and loses "База". A failure of the database is shown once and ends the check; the
// files after it keep their states. Nothing without a connection.
void CheckLoadedTrails(const VTripCommandContext& context, const std::vector<VFileName>& files);

// "Занесение поездки в базу": enters the selected station-way files (sorted), checks them and
// reports the failures with "dataexport_errors.log" offered.
void EnterStationTrails(const VTripCommandContext& context, const VListStations& selected);

// "Занесение кривых в базу": enters the curves of the selected station-way files that are
// stored ("База" on), checks every selected file and offers "stdataexport_errors.log".
void EnterStationCurves(const VTripCommandContext& context, const VListStations& selected);

// "Занесение или обновление поездки в БД" over the selected folder files, and "Обновление
// поездки в базе" over the selected stored trips: a trip whose file is not in the folder is
// reported and skipped; the kinds are asked ("Выберите данные для занесения/обновления", nothing
// checked at first), and a cancelled choice ends the command with nothing done; a choice of no
// kind says so (NO_KINDS_TO_LOAD) and enters nothing. The entered
// files are checked, the lists refreshed and the failures reported with "dataupd_errors.log".
// Both work on the main-way lists.
void EnterOrUpdateTrails(const VTripCommandContext& context, const VListFiles& selected);
void UpdateStoredTrails(const VTripCommandContext& context, const VListTrails& selected);

// "Обновление списка поездок в базе": reloads the main-way trip list under a window
// "Обновление поездок в базе"; the files are looked for in the folder.
void ReloadTrailList(const VTripCommandContext& context, VTrailListCtrl& list, const std::wstring& folder);
