/*
 * Builds lists of track markers from the a-priori description or from the reference trips in the
 * database, and decides when two markers stand for the same object. Both loaders turn their source
 * into markers with a numeric identifier and pass each one through Add, which drops disabled kinds
 * and repeats. They then sort by coordinate and mark the list loaded. Because Add keeps the first
 * copy, the order in which a loader feeds markers decides which copy survives. The key/value Save
 * and Load bypass Add and the sort, so a stored list comes back as it was written.
 */
#include "calclib/markers/waymarker.h"

#include "calclib/aprinfo/aprinfo.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/angle.h"
#include "baselib/math/numeric.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>

namespace
{

// LoadPassport stamps its markers with the first text and LoadFromDatabase with the second;
// BindWayMarkers copies the text from the reference it matched.
const wchar_t SOURCE_PASSPORT[] = L"паспорт";
const wchar_t SOURCE_FACT[] = L"факт";

// Two GNSS points closer than this are one point, metres.
const double GNSS_SAME_DISTANCE = 30;

// The short codes by kind; an empty code has no stored form.
const char* const TYPE_CODES[] = {"", "КМ", "НК", "КК", "", "RFID", "LAT", "LONG", "GNSS"};
// A code's position in the table is its VWayMarkerKind value, so entries must keep the enum's
// order. With nine entries the kinds with a slot are 1 to 8.
const std::int32_t TYPE_CODE_COUNT = static_cast<std::int32_t>(std::size(TYPE_CODES));

double ToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Whole seconds of the absolute angle.
std::int64_t WholeSeconds(double radians)
{
    // The sign is dropped and the parts are summed: 55° 30' 15" gives 198000 + 1800 + 15 = 199815.
    const VAngle angle(std::abs(radians));
    return static_cast<std::int64_t>(angle.GetWholeDegrees()) * 3600 +
           static_cast<std::int64_t>(angle.GetMinutesPart()) * 60 + static_cast<std::int64_t>(angle.GetSecondsPart());
}

// The whole text as an unsigned number of the base; nothing for an empty or partly numeric text
// and for a number beyond 64 bits.
std::optional<std::uint64_t> ParseUnsigned(const std::wstring& text, int base)
{
    const std::wstring trimmed = TrimCopy(text);
    // wcstoull accepts a leading minus and negates the result modulo 2^64, so "-1" would pass as
    // the largest number; signs are therefore refused before the call.
    if (trimmed.empty() || trimmed[0] == L'-' || trimmed[0] == L'+')
        return std::nullopt;
    // wcstoull leaves errno alone on success, so an old error has to be cleared for the overflow
    // test below to mean anything.
    errno = 0;
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(trimmed.c_str(), &end, base);
    // The parse must stop exactly at the end of the text: "12G" in base 16 stops at the G and
    // gives nothing.
    if (errno != 0 || end != trimmed.c_str() + trimmed.size())
        return std::nullopt;
    return value;
}

// The whole text as a signed decimal number.
std::optional<std::int64_t> ParseSigned(const std::wstring& text)
{
    // Unlike ParseUnsigned this accepts a sign, which curve identifiers need: a curve turning the
    // negative way has a negative identifier.
    const std::wstring trimmed = TrimCopy(text);
    if (trimmed.empty())
        return std::nullopt;
    errno = 0;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || end != trimmed.c_str() + trimmed.size())
        return std::nullopt;
    return value;
}

std::wstring CellText(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    // NULL becomes the empty text, which ParseSigned answers with nothing and TypeFromCode with 0.
    // The classic locale has no digit grouping, which would break the whole-text parse of a
    // number.
    const VIBField& cell = rows.GetValue(row, column);
    return cell.IsNull() ? std::wstring() : cell.ToString(std::locale::classic());
}

double CellDouble(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    // NULL reads as 0, which for latitude and longitude is the value for an unknown position.
    const VIBField& cell = rows.GetValue(row, column);
    return cell.IsNull() ? 0 : cell.GetDouble();
}

// The kind of a stored marker row: by its type code, else by a number in the kind column.
std::int32_t StoredKind(const std::wstring& typeCode, const std::wstring& kindText)
{
    const std::int32_t byCode = VWayMarker::TypeFromCode(WStringToUtf8(TrimCopy(typeCode)));
    if (byCode != 0)
        return byCode;
    const std::optional<std::int64_t> number = ParseSigned(kindText);
    // Only 1 to 8 are accepted, so 0 is left to mean "unknown". The number 4, a switch, passes
    // here and is later refused by Add.
    return number && *number > 0 && *number < TYPE_CODE_COUNT ? static_cast<std::int32_t>(*number) : 0;
}

} // namespace

bool IsWayMarkerTypeEnabled(std::int32_t kind, const VDetectOptions& options)
{
    // Switches and unknown numbers reach the default branch, so Add never lets them into a list.
    switch (kind)
    {
    case WAY_MARKER_KM:
    case WAY_MARKER_CURVE_START:
    case WAY_MARKER_CURVE_END:
        return true;
    case WAY_MARKER_RFID:
        return options.UseRfidCorrection();
    case WAY_MARKER_LATITUDE:
    case WAY_MARKER_LONGITUDE:
    case WAY_MARKER_GNSS:
        return options.UseGpsCorrection();
    default:
        return false;
    }
}

std::int64_t GnssMarkerId(double latitude, double longitude)
{
    // Latitude 1° and longitude 2° give 3600 in the high half and 7200 in the low half. A
    // longitude of 180° is 648000 seconds, so the low half cannot spill into the high one. The
    // signs of both angles are lost here.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(WholeSeconds(latitude)) << 32) |
                                     static_cast<std::uint64_t>(WholeSeconds(longitude)));
}

std::int64_t CurveAngleId(double angle)
{
    // The sign is kept because IsSame tells left from right turns by it: 30° is 0.5236 rad and
    // gives 5236, -30° gives -5236.
    return std::llround(angle * 10000);
}

// The marker

bool VWayMarker::IsSame(const VWayMarker& other) const
{
    // The kind is compared first, so the start of a curve never matches its end, although
    // LoadPassport gives both the same identifier.
    if (type != other.type)
        return false;
    switch (type)
    {
    case WAY_MARKER_KM:
    case WAY_MARKER_RFID:
        return id == other.id;
    case WAY_MARKER_CURVE_START:
    case WAY_MARKER_CURVE_END:
        // All conditions must hold. The two sign tests together make a zero angle match only
        // another zero angle. The last one compares coordinates, which is why BindWayMarkers
        // corrects the coordinate before it searches for a reference.
        return RelativeDifference(static_cast<double>(id), static_cast<double>(other.id)) <
                   DebugOptionValue<debugtags::MARKER_ANGLE_DIFFERENCE>() &&
               (id < 0) == (other.id < 0) && (id > 0) == (other.id > 0) &&
               std::abs(absCoord - other.absCoord) < DebugOptionValue<debugtags::MARKER_IDENTIFICATION_DISTANCE>();
    case WAY_MARKER_LATITUDE:
    case WAY_MARKER_LONGITUDE:
    case WAY_MARKER_GNSS:
        // Equal identifiers are not enough, since they carry no sign: points mirrored across the
        // equator or the zero meridian share one and are told apart by the distance.
        return id == other.id &&
               GreatCircleDistance(latitude, longitude, other.latitude, other.longitude) < GNSS_SAME_DISTANCE;
    default:
        return false;
    }
}

std::wstring VWayMarker::GetText() const
{
    const wchar_t* format = nullptr;
    bool withPosition = false;
    switch (type)
    {
    case WAY_MARKER_KM: format = L"км столб 0x%x с координатой %0.0f м"; break;
    case WAY_MARKER_CURVE_START: format = L"начало кривой 0x%x с координатой %0.0f м"; break;
    case WAY_MARKER_CURVE_END: format = L"конец кривой 0x%x с координатой %0.0f м"; break;
    // The switch text has no placeholders, so it returns before the formatting below.
    case WAY_MARKER_SWITCH: return L"стрелка";
    case WAY_MARKER_RFID: format = L"Метка RFID 0x%x с координатой %0.0f м"; break;
    case WAY_MARKER_LATITUDE: format = L"Широта 0x%x с координатой %0.0f м [%f %f]"; withPosition = true; break;
    case WAY_MARKER_LONGITUDE: format = L"Долгота 0x%x с координатой %0.0f м [%f %f]"; withPosition = true; break;
    case WAY_MARKER_GNSS: format = L"ГНСС 0x%x с координатой %0.0f м [%f %f]"; withPosition = true; break;
    default: return {};
    }
    // The identifier is shown as its 64 bits.
    boost::wformat text(format);
    // boost::format throws when it gets more or fewer arguments than its placeholders, so the two
    // angles are fed only to the formats that show a position.
    text % static_cast<std::uint64_t>(id) % absCoord;
    if (withPosition)
        text % VAngle(latitude).GetDegrees() % VAngle(longitude).GetDegrees();
    return text.str();
}

std::string VWayMarker::GetTypeCode() const
{
    // The range is checked because a marker read from a key/value store can carry any number as
    // its type.
    return type >= 0 && type < TYPE_CODE_COUNT ? TYPE_CODES[type] : "";
}

std::int32_t VWayMarker::TypeFromCode(const std::string& code)
{
    if (code.empty())
        return 0;
    // The match is exact, so StoredKind trims the text first. "НК" stands at position 2 and gives
    // WAY_MARKER_CURVE_START.
    const auto found = std::find(std::begin(TYPE_CODES), std::end(TYPE_CODES), code);
    return found == std::end(TYPE_CODES) ? 0 : static_cast<std::int32_t>(found - std::begin(TYPE_CODES));
}

void VWayMarker::Save(VMultiData& store, const std::wstring& prefix) const
{
    // WAY_MARKER_NO_INDEX has all bits set and is stored as -1; the cast back in Load restores it.
    store.SetInt(prefix + L".index", static_cast<std::int64_t>(index));
    store.SetDouble(prefix + L".abscoord", absCoord);
    store.SetInt(prefix + L".id", id);
    store.SetInt(prefix + L".type", type);
    store.SetDouble(prefix + L".latitude", latitude);
    store.SetDouble(prefix + L".longitude", longitude);
    store.SetTime(prefix + L".timestamp", timestamp);
    store.SetString(prefix + L".source", source);
}

void VWayMarker::Load(const VMultiData& store, const std::wstring& prefix)
{
    index = static_cast<std::uint64_t>(store.GetInt(prefix + L".index", 0));
    absCoord = store.GetDouble(prefix + L".abscoord", 0);
    id = store.GetInt(prefix + L".id", 0);
    // The type is taken unchecked. With an unknown one the marker has an empty text and IsSame
    // matches it to nothing.
    type = static_cast<std::int32_t>(store.GetInt(prefix + L".type", 0));
    latitude = store.GetDouble(prefix + L".latitude", 0);
    longitude = store.GetDouble(prefix + L".longitude", 0);
    timestamp = store.GetTime(prefix + L".timestamp");
    source = store.GetString(prefix + L".source", L"");
}

// The list

bool VWayMarkerList::Add(const VWayMarker& marker, const VDetectOptions& options)
{
    if (!IsWayMarkerTypeEnabled(marker.type, options))
        return false;
    // The marker already in the list wins and the new one is dropped, even when it has a better
    // position or a later time. Each call scans the whole list.
    if (std::any_of(items.begin(), items.end(), [&](const VWayMarker& item) { return item.IsSame(marker); }))
        return false;
    items.push_back(marker);
    return true;
}

void VWayMarkerList::Clear()
{
    items.clear();
    loaded = false;
}

void VWayMarkerList::Save(VMultiData& store, const std::wstring& prefix) const
{
    store.SetInt(prefix + L".recCount", static_cast<std::int64_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].Save(store, MakeMultiDataKey(prefix, i, L""));
}

void VWayMarkerList::Load(const VMultiData& store, const std::wstring& prefix)
{
    items.clear();
    // A damaged count cannot make more items than the store has entries.
    const std::int64_t stored = store.GetInt(prefix + L".recCount", 0);
    // A zero or negative count is caught before the cast, which would turn -1 into a huge number.
    // A count of 1000 in a store of 40 entries is cut to 40.
    const std::uint64_t count = stored <= 0 ? 0 : std::min(static_cast<std::uint64_t>(stored), store.GetCount());
    items.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
    {
        VWayMarker marker;
        marker.Load(store, MakeMultiDataKey(prefix, i, L""));
        // Appended directly and not through Add, so the current options do not filter a stored
        // list and its order stays as saved.
        items.push_back(std::move(marker));
    }
    loaded = true;
}

bool VWayMarkerList::LoadPassport(const VAprinfo& aprinfo, const VDetectOptions& options)
{
    Clear();
    // One object serves all the loops below, so a field keeps its last value until a loop
    // overwrites it. The GNSS loop sets the index and position and must stay last, or the other
    // kinds would inherit them.
    VWayMarker marker;
    marker.source = SOURCE_PASSPORT;
    marker.timestamp = VTime::CurrentTime();

    marker.type = WAY_MARKER_KM;
    for (const VAprinfoKmRecord& km : aprinfo.kmList.GetItems())
    {
        marker.absCoord = km.base;
        marker.id = km.km;
        Add(marker, options);
    }

    for (const VAprinfoPlanCurve& curve : aprinfo.crvPassport.curvePlanList.GetItems())
    {
        if (!curve.isThere)
            continue;
        // The stored angle may lack its sign; the side of the curve gives it.
        const double angle = curve.orientation == 0 ? curve.angle : curve.orientation * std::abs(curve.angle);
        // Start and end share this identifier. An angle of 30 with orientation -1 becomes -30° and
        // gives -5236.
        marker.id = CurveAngleId(ToRadians(angle));
        marker.type = WAY_MARKER_CURVE_START;
        marker.absCoord = curve.base;
        Add(marker, options);
        marker.type = WAY_MARKER_CURVE_END;
        marker.absCoord = curve.end;
        Add(marker, options);
    }

    marker.type = WAY_MARKER_RFID;
    for (const VAprinfoRFID& tag : aprinfo.rfidList.GetItems())
    {
        const std::optional<std::uint64_t> code = ParseUnsigned(tag.name, 16);
        if (!code)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Метка RFID \"" << tag.name << L"\" с координатой " << tag.coord
                                       << L" м: код не является шестнадцатеричным числом (пропущена)";
            continue;
        }
        marker.absCoord = tag.coord;
        // The cast keeps all 64 bits: a code with the top bit set becomes negative but still
        // compares equal to the same code converted this way.
        marker.id = static_cast<std::int64_t>(*code);
        Add(marker, options);
    }

    marker.type = WAY_MARKER_GNSS;
    const auto& points = aprinfo.gnssList.GetItems();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // This is the point's position in gnssList, counted also over points that Add refuses. The
        // list holds degrees, the marker radians.
        marker.index = i;
        marker.absCoord = points[i].coord;
        marker.latitude = ToRadians(points[i].latitude);
        marker.longitude = ToRadians(points[i].longitude);
        marker.id = GnssMarkerId(marker.latitude, marker.longitude);
        Add(marker, options);
    }
    SortAndSetLoaded();
    return true;
}

// LoadFromDatabase reads the columns by position, 0 to 6, and binds the direction code to the
// first question mark and the way code to the second; a change here must be matched there.
const std::wstring& VWayMarkerList::GetDatabaseStatement()
{
    // The kind comes from the marker's type row; the kind column is only a fallback, as the
    // writer of trip results leaves it empty. The left join comes last: the engine keeps the
    // stream before an outer join first, and the markers first would be read whole.
    static const std::wstring statement =
        L"select m.abscoord, m.ident_object, m.way_marker_type, e.s_name, m.latitude, m.longitude, t.date_trail "
        L"from msr_way_marker m "
        L"inner join msr_trail t on t.id = m.msr_trail_id "
        L"inner join adm_way w on w.id = t.adm_way_id "
        L"inner join adm_direction d on d.id = w.adm_direction_id "
        L"left join enu_marker_type e on e.id = m.enu_marker_type_id "
        L"where t.reference_file = 1 and d.code = ? and w.code = ? "
        L"order by t.date_trail desc, m.abscoord";
    return statement;
}

bool VWayMarkerList::LoadFromDatabase(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& dirCode,
                                      const std::wstring& wayCode, const VDetectOptions& options)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, WStringToUtf8(GetDatabaseStatement()),
                                    {VIBField::FromText(dirCode), VIBField::FromText(wayCode)}, rows);
    // The old items are dropped only after the query has returned, so a query that throws does not
    // cost the caller the previous list.
    Clear();
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        // A new marker for each row: when the date is NULL the timestamp stays at its default
        // instead of repeating the previous row's.
        VWayMarker marker;
        marker.source = SOURCE_FACT;
        marker.absCoord = CellDouble(rows, row, 0);
        const std::wstring idText = CellText(rows, row, 1);
        const std::optional<std::int64_t> id = ParseSigned(idText);
        marker.type = StoredKind(CellText(rows, row, 3), CellText(rows, row, 2));
        if (!id || marker.type == 0)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Метка пути с координатой " << marker.absCoord << L" (тип \""
                                       << CellText(rows, row, 3) << L"\", идентификатор \"" << idText
                                       << L"\") не распознана (пропущена)";
            continue;
        }
        marker.id = *id;
        marker.latitude = CellDouble(rows, row, 4);
        marker.longitude = CellDouble(rows, row, 5);
        if (!rows.GetValue(row, 6).IsNull())
            marker.timestamp = VTime(rows.GetValue(row, 6).GetTimestamp());
        // Rows come newest trip first and Add refuses repeats, so older measurements of the same
        // object fall away here. Sorting before this loop ends would break that choice.
        Add(marker, options);
    }
    SortAndSetLoaded();
    return true;
}

bool VWayMarkerList::LoadFromDatabase(VIBDatabase& database, const std::wstring& dirCode, const std::wstring& wayCode,
                                      const VDetectOptions& options)
{
    VTransactionGuard guard(database, true);
    LoadFromDatabase(database, guard.Get(), dirCode, wayCode, options);
    // Reached only when the load did not throw.
    guard.Commit();
    return true;
}

void VWayMarkerList::SortAndSetLoaded()
{
    // The stable sort keeps insertion order at equal coordinates. FindReference takes the first
    // match, so that order can decide which reference is used.
    std::stable_sort(items.begin(), items.end(),
                     [](const VWayMarker& a, const VWayMarker& b) { return a.absCoord < b.absCoord; });
    loaded = true;
}

void WriteMarkerGroup(const VWayMarkerList& group, VUtf8Stream& stream)
{
    for (const VWayMarker& marker : group.GetItems())
    {
        // A marker of an unknown kind still gets a line, holding just the blank and the time.
        stream << marker.GetText() << L" " << marker.timestamp.ToWString(2);
        stream.WriteNewLines(1);
    }
}
