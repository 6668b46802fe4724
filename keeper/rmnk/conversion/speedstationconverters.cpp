/*
 * Describes the speed and station conversions and works out station rows from several exports. For
 * stations, PrepareStations reads the directory and the switches once per run, keeps them in the
 * run's prepared values, and gives each direction a rule over that shared data. The rule then
 * resolves one row at a time: key to name, name to database id, switches to extent, and skips the
 * row with a reason at the first step that fails. The speeds need no such preparation and are
 * plain column mappings.
 */
#include "keeper/rmnk/conversion/speedstationconverters.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "dblib/functions/queryvalues.h"
#include "keeper/imports/rmnkconversionchoices.h"
#include "keeper/imports/rmnktablereader.h"
#include "keeper/rmnk/conversion/exportfiles.h"
#include "keeper/rmnk/conversion/simpleconverters.h"

#include <algorithm>
#include <any>
#include <array>
#include <compare>
#include <cstddef>
#include <memory>
#include <optional>

namespace
{

const wchar_t DIRECTORY_FILE[] = L"kv_stan.xml";
const wchar_t SWITCHES_FILE[] = L"kv_str.xml";
// The point object type of a station section.
const char STATION_SECTION_TYPE[] = "35";

// The places of the station columns worked out by the rule.
constexpr std::size_t STATION_TYPE_COLUMN = 0;
constexpr std::size_t STATION_COLUMN = 1;
// The first of four places in a row, 3 to 6, which the rule fills in a loop with start km, start
// m, end km and end m.
constexpr std::size_t START_KM_COLUMN = 3;

struct VPoint
{
    int km = 0;
    int m = 0;

    // Compares members in the order they are declared, so km decides before m: 12 km 900 m comes
    // before 13 km 40 m. Declaring m first would break the search for the extent.
    auto operator<=>(const VPoint&) const = default;
};

VRmnkMappedRow Skip(const std::wstring& reason)
{
    VRmnkMappedRow row;
    row.skipped = true;
    row.reason = reason;
    return row;
}

// The first and the last switch of the station; none without a switch that is whole numbers.
std::optional<std::pair<VPoint, VPoint>> StationExtent(
    const std::vector<std::pair<std::wstring, std::wstring>>& switches, const std::wstring& stationCode)
{
    // Stays empty until a switch parses, which lets the caller treat a list with only broken
    // coordinates like a station with no switches.
    std::optional<std::pair<VPoint, VPoint>> extent;
    for (const auto& [kmText, mText] : switches)
    {
        VPoint point;
        if (!TryParseInt(kmText, point.km) || !TryParseInt(mText, point.m))
        {
            VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"Ошибочная координата в БД РМН-К: km=\"%1%\"; m=\"%2%\"; "
                                                          L"st_kod=\"%3%\".") %
                                            kmText % mText % stationCode)
                                               .str();
            continue;
        }
        // The first good switch is both ends, so no artificial minimum or maximum is needed.
        // Switches at 12/900, 13/40 and 12/850 give 12/850 to 13/40; a single switch gives a
        // section whose start equals its end.
        if (!extent)
            extent = std::pair(point, point);
        extent->first = std::min(extent->first, point);
        extent->second = std::max(extent->second, point);
    }
    return extent;
}

// The station rule of the direction on sources that every direction of a run shares.
VRmnkConverterRule StationRule(std::shared_ptr<const VRmnkStationSources> shared, std::wstring wayKey)
{
    // The rule outlives this call, so it holds a share of the sources rather than a reference. The
    // direction key is captured apart from them, since the sources are common to the directions of
    // a run and the key is not.
    return [shared = std::move(shared), wayKey = std::move(wayKey)](const VRmnkTableConverter& converter,
                                                                    const VRmnkExportFields& fields) {
        const VRmnkStationSources& sources = *shared;
        const std::wstring code = fields(L"ST_KOD");
        const std::wstring stationId = fields(L"STAN_ID");
        // The directory is searched by both codes together, while the switches below are found by
        // STAN_ID alone.
        const auto entry = sources.names.find(std::pair(code, stationId));
        if (entry == sources.names.end())
            return Skip((ClassicFormat(L"Станция ST_KOD=\"%1%\"; STAN_ID=\"%2%\" не найдена в справочнике станций "
                                       L"БД РМН-К.") %
                         code % stationId)
                            .str());
        const std::wstring& name = entry->second;
        const std::vector<std::wstring> ids = sources.stationIds(name);
        // No id and several ids end here alike: a name shared by two stations can't tell which one
        // is meant. Past this check ids.front() is valid.
        if (ids.size() != 1)
            return Skip((ClassicFormat(L"Станция \"%1%\" на направлении \"%2%\" не существует в БД ТОРВ-6.") % name %
                         wayKey)
                            .str());
        const auto switches = sources.switches.find(stationId);
        const std::optional<std::pair<VPoint, VPoint>> extent =
            switches == sources.switches.end() ? std::nullopt : StationExtent(switches->second, code);
        if (!extent)
            return Skip(
                (ClassicFormat(L"Не удалось определить границы станции \"%1%\": нет стрелок в БД РМН-К.") % name)
                    .str());
        const std::wstring axisKm = fields(L"KM");
        const std::wstring axisM = fields(L"M");
        // Only tests that both texts are whole numbers; the parsed value is dropped, as the axis
        // columns take their values from KM and M through the general mapping.
        int axis = 0;
        if (!TryParseInt(axisM, axis) || !TryParseInt(axisKm, axis))
            return Skip((ClassicFormat(L"Ошибочная координата оси станции в БД РМН-К: km=\"%1%\"; m=\"%2%\"; "
                                       L"st_kod=\"%3%\".") %
                         axisKm % axisM % code)
                            .str());
        // Mapped only after every check has passed; the worked-out places are then overwritten, so
        // this must come before the assignments below. The type goes in as an SQL expression, the
        // id and the positions as texts.
        VRmnkMappedRow row = MapRmnkColumns(converter, fields);
        row.values[STATION_TYPE_COLUMN] = {std::nullopt, STATION_SECTION_TYPE};
        row.values[STATION_COLUMN] = {ids.front(), ""};
        const auto& [start, end] = *extent;
        // The order must follow the target columns from START_KM_COLUMN on: an extent of 12/850 to
        // 13/40 puts 12, 850, 13 and 40 into places 3, 4, 5 and 6.
        const std::array<int, 4> positions = {start.km, start.m, end.km, end.m};
        for (std::size_t i = 0; i < positions.size(); ++i)
            row.values[START_KM_COLUMN + i] = {std::to_wstring(positions[i]), ""};
        return row;
    };
}

std::optional<VRmnkConverterRule> PrepareStations(VRmnkConversionRun& run, const std::wstring& wayKey)
{
    // The directory is looked for first, so without it the search for the switch file doesn't take
    // place.
    const std::optional<std::wstring> directoryPath = FindRmnkExport(run, DIRECTORY_FILE, false);
    if (!directoryPath)
        return std::nullopt;
    const std::optional<std::wstring> switchesPath = FindRmnkExport(run, SWITCHES_FILE, true);
    if (!switchesPath)
        return std::nullopt;
    // The directory and the switches are the same for every direction, and the run writes no
    // station: they are read, and each name looked up, once per run.
    std::any& prepared = run.prepared[DIRECTORY_FILE];
    // Reading moves the readers past their rows, so a later direction has to reuse what the first
    // one stored.
    if (!prepared.has_value())
    {
        VRmnkTableReader& directory = *RmnkRunExport(run, *directoryPath).reader;
        VRmnkTableReader& switches = *RmnkRunExport(run, *switchesPath).reader;
        std::shared_ptr<VRmnkStationSources> sources;
        if (directory.IsValid() && switches.IsValid())
        {
            sources = std::make_shared<VRmnkStationSources>(ReadRmnkStationSources(directory, switches));
            // A name that several station rows share is looked up once.
            sources->stationIds = [database = run.context.database, transaction = run.context.transaction,
                                   found = std::map<std::wstring, std::vector<std::wstring>>()](
                                      const std::wstring& name) mutable {
                // The cache lives inside the function object, which is why the lambda is mutable.
                // An empty result is kept as well, so an unknown name is not queried again.
                const auto known = found.find(name);
                if (known != found.end())
                    return known->second;
                std::vector<std::wstring> ids;
                QueryColumnTexts(database, *transaction, "select ID from ADM_STATION where NAME = ?", ids,
                                 {VIBField::FromText(name)});
                return found.emplace(name, ids).first->second;
            };
        }
        // Stored even when null, so that an export without rows is remembered and not tried again
        // for the next direction. The pointer is converted to the const type first because
        // std::any_cast below needs exactly the stored type and throws on any other.
        prepared = std::shared_ptr<const VRmnkStationSources>(std::move(sources));
    }
    auto sources = std::any_cast<std::shared_ptr<const VRmnkStationSources>>(prepared);
    if (!sources)
        return std::nullopt;
    return StationRule(std::move(sources), wayKey);
}

} // namespace

const VRmnkTableConverter& RmnkSpeedConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c;
        c.file = L"kv_vus.xml";
        c.table = "APR_SPEED";
        c.periodTable = "APR_SPEED_PERIOD";
        c.columns = {{"apr_speed_period_id", L""}};
        for (const VRmnkTargetColumn& column : RmnkSectionColumns())
            c.columns.push_back(column);
        c.columns.insert(c.columns.end(), {{"speed1", L"VPASS"}, {"speed2", L"VGR"}, {"speed3", L"VPOR"}});
        c.deleteKept = "DELETE from APR_SPEED where (ID not in (%s)) and apr_speed_period_id = %s";
        c.deleteAll = "DELETE FROM APR_SPEED where apr_speed_period_id = %s";
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkStationConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c;
        c.file = L"kv_stankm.xml";
        c.table = "TPL_STATION_SECTION";
        c.periodTable = "TPL_STATION_SECTION_PERIOD";
        // The places must agree with STATION_TYPE_COLUMN, STATION_COLUMN and START_KM_COLUMN: type
        // at 0, station at 1, positions from 3 to 6. RMNK_RULE_VALUE marks the columns that the
        // rule fills itself.
        c.columns = {{"enu_point_object_type_id", RMNK_RULE_VALUE, false},
                     {"adm_station_id", RMNK_RULE_VALUE},
                     {"tpl_station_section_period_id", L""},
                     {"start_km", RMNK_RULE_VALUE},
                     {"start_m", RMNK_RULE_VALUE},
                     {"end_km", RMNK_RULE_VALUE},
                     {"end_m", RMNK_RULE_VALUE},
                     {"axis_km", L"KM"},
                     {"axis_m", L"M"}};
        c.deleteKept = "DELETE from TPL_STATION_SECTION where (ID not in (%s)) and tpl_station_section_period_id=%s";
        c.deleteAll = "DELETE FROM TPL_STATION_SECTION where TPL_STATION_SECTION_PERIOD_ID = %s";
        // The rule depends on the run's exports and on the direction, so it is made by this
        // function instead of being set here.
        c.prepare = PrepareStations;
        return c;
    }();
    return converter;
}

// Both readers must stand on their first row, hence the loops that read before they advance; a
// reader that is not valid leaves its map empty. The readers are used up afterwards. stationIds
// and wayKey are not set here: the caller must supply stationIds before a rule uses the result,
// since calling an empty std::function throws.
VRmnkStationSources ReadRmnkStationSources(VRmnkTableReader& directory, VRmnkTableReader& switches)
{
    VRmnkStationSources sources;
    if (directory.IsValid())
        do
            sources.names.emplace(std::pair(directory.GetValue(L"ST_KOD"), directory.GetValue(L"STAN_ID")),
                                  directory.GetValue(L"NAME"));
        while (directory.Next());
    if (switches.IsValid())
        do
            sources.switches[switches.GetValue(L"STAN_ID")].emplace_back(switches.GetValue(L"KM"),
                                                                         switches.GetValue(L"M"));
        while (switches.Next());
    return sources;
}

VRmnkConverterRule RmnkStationRule(VRmnkStationSources sources)
{
    // Copied before the sources are moved from, as the key can't be relied on afterwards.
    std::wstring wayKey = sources.wayKey;
    return StationRule(std::make_shared<const VRmnkStationSources>(std::move(sources)), std::move(wayKey));
}
