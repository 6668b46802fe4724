#pragma once

#include "uilib/http/peersettings.h"

#include <wx/datetime.h>

#include <map>
#include <optional>
#include <string>

class wxConfigBase;

// The keys of the perspectives of the two views in the two layouts.
inline constexpr wchar_t MAIN_WAYS_PERSPECTIVE[] = L"MainWaysPerspective";
inline constexpr wchar_t MAIN_WAYS_WIDE_PERSPECTIVE[] = L"MainWaysPerspective_20190523";
inline constexpr wchar_t STATION_WAYS_PERSPECTIVE[] = L"StWaysPerspective";
inline constexpr wchar_t STATION_WAYS_WIDE_PERSPECTIVE[] = L"StWaysPerspective_20190523";

// What the main frame keeps in ".admin" between runs.
struct VAdminSettings
{
    bool logDebug = false;
    std::wstring graphGroup;
    std::wstring graphName;
    // Missing: today.
    std::optional<wxDateTime> dateFrom;
    std::optional<wxDateTime> dateTo;
    bool timeLimit = false;
    // By perspective key; a key without text is built by the frame.
    std::map<std::wstring, std::wstring> perspectives;
    int layout = 0;
    int view = 0;
    std::wstring road = L"Все дороги";
    bool showNoParks = true;
    std::optional<std::wstring> directionWay;
    std::optional<std::wstring> station;
    std::optional<int> mainSortType;
    std::optional<int> stationSortType;
    // Written only: the pane's visibility comes from the perspective.
    bool showLog = false;
    // Trip file operations.
    // The last state of "Переместить в корзину" of the deletion question.
    bool deleteToRecycleBin = true;
    // Report forms and ВЕКТОН exports.
    // The checked templates of the report forms and of the exports as the template tree writes
    // them; written only when set, so that the frame's own save leaves them.
    std::optional<std::wstring> checkedTemplates;
    std::optional<std::wstring> checkedExports;
    // The network peers, one key each, the structure's values where a key is missing or bad;
    // read only, the operator sets them in the file.
    VPeerSettings peers;
    // ЛИРС packages.
    // The folder of the last export; kept in the file when missing here.
    std::optional<std::wstring> lirsExportFolder;
};

// Reads the settings. A value that does not parse (a sort state or a layout that is no whole
// number, a date not in the form "%m.%d.%Y") is logged and its default used, so that a damaged
// file never keeps the program from starting.
VAdminSettings ReadAdminSettings(const wxConfigBase& config);

// Writes every key (dates as "%m.%d.%Y", sort states as "%d"); keys of other commands stay.
void WriteAdminSettings(wxConfigBase& config, const VAdminSettings& settings);
