#pragma once

// Trips recorded on the ways of station parks, in the stw_ tables of the measurement database. A
// trip is named by its file name without folders (stw_trail.filename); its profile marks are its
// operator marks bound to way points (stw_opmark_to_point), whose heights the trip's profile gives.
//
// Every function but CountStationProfileMarks returns the empty text on success and otherwise
// the text for the user; each runs its database work in transactions of its own under a rollback
// guard, so that a failure or an exception leaves nothing of the failed step in the database and
// no transaction open on the shared connection. A failed statement answers with the statement,
// "\n\n" and the server's text (logged at level 1).

#include "calclib/trips/tripprogress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VFileName;
class VIBDatabase;
class VProgressBox;

// Enters the files one by one under a progress window with two lines and a cancel button
// ("Занесение измерительных данных в БД"; line 1 "Файл n из count [name]"). Returns, for every
// file that was not entered, its full path, a line feed, the reason and two line feeds; an
// exception costs only its file, whose reason is then the exception's words. Not connected: the
// connection's error text at once.
std::wstring AddStationTrails(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files);
std::wstring AddStationTrails(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                              const VTripProgressFactory& newProgress);

// Enters one trip, in one transaction: its stw_trail row on the way of the trip's station, park
// and way code, and its operator marks, one stw_opmark row per marked object with that object's
// type code (a mark of no object gives one row of type 11). Refused with "Запись о поездке уже
// существует" when the file name is there, or "Информация о станции '<code> - <name>' или о
// парке '<park>' отсутствует в базе". The progress box may be null; its steps show on line 0.
// Exceptions of the data set or of the row builder (a coordinate above 1E30) leave the function
// after the transaction is rolled back.
std::wstring AddStationTrail(std::shared_ptr<VIBDatabase> database, const VFileName& file, VProgressBox* progress);

// Replaces the curves of an entered trip (the station-way family of AddCurves) on the a-priori
// information of its station way, in one transaction. OPERATION_CANCELED_TEXT when the stop flag
// is set before anything starts (no statement runs), inside AddCurves or before the commit; "Необходимо занести
// поездку в базу" for a trip not entered. A cancellation or any failure rolls everything back, so
// the trip keeps the curves it had; an exception gives its words, logged at level 1. On success
// bar 1 advances once.
std::wstring AddStationPlanElements(std::shared_ptr<VIBDatabase> database, const VFileName& file,
                                    VProgressBox* progress = nullptr);

// The profile marks of the trip of the file name (only those whose point has a height when
// withHeight); -1 when not connected, when no trip has the name or when a query fails.
std::int64_t CountStationProfileMarks(std::shared_ptr<VIBDatabase> database, const std::wstring& fileName,
                                      bool withHeight);

// Gives every profile mark point of the trip without a height the trip's profile at the frame of
// the mark (six significant digits), reloads the trip's profile marks into its a-priori
// information and saves the trip file. "Запись о файле отсутствует в базе" or "Запись о файле не
// уникальна в базе" when the trip's row is missing or not unique.
std::wstring CalcStationPointHeights(std::shared_ptr<VIBDatabase> database, const VFileName& file);

// Removes the curves of the trip.
std::wstring DeleteStationPlanElements(std::shared_ptr<VIBDatabase> database, const VFileName& file);

// Clears the heights of the points of every way of the trip's park (SET_NULL_HEIGHT).
std::wstring ResetStationWayHeights(std::shared_ptr<VIBDatabase> database, const std::wstring& fileName);

// Clears the heights of the park as ResetStationWayHeights does and removes the trip's row (its
// marks and curves go with it), in one transaction: when the heights cannot be cleared the trip
// is still removed and the reason, followed by a line feed, is returned; when the trip cannot be
// removed nothing changes, and the text is the reset's reason, if any, followed by the failure.
std::wstring DeleteStationTrail(std::shared_ptr<VIBDatabase> database, const std::wstring& fileName);
