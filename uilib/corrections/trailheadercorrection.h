#pragma once

// The hand correction of a trip's header without its window: the values the form shows, the
// place lists it offers, the names it generates and the steps that store an edit and save the trip.

#include "baselib/time/timelib.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VDataSet;
class VIBDatabase;
class wxWindow;

// The text lines of the form, in their order.
enum VTrailHeaderLine : std::size_t
{
    LINE_CAR_NUMBER,
    LINE_ROAD_NUMBER,
    LINE_BOARD_NUMBER,
    LINE_VEKTON_CODE,
    LINE_VENDOR,
    LINE_MODEL,
    LINE_CHIEF,
    LINE_ACCOMPANIED,
    LINE_MACHINE_ID,
    LINE_RIDE_ID,
    LINE_SESSION_ID,
    TRAIL_HEADER_TEXT_LINES
};
using VTrailHeaderTexts = std::array<std::wstring, TRAIL_HEADER_TEXT_LINES>;

// What the lines show for the data set: the header's car and road number, the trip values (the
// vendor and model from the options while the trip has none) and the ride identities.
VTrailHeaderTexts ReadTrailHeaderTexts(const VDataSet& dataSet);

// The form's state when the operator saves.
struct VTrailHeaderEdit
{
    VTrailHeaderTexts texts;
    // The date and time of the pickers (to the second).
    VTime tripTime;
    // 0 to 4; -1 when no kind is chosen, which keeps the header's kind.
    int rideKind = -1;
    // 1 or -1.
    int moveDirection = 1;
    bool rename = false;
    std::wstring newName;
    bool replacePlace = false;
    // The shown entries of the place lists: "code - name" of a direction or a station, the park
    // and the way code.
    std::wstring directionEntry;
    std::wstring stationEntry;
    std::wstring parkName;
    std::wstring wayCode;
};

// What a save of the form did.
struct VTrailHeaderApplyResult
{
    // The trip was saved: the form may close.
    bool saved = false;
    // Why nothing was saved (a refused name, a failed save), for an error box.
    std::wstring error;
    // The trip's full path, the new one when a rename was asked for: the caller renames the file.
    std::wstring resultPath;
};

// Stores the edit into the data set (opened on its trip file) and saves the trip: each change
// with its history record, the car values and the identities only when one of theirs changed,
// the rename record only when the name changed. A new name whose file exists in the trip's
// folder (or an empty one, or one naming a folder) is refused before anything changes. With replacePlace the place of
// the lists and its a-priori information from the database replace the trip's; when that
// information cannot be loaded, or the park or way of a station is missing, a box with the
// reason says so and the trip keeps its place and information. A failed save leaves the reason
// in `error` and the trip file as it was.
VTrailHeaderApplyResult ApplyTrailHeaderEdit(VDataSet& dataSet, const VTrailHeaderEdit& edit,
                                             const std::shared_ptr<VIBDatabase>& database, wxWindow* parent);

// Whether the trip is a main-way one (a ".t6f" file in any letter case), else a station-way one.
bool IsMainWayTrip(const VDataSet& dataSet);

// The code of a list entry "code - name": the text up to its first blank or hyphen.
std::wstring PlaceEntryCode(const std::wstring& entry);
// The first entry containing the text anywhere, -1 when none does.
int FindEntryContaining(const std::vector<std::wstring>& entries, const std::wstring& text);

// The place lists from the database, each in a read-only transaction of its own; a failure is
// shown in the error box and gives the entries read before it.
std::vector<std::wstring> ReadDirectionEntries(VIBDatabase& database, wxWindow* parent);
std::vector<std::wstring> ReadDirectionWays(VIBDatabase& database, const std::wstring& directionCode,
                                            wxWindow* parent);
std::vector<std::wstring> ReadStationEntries(VIBDatabase& database, wxWindow* parent);
std::vector<std::wstring> ReadStationParks(VIBDatabase& database, const std::wstring& stationCode, wxWindow* parent);
std::vector<std::wstring> ReadStationWays(VIBDatabase& database, const std::wstring& stationCode,
                                          const std::wstring& parkName, wxWindow* parent);

// Generated file names at the time (seconds since 1970): a main-way trip from the first five
// characters of the direction entry, the way and the time in base 36; a station-way trip from
// the station code, the way and the time in decimal.
std::wstring MainWayTripName(const std::wstring& directionEntry, const std::wstring& wayCode, std::int32_t seconds);
std::wstring StationWayTripName(const std::wstring& stationCode, const std::wstring& wayCode, std::int64_t seconds);
