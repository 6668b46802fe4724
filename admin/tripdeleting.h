#pragma once

// The main window's commands that remove trips, or some of their data, from the measurement
// database. None touches a trip file: a file whose trip went keeps its entry with "База" off.
// The lists change only after a deletion that the database committed.

#include "admin/triploading.h"

// "Удаление поездки из базы" over the selected folder files, after the question "Удалить
// выбранные поездки из базы?" ("Удаление файлов"): each stored trip of a selected file is
// removed in a transaction of its own (a station-way trip with its park's heights cleared), its
// entry loses "База" and its description leaves the trip list; failures are reported together
// at the end. No: nothing at all.
void DeleteTrailsOfFiles(const VTripCommandContext& context, const VListFiles& selected);
void DeleteTrailsOfFiles(const VTripCommandContext& context, const VListStations& selected);

// "Удаление поездок из базы" over the selected trips of the view's trip list, after the question
// "Удалить выбранные поездки из базы?" ("Удаление поездок из базы"): each trip in a transaction
// of its own, a station-way trip as DeleteTrailsOfFiles removes it; a failure is shown at once
// and the next trip follows. A trip whose row is already gone leaves the list.
void DeleteStoredTrails(const VTripCommandContext& context, const VListTrails& selected);

// "Частичное удаление измерительных данных": the kinds chosen in "Выберите данные для удаления"
// (the remembered choice) are removed from the selected main-way trips in one transaction; the
// descriptions are read again; the failure is reported with "dataupd_errors.log" offered. A
// cancelled choice does nothing, a choice of no kind says so (NO_KINDS_TO_DELETE) and removes
// nothing; in the station-way view the lists are only refreshed.
inline constexpr wchar_t NO_KINDS_TO_DELETE[] = L"Не выбраны данные для удаления. Ничего не удалено.";
void DeleteTrailKinds(const VTripCommandContext& context, const VListTrails& selected);

// "Удаление кривых из базы": removes the curves of the selected station-way trips; the trips stay
// with "База" on.
void DeleteStationCurves(const VTripCommandContext& context, const VListStations& selected);
