#pragma once

// MCH route files: a route of the start-ride dialog saved as text and loaded back over the way
// list. The file is CP1251 with CR LF line ends (LF alone is read too): "MARCHROUTE", the
// number of sections, then one line of 12 fields separated by ";" per section: direction code,
// way code, "0", "0", start km and m, end km and m (whole metres), start binding, start key, end
// binding, end key (the keys of VWayPoint::GetTag).

#include "live/livestartride/waylist.h"
#include "live/ride/routefragment.h"

#include <optional>
#include <string>
#include <vector>

class wxWindow;

extern const std::wstring MCH_NOT_A_ROUTE_FILE; // "Выбранный файл не является файлом маршрута"

// The bytes of the file; nothing when a text to be written holds ";" or a line break, which
// would make another route of the file.
std::optional<std::string> FormatRouteMch(const std::vector<VLiveRouteFragment>& route);

struct VRouteMchReading
{
    // False when the first line is not "MARCHROUTE": nothing was read.
    bool routeFile = false;
    // The sections read, sharing the points of the way list's entries.
    std::vector<VLiveRouteFragment> route;
    // A box text for each line refused, in order.
    std::vector<std::wstring> messages;
};

// Reads the bytes over the way list (entries with points only). A line names its section by the
// way codes and the two point keys; the free point of the way takes the line's coordinates. A
// switch key holds only the row number the switch had when the file was written, so it counts
// only together with the coordinate written for it: a switch of the key elsewhere gives way to
// the way's switch at that coordinate, and without one the line is refused. Each section must
// lie within its way with both ends. A line of other than 12 fields ends the reading.
VRouteMchReading ReadRouteMch(const std::string& bytes, const VDirWayList& ways);

// "Сохранить": asks for the file in the folder (".MCH" added to a name without an extension) and
// writes the route whole, or shows why not.
void SaveRouteMch(const std::vector<VLiveRouteFragment>& route, const std::wstring& folder, wxWindow* parent);
// "Загрузить": a route already built is given up only when the operator agrees; then the file
// chosen in the folder is read into the route, every refused line is shown, and the file's
// folder (with a trailing separator) becomes the folder. False when the operator kept the route,
// true when the route was replaced (possibly by an empty one) and its tree must be rebuilt.
bool LoadRouteMch(std::vector<VLiveRouteFragment>& route, const VDirWayList& ways, std::wstring& folder,
                  wxWindow* parent);
