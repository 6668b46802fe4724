/*
 * Converts the main frame's settings between a wxConfigBase and the VAdminSettings structure.
 * Reading goes through small helpers that fetch each entry as text and parse it here, so a bad
 * entry is logged and replaced by a default instead of stopping the start. Writing uses the same
 * keys and the same date format, and skips the optional texts and sort states that are unset,
 * which leaves their stored entries alone. The peers are read but not written back.
 */
#include "admin/adminsettings.h"

#include "baselib/text/strlib.h"
#include "uilib/http/peersettingsload.h"

#include <wx/config.h>

#include <array>

namespace {

// Month first, and shared by reading and writing: a change here makes dates already stored
// unreadable or misread.
const wchar_t DATE_FORMAT[] = L"%m.%d.%Y";

const std::array<const wchar_t*, 4> PERSPECTIVE_KEYS = {MAIN_WAYS_PERSPECTIVE, MAIN_WAYS_WIDE_PERSPECTIVE,
                                                        STATION_WAYS_PERSPECTIVE, STATION_WAYS_WIDE_PERSPECTIVE};

void LogBadValue(const wchar_t* key, const wxString& text)
{
    LogBadSettingsValue(key, text.ToStdWstring());
}

// Tells a missing entry (nullopt) from one stored empty (an empty string), a difference that the
// optional settings depend on.
std::optional<wxString> ReadText(const wxConfigBase& config, const wchar_t* key)
{
    wxString text;
    if (!config.Read(key, &text))
        return std::nullopt;
    return text;
}

// A missing entry gives nullopt silently, an unparsable one gives it after a log line; the caller
// chooses the default.
std::optional<int> ReadInt(const wxConfigBase& config, const wchar_t* key)
{
    const auto text = ReadText(config, key);
    if (!text)
        return std::nullopt;
    int value = 0;
    if (!TryParseInt(text->ToStdWstring(), value))
    {
        LogBadValue(key, *text);
        return std::nullopt;
    }
    return value;
}

std::optional<wxDateTime> ReadDate(const wxConfigBase& config, const wchar_t* key)
{
    const auto text = ReadText(config, key);
    if (!text)
        return std::nullopt;
    wxDateTime date;
    wxString::const_iterator end;
    // ParseFormat may succeed on the beginning of the text, so the end is compared too:
    // "03.15.2024 10:00" stops before the time and is refused.
    if (!date.ParseFormat(*text, DATE_FORMAT, &end) || end != text->end())
    {
        LogBadValue(key, *text);
        return std::nullopt;
    }
    return date;
}

// Read as text: the configuration's own number reader reports a bad entry in a box.
bool ReadBool(const wxConfigBase& config, const wchar_t* key, bool defaultValue)
{
    const auto text = ReadText(config, key);
    if (!text)
        return defaultValue;
    int value = 0;
    // Only 0 and 1 count, the two forms in which wxConfig stores a bool. An entry of "2" or "true"
    // is logged and the default returned.
    if (!TryParseInt(text->ToStdWstring(), value) || (value != 0 && value != 1))
    {
        LogBadValue(key, *text);
        return defaultValue;
    }
    return value == 1;
}

} // namespace

VAdminSettings ReadAdminSettings(const wxConfigBase& config)
{
    VAdminSettings s;
    s.logDebug = ReadBool(config, L"log_debug", false);
    s.graphGroup = ReadText(config, L"SelectedGraphGroup").value_or(wxString()).ToStdWstring();
    s.graphName = ReadText(config, L"SelectedGraphName").value_or(wxString()).ToStdWstring();
    s.dateFrom = ReadDate(config, L"DateFrom");
    s.dateTo = ReadDate(config, L"DateTo");
    s.timeLimit = ReadBool(config, L"Checked", false);
    // All four keys get an entry in the map, an empty one when the configuration has no text for
    // them.
    for (const wchar_t* key : PERSPECTIVE_KEYS)
        s.perspectives[key] = ReadText(config, key).value_or(wxString()).ToStdWstring();
    s.layout = ReadInt(config, L"CurLayout").value_or(0);
    s.view = ReadInt(config, L"CurPerspective").value_or(0);
    // The default stands in only for a missing key; a road stored as empty text stays empty.
    s.road = ReadText(config, L"SelectedRoad").value_or(L"Все дороги").ToStdWstring();
    s.showNoParks = ReadBool(config, L"ShowNoParks", true);
    // Assigned only when the key exists, so that "not stored" survives in the structure and
    // WriteAdminSettings can leave the key out.
    if (const auto text = ReadText(config, L"SelectedDirectionWay"))
        s.directionWay = text->ToStdWstring();
    if (const auto text = ReadText(config, L"SelectedStation"))
        s.station = text->ToStdWstring();
    s.mainSortType = ReadInt(config, L"mainSortType");
    s.stationSortType = ReadInt(config, L"stSortType");
    // Trip file operations.
    s.deleteToRecycleBin = ReadBool(config, L"delete_to_recycle_bin", true);
    // Report forms and ВЕКТОН exports.
    if (const auto text = ReadText(config, L"CheckedTemplates"))
        s.checkedTemplates = text->ToStdWstring();
    if (const auto text = ReadText(config, L"CheckedExports"))
        s.checkedExports = text->ToStdWstring();
    s.peers = ReadPeerSettings(config);
    // ЛИРС packages.
    if (const auto text = ReadText(config, L"LIRS_ExportFolder"))
        s.lirsExportFolder = text->ToStdWstring();
    return s;
}

void WriteAdminSettings(wxConfigBase& config, const VAdminSettings& s)
{
    // Taken once, so that two missing dates get the same day even around midnight. The day is then
    // stored as an ordinary date, and the next read returns it as set.
    const wxDateTime today = wxDateTime::Today();
    config.Write(L"DateFrom", s.dateFrom.value_or(today).Format(DATE_FORMAT));
    config.Write(L"DateTo", s.dateTo.value_or(today).Format(DATE_FORMAT));
    config.Write(L"Checked", s.timeLimit);
    config.Write(L"SelectedRoad", wxString(s.road));
    // An unset value is skipped, not cleared: an entry already in the configuration keeps its
    // text.
    if (s.directionWay)
        config.Write(L"SelectedDirectionWay", wxString(*s.directionWay));
    if (s.station)
        config.Write(L"SelectedStation", wxString(*s.station));
    // Written as decimal text, the form that ReadInt parses.
    if (s.mainSortType)
        config.Write(L"mainSortType", wxString::Format(L"%d", *s.mainSortType));
    if (s.stationSortType)
        config.Write(L"stSortType", wxString::Format(L"%d", *s.stationSortType));
    config.Write(L"log_debug", s.logDebug);
    config.Write(L"ShowNoParks", s.showNoParks);
    config.Write(L"SelectedGraphGroup", wxString(s.graphGroup));
    config.Write(L"SelectedGraphName", wxString(s.graphName));
    // Despite its name, this key holds the number of the view; the perspective texts go under
    // their own keys below.
    config.Write(L"CurPerspective", static_cast<long>(s.view));
    config.Write(L"CurLayout", static_cast<long>(s.layout));
    config.Write(L"ShowLog", s.showLog);
    // Writes what the map holds, empty texts included; a perspective key absent from the map keeps
    // its stored entry.
    for (const auto& [key, text] : s.perspectives)
        config.Write(wxString(key), wxString(text));
    // Trip file operations.
    config.Write(L"delete_to_recycle_bin", s.deleteToRecycleBin);
    // Report forms and ВЕКТОН exports.
    if (s.checkedTemplates)
        config.Write(L"CheckedTemplates", wxString(*s.checkedTemplates));
    if (s.checkedExports)
        config.Write(L"CheckedExports", wxString(*s.checkedExports));
    // ЛИРС packages.
    if (s.lirsExportFolder)
        config.Write(L"LIRS_ExportFolder", wxString(*s.lirsExportFolder));
}
