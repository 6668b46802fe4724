#pragma once

// Way markers: points of the track that both the a-priori description and a trip can show (km
// posts, curve starts and ends, RFID tags, GNSS points), and the lists the coordinate binding
// compares.

#include "baselib/core/singleton.h"
#include "baselib/time/timelib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"

#include <cstdint>
#include <string>
#include <vector>

class VAprinfo;
class VDataSet;
class VIBDatabase;
class VMultiData;
struct VIBTransaction;

// The kinds of way markers.
enum VWayMarkerKind : std::int32_t
{
    WAY_MARKER_KM = 1,
    WAY_MARKER_CURVE_START = 2,
    WAY_MARKER_CURVE_END = 3,
    WAY_MARKER_SWITCH = 4,
    WAY_MARKER_RFID = 5,
    WAY_MARKER_LATITUDE = 6,
    WAY_MARKER_LONGITUDE = 7,
    WAY_MARKER_GNSS = 8
};

// Index of a reference marker that has no frame.
constexpr std::uint64_t WAY_MARKER_NO_INDEX = ~std::uint64_t(0);

// Whether markers of the kind take part in the binding: km posts and curve ends always, RFID
// tags and geographic points when their correction option is not "Нет".
bool IsWayMarkerTypeEnabled(std::int32_t kind,
                            const VDetectOptions& options = VSingleton<VDetectOptions>::Instance());

// The identifier of a GNSS point: the whole seconds of |latitude| in the high 32 bits, those of
// |longitude| in the low ones (angles in radians).
std::int64_t GnssMarkerId(double latitude, double longitude);
// The identifier of a curve by its turning angle in radians: angle x 10000, rounded.
std::int64_t CurveAngleId(double angle);

// One way marker. Latitude and longitude are in radians, 0 when unknown.
class VWayMarker
{
public:
    std::uint64_t index = WAY_MARKER_NO_INDEX;
    double absCoord = 0;
    std::int64_t id = 0;
    std::int32_t type = 0;
    double latitude = 0;
    double longitude = 0;
    VTime timestamp;
    std::wstring source;

    // Both mark one object of the track: km posts and RFID tags by their identifier, curve ends
    // by a close turning angle of the same sign near each other, GNSS points by their identifier
    // within 30 m. Switches are never the same.
    bool IsSame(const VWayMarker& other) const;
    // The marker for the user; empty for an unknown kind.
    std::wstring GetText() const;
    // The short kind code stored with measured markers ("КМ", "НК" ...); empty for switches and
    // unknown kinds.
    std::string GetTypeCode() const;
    // The kind of a short code; 0 for an unknown code.
    static std::int32_t TypeFromCode(const std::string& code);

    // The key/value form under "prefix.field"; missing keys give 0 or the empty text.
    void Save(VMultiData& store, const std::wstring& prefix) const;
    void Load(const VMultiData& store, const std::wstring& prefix);
};

// A list of way markers, in ascending coordinate order once built.
class VWayMarkerList
{
public:
    bool IsLoaded() const { return loaded; }
    std::size_t GetCount() const { return items.size(); }
    const VWayMarker& GetItem(std::size_t i) const { return items.at(i); }
    const std::vector<VWayMarker>& GetItems() const { return items; }

    // Appends the marker when its kind is enabled and no marker of the list is the same; true
    // when it was appended.
    bool Add(const VWayMarker& marker, const VDetectOptions& options = VSingleton<VDetectOptions>::Instance());
    // Empty and not loaded.
    void Clear();

    // The key/value form under the prefix ("markers", "markers_passport"). Load takes every stored
    // item as it is and marks the list loaded.
    void Save(VMultiData& store, const std::wstring& prefix) const;
    void Load(const VMultiData& store, const std::wstring& prefix);

    // The markers of the a-priori information: km starts, passport curve starts and ends, RFID
    // tags and GNSS points, source "паспорт". Tags whose code is not a hexadecimal number are
    // logged and left out. True.
    bool LoadPassport(const VAprinfo& aprinfo, const VDetectOptions& options = VSingleton<VDetectOptions>::Instance());
    // The markers measured on the reference trips of the way, the newest trip's copy of each,
    // source "факт", read in the transaction. Rows whose kind or identifier cannot be read are
    // logged and left out. Database failures throw and leave the list as it was. True.
    bool LoadFromDatabase(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& dirCode,
                          const std::wstring& wayCode,
                          const VDetectOptions& options = VSingleton<VDetectOptions>::Instance());
    // The same in a read-only transaction of its own.
    bool LoadFromDatabase(VIBDatabase& database, const std::wstring& dirCode, const std::wstring& wayCode,
                          const VDetectOptions& options = VSingleton<VDetectOptions>::Instance());
    // The markers the trip of the data set passes, source "измерения", stamped with the trip's
    // date: the start and end of every curve closed in CURV before the last frame that turns by
    // more than the smallest curve angle over more than the smallest curve length, the km posts
    // of the operator marks within 500 m of a km start, the RFID tags and, with a position
    // source (COORDINATES_CORRECTION_SOURCE), a GNSS point wherever the whole degrees of the
    // latitude or longitude change. Frames without a position fix make no GNSS point. Reads only
    // what the data set has loaded; a loaded list stays as it is. True.
    bool LoadFromDataSet(VDataSet& dataSet, const VDetectOptions& options = VSingleton<VDetectOptions>::Instance(),
                         const VCalcOptions& calcOptions = VSingleton<VCalcOptions>::Instance());
    // The statement LoadFromDatabase runs, for failure texts.
    static const std::wstring& GetDatabaseStatement();

private:
    void SortAndSetLoaded();

    std::vector<VWayMarker> items;
    bool loaded = false;
};

class VUtf8Stream;

// One line per marker of the list: its text, a blank and its time ("2024-05-14 10:00:00"), each
// ended by a line end.
void WriteMarkerGroup(const VWayMarkerList& group, VUtf8Stream& stream);
