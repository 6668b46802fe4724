#pragma once

// The check of the a-priori description before a ride ("Проверка" of the start-ride dialog):
// report templates of the group "live", chosen by the operator, built over the way section or the
// route the dialog holds and opened one by one. The dialog hands in what it holds as plain data,
// the tests their recorders. GUI thread only.

#include "calclib/trips/tripprogress.h"
#include "grlib/paramdrawing/waysectionentry.h"
#include "live/ride/ridedescr.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VIBDatabase;
class VPreview;
class VReportSelectDialog;
class VXMLReportBuilder;
class wxWindow;

// What the check asks of the operator and the desktop. Empty members are the real ones.
struct VAprinfoCheckServices
{
    // The modal template dialog; true for its run button.
    std::function<bool(VReportSelectDialog& dialog)> showTemplates;
    // The output folder; empty when the operator chose none.
    std::function<std::wstring(wxWindow* parent)> chooseFolder;
    // The preview handler of one template's build.
    std::function<std::shared_ptr<VPreview>(wxWindow* parent)> newPreview;
    // The progress window of one template's build.
    VTripProgressFactory progress;
    // Opens a built report with a command template ("%f" the path).
    std::function<void(const std::wstring& command, const std::wstring& path)> open;
};

// The services with every empty member filled with the real one.
VAprinfoCheckServices RealAprinfoCheckServices(VAprinfoCheckServices services);

// What the start-ride dialog holds when the check runs.
struct VAprinfoCheck
{
    // Boxes and dialogs stand over it (may be none).
    wxWindow* parent = nullptr;
    std::shared_ptr<VIBDatabase> database;
    // The template folders of the program and of the user.
    std::wstring programFolder;
    std::wstring userFolder;
    // VLiveSelectionMode.
    std::int32_t mode = LIVE_SELECT_MAIN_WAY;
    // The way chosen in the main-way tree with its start and end points; none when none is chosen.
    std::optional<VLiveRouteFragment> section;
    std::vector<VLiveRouteFragment> route;
};

// The fragment as a way section for the queries, its ends in ascending order (a fragment run
// against the kilometres covers the same stretch); none without a way, a direction code or both
// points.
std::optional<VWaySectionEntry> AprinfoCheckEntry(const VLiveRouteFragment& fragment);

// The text of SQL_WAY_SECTIONS: one SELECT per section ("union " between them) over ADM_WAY and
// ADM_DIRECTION by the codes, written as literals, giving direction_code, way_code, ADM_WAY_ID,
// start_km, start_m, end_km, end_m (metres truncated) and the absolute start_abs and end_abs of
// today, ordered by the codes and the start. Empty without a section.
std::wstring AprinfoCheckWaysQuery(const std::vector<VWaySectionEntry>& sections);

// The sections the check covers in its mode: the chosen way in main-way mode, the fragments of
// the route that have a way and both points in route mode, none for a station way.
std::vector<VWaySectionEntry> AprinfoCheckSections(const VAprinfoCheck& check);

// The whole command (the handler of "Проверка"): without a connection the runtime error
// "Отсутствует соединение с базой данных"; then the template dialog "Проверка априорных данных"
// (cancel ends it), the output folder (none ends it), and for each chosen template in the
// dialog's order its build into the folder under a progress window "Формирование отчета" and
// its opening with the template's open command. In main-way mode without a usable way each
// template shows "Выберите направление и путь" and builds nothing; in station-way mode nothing
// is built. A failing template shows its error and the next runs; a stop asked in the progress
// window or the preview is logged and ends the command. The builder reads in a read-only
// transaction of its own, so the command starts none.
void CheckAprinfo(const VAprinfoCheck& check, const VAprinfoCheckServices& services = {});
