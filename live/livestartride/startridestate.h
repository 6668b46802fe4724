#pragma once

// What the start-ride dialog decides from its controls, as plain data: whether the choice can be
// confirmed (the status line and the controls to enable), the way search over a tree's way texts
// and what a confirmed choice writes into the ride description, the live settings and the
// detection options. The dialog reads its controls into these records and shows the results.

#include "baselib/time/timelib.h"
#include "live/livestartride/routeediting.h"
#include "live/ride/ridedescr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VLiveConfig;
class VDetectOptions;

// Whether the pattern occurs in the text, letters compared by their Unicode upper case, so that
// Cyrillic letters match whatever the process's locale; false for an empty text or pattern.
bool ContainsNoCase(const std::wstring& text, const std::wstring& pattern);

// The way search over the texts of a tree's ways: the first match after the selected way, else the
// first before it. Nothing when only the selected way matches, when none does, or for an empty
// pattern: the selection then stays.
std::optional<std::size_t> FindWayText(const std::vector<std::wstring>& texts, std::optional<std::size_t> selected,
                                       const std::wstring& pattern);

// The file types the INM chooser offers: INM files by either case of their extension, as the
// file system tells them apart, and every file.
inline constexpr const wchar_t* INM_FILE_TYPES = L"Файлы INM (*.inm, *.INM)|*.inm;*.INM|Все файлы|*";
// Where the INM chooser opens: the folder of the last INM file; else the folder of the
// database's file, where the sample keeps its INM file; else the user's data folder. A folder
// that is no longer there is passed over, so the chooser never falls back on the working folder.
std::wstring InmChooserFolder(const std::wstring& lastFolder, const std::wstring& databasePath,
                              const std::wstring& dataFolder);

// The controls the state check reads.
struct VStartRideChoices
{
    bool unscheduled = false;
    // Check box 223: the coordinate comes from the measuring computer (or goes on after an exit),
    // so the start point is not typed.
    bool sensorCoord = false;
    // The lines "км" and "м" of "Точка привязки".
    std::wstring km;
    std::wstring m;
    // "Изменение километража" at "убывание".
    bool decreasing = false;
    // Whether the ride description's INM file is there.
    bool inmFileExists = false;
    // Why the file's information was refused (ReadInmInfo's error), which the status shows after
    // "Файл не опознан как INM: "; empty when it was read or not looked at.
    std::wstring inmRefusal;
    // The way chosen in the main-way or station-way tree with its ends; no way and no points
    // before one is chosen.
    VLiveRouteFragment section{nullptr, nullptr, nullptr};
};

// The verdict of the state check: the status line and what is enabled.
struct VStartRideState
{
    std::wstring status;
    // OK and "Проверка".
    bool confirm = false;
    // "Удалить с начала" and "Удалить с конца": the route has a section.
    bool removeSections = false;
    // "Сохранить" and "Перевернуть точки": the last section is closed.
    bool closedRoute = false;
    // "Точка привязки", "Привязка координат" and "Изменение километража".
    bool startPoint = false;
    bool binding = false;
    bool kmChange = false;
    // "Источник данных", and the INM file's name line with its "Поиск".
    bool dataSource = false;
    bool inmFile = false;
};

// Checks the choices against the ride description and, unless the start point comes from the
// measuring computer, writes its kilometre direction and start point into it as far as they
// parse. The status is the first problem found, or "Ok".
VStartRideState CheckStartRideState(const VStartRideChoices& choices, VLiveRideDescr& ride);

// What the dialog's OK says before a ride starts that would connect nowhere: a new ride over the
// network ("Сеть") while the address of the measuring computer (the setting Sensor, blank or
// empty) is not set. Empty when the ride may start: an unscheduled exit, an INM file, or an
// address given.
std::wstring CheckNetworkSource(bool unscheduled, std::int32_t dataSource, const std::wstring& sensor);

// The controls a confirmed choice takes its values from.
struct VStartRideConfirmation
{
    bool unscheduled = false;
    // Check box 223 and "Корректировать координату по метке оператора".
    bool sensorCoord = false;
    bool confirmCoord = false;
    // " Привязка координат ": "км столб", "станция", "стрелка", "пикет", "мост" (route choice).
    std::array<bool, 5> startObjects{};
    // " Кнопка точки съезда " (unscheduled exit).
    std::int32_t chrouteButton = 0;
    // "Привязка координат": the position and whether the control was enabled.
    std::int32_t binding = 0;
    bool bindingEnabled = false;
    bool sideway = false;
    // " Тип проезда ".
    std::int32_t rideKind = 0;
    bool printGeometry = false;
    bool printExtra = false;
    bool printExtra2330 = false;
    // The positions of " Нулевая линия " and " Инструкция " among their options' allowed
    // values (-1 none), and the texts of " Начальник смены " and " Вагон сопровождали ".
    std::int32_t passport = -1;
    std::int32_t instruction = -1;
    std::wstring chief;
    std::wstring accompanied;
    // The dialog's ride start clock.
    VTime clock;
    // The way chosen in the main-way or station-way tree.
    VLiveRouteFragment section{nullptr, nullptr, nullptr};
};

// What a confirmed choice does after the state check, up to the save of the settings: the
// settings of its mode and the side-track flag, the options in memory, the ride time from the
// clock, the route (the chosen way, from the typed start point on when the direction is known),
// the current database in every section, the ride kind, and the snapshot of the settings, never
// marked as a ride a control message started.
void ApplyStartRide(const VStartRideConfirmation& confirmation, VLiveRideDescr& ride, VLiveConfig& config,
                    VDetectOptions& options);
