#include "keeper/rmnk/conversion/structureconverters.h"

#include "keeper/rmnk/stephelpers.h"

#include <boost/format.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

const wchar_t FILE_NAME[] = L"kv_most.xml";
const wchar_t KIND_COLUMN[] = L"TYPE";
// The export's columns of a structure's start and end.
const std::array<const wchar_t*, 4> POSITION_COLUMNS = {L"KMN", L"MN", L"KMK", L"MK"};

// The insert's values of the program's own, by their places among the columns.
using VConstants = std::vector<std::pair<std::size_t, const char*>>;

// The places of the start and end among the columns of a table stored as a centre and length.
constexpr std::size_t START_KM = 4;
constexpr std::size_t END_KM = 6;

// The columns of a table stored as a centre and length: its period, the centre and length, then
// the start and end, which the rest of the program reads and the unique start of a period needs;
// the values the export does not give are named after the kind column. Only the centre and
// length are compared.
std::vector<VRmnkTargetColumn> CentredColumns(const std::string& period, const std::string& km, const std::string& m,
                                              const std::string& length, const std::vector<std::string>& constants)
{
    std::vector<VRmnkTargetColumn> columns = {{period, L""},
                                              {km, L"KMN"},
                                              {m, L"MN"},
                                              {length, L"MK"},
                                              {"start_km", L"KMN", false},
                                              {"start_m", L"MN", false},
                                              {"end_km", L"KMK", false},
                                              {"end_m", L"MK", false}};
    for (const std::string& constant : constants)
        columns.push_back({constant, KIND_COLUMN, false});
    return columns;
}

void SetConstants(VRmnkMappedRow& row, const VConstants& constants)
{
    for (const auto& [place, expression] : constants)
        row.values[place] = {std::nullopt, expression};
}

// The section of the row, its start and end in the order MN, KMN, MK, KMK read as whole numbers;
// a text that is none, or a start after the end, skips the row with its line.
VRmnkMappedRow MapCentred(const VRmnkTableConverter& converter, const VRmnkExportFields& fields,
                          const VConstants& constants)
{
    VRmnkMappedRow row = MapRmnkColumns(converter, fields);
    const std::wstring& what = converter.centre->what;
    std::array<std::int32_t, 4> values{};
    for (std::size_t i : {1, 0, 3, 2})
    {
        const std::wstring text = fields(POSITION_COLUMNS[i]);
        const std::optional<std::int32_t> value = ParseRmnkNumber(text);
        if (!value)
        {
            row.skipped = true;
            row.reason = (boost::wformat(L"%1% %2% км %3% м - %4% км %5% м не загружен: %6% \"%7%\" не целое число") %
                          what % fields(L"KMN") % fields(L"MN") % fields(L"KMK") % fields(L"MK") %
                          POSITION_COLUMNS[i] % text)
                             .str();
            return row;
        }
        values[i] = *value;
    }
    const VRmnkSectionExtent extent{values[0], values[1], values[2], values[3]};
    if (std::pair(extent.startKm, extent.startM) > std::pair(extent.endKm, extent.endM))
    {
        row.skipped = true;
        row.reason = RmnkStartAfterEnd(what, extent);
        return row;
    }
    // The centre and length are the frame's, placed on the way's kilometres.
    for (std::size_t place : {converter.centre->km, converter.centre->m, converter.centre->length})
        row.values[place] = {};
    for (std::size_t i = 0; i < values.size(); ++i)
        row.values[START_KM + i] = {std::to_wstring(values[i]), ""};
    // The schema wants an end after the start: a structure of one point keeps its start alone.
    if (std::pair(extent.startKm, extent.startM) == std::pair(extent.endKm, extent.endM))
        row.values[END_KM] = row.values[END_KM + 1] = {};
    SetConstants(row, constants);
    row.extent = extent;
    return row;
}

} // namespace

const VRmnkTableConverter& RmnkBridgeConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{FILE_NAME, "BLD_BRIDGE_SECTION", "BLD_BRIDGE_SECTION_PERIOD"};
        c.columns = CentredColumns("bld_bridge_section_period_id", "axis_km", "axis_m", "brlength",
                                   {"name", "enu_bridge_type_id", "enu_point_object_type_id"});
        c.kindColumn = KIND_COLUMN;
        c.kinds = {L"балластный", L"безбалластный", L"б", L"б/б"};
        c.centre = VRmnkCentreColumns{L"Мост", 1, 2, 3};
        c.deleteKept = "DELETE from BLD_BRIDGE_SECTION where (ID not in (%s)) and bld_bridge_section_period_id = %s";
        c.deleteAll = "DELETE FROM BLD_BRIDGE_SECTION where bld_bridge_section_period_id = %s";
        c.rule = [](const VRmnkTableConverter& self, const VRmnkExportFields& fields) {
            return MapCentred(self, fields, {{8, "''"}, {9, "1"}, {10, "37"}});
        };
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkTunnelConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{FILE_NAME, "BLD_TUNNEL_SECTION", "BLD_TUNNEL_SECTION_PERIOD"};
        c.columns = {{"bld_tunnel_section_period_id", L""},
                     {"start_km", L"KMN"},
                     {"start_m", L"MN"},
                     {"end_km", L"KMK"},
                     {"end_m", L"MK"},
                     {"name", KIND_COLUMN, false},
                     {"enu_point_object_type_id", KIND_COLUMN, false}};
        c.kindColumn = KIND_COLUMN;
        c.kinds = {L"туннель", L"тоннель"};
        c.deleteKept = "DELETE from BLD_TUNNEL_SECTION where (ID not in (%s)) and bld_tunnel_section_period_id = %s";
        c.deleteAll = "DELETE FROM BLD_TUNNEL_SECTION where bld_tunnel_section_period_id = %s";
        // The start and end are only compared and copied.
        c.rule = [](const VRmnkTableConverter& self, const VRmnkExportFields& fields) {
            VRmnkMappedRow row = MapRmnkColumns(self, fields);
            SetConstants(row, {{5, "''"}, {6, "35"}});
            return row;
        };
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkCrossingConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{FILE_NAME, "APR_CROSSINGS", "APR_CROSSINGS_PERIOD"};
        c.columns = CentredColumns("apr_crossings_period_id", "km", "m", "len",
                                   {"name", "enu_side_id", "enu_point_object_type_id"});
        c.kindColumn = KIND_COLUMN;
        c.kinds = {L"переезд"};
        c.centre = VRmnkCentreColumns{L"Переезд", 1, 2, 3};
        c.deleteKept = "DELETE from APR_CROSSINGS where (ID not in (%s)) and apr_crossings_period_id = %s";
        c.deleteAll = "DELETE FROM APR_CROSSINGS where apr_crossings_period_id = %s";
        c.rule = [](const VRmnkTableConverter& self, const VRmnkExportFields& fields) {
            return MapCentred(self, fields, {{8, "''"}, {9, "0"}, {10, "41"}});
        };
        return c;
    }();
    return converter;
}
