/*
 * Builds the INSERT statements that describe the sample track in a new database, from small tables
 * of places and values. SampleWayStatements runs AddLine once for the rows that both main ways
 * share, then AddWay for way 1 and way 2, all appending to one list. Row ids are fixed numbers
 * written into the text, so a statement names its parent rows by ids set earlier in the list, and
 * the list has to run in its order. SampleCurves is also public, so that other code can take the
 * same curves that AddWay enters.
 */
#include "admin/sample/sampleway.h"

#include "baselib/text/strlib.h"

#include <boost/format.hpp>

namespace {

// Periods that hold whatever the ride date.
constexpr char ALWAYS[] = "'2000-01-01', '9999-12-31'";

// A stretch of one main way with its values.
struct VStretch
{
    std::int32_t startKm;
    std::int32_t startM;
    // Neighbouring stretches share their boundary point: one set speed ends at km 9 m 1 and the
    // next starts there. Only a stretch that closes the line or a whole km ends on m 1000.
    std::int32_t endKm;
    std::int32_t endM;
};

// The set speeds of a stretch in km/h. Their stretches join without a gap from km 1 m 1 to km 30 m
// 1000, so moving one boundary means moving the neighbour's too.
struct VSetSpeed
{
    VStretch stretch;
    // The three values go to speed1, speed2 and speed3 in this order.
    std::int32_t passenger;
    std::int32_t freight;
    std::int32_t empty;
};

// Lower speeds through the stations and the sharp curve of km 14.
const VSetSpeed SET_SPEEDS[] = {
    {{1, 1, 9, 1}, 120, 80, 90},   {{9, 1, 11, 1}, 100, 80, 80},  {{11, 1, 13, 1}, 140, 90, 90},
    {{13, 1, 15, 1}, 70, 60, 60},  {{15, 1, 24, 1}, 120, 80, 90}, {{24, 1, 26, 1}, 100, 80, 80},
    {{26, 1, 30, 1000}, 120, 80, 90},
};

// A switch as way 1 has it. AddWay derives the one of way 2 at the same place from it.
struct VSwitch
{
    std::int32_t km;
    std::int32_t m;
    // Digits only: for way 2 the number is read as an integer and raised by 10.
    const char* number;
    std::int32_t side;
    // 1 facing, -1 trailing, on a ride along the kilometres.
    std::int32_t direction;
    // enu_cross_mark: 3 is 1/9, 4 is 1/11.
    std::int32_t crossMark;
};

// Four switches at either end of each station: the facing ones at its start, the trailing ones
// at its end.
const VSwitch SWITCHES[] = {
    {9, 151, "1", -1, 1, 4},  {9, 351, "3", 1, 1, 3},  {10, 851, "2", -1, -1, 4}, {10, 951, "4", 1, -1, 3},
    {24, 101, "1", 1, 1, 4},  {24, 301, "3", -1, 1, 3}, {25, 601, "2", 1, -1, 4}, {25, 751, "4", -1, -1, 3},
};

struct VStationSection
{
    // The id that AddLine gives the adm_station row, not the station's code: 1 for "Сосновка", 2
    // for "Озёрная".
    std::int64_t stationId;
    VStretch stretch;
    // The station's axis, here the middle of its stretch: the second one is 1800 m long from km 24
    // m 1, so its axis is 900 m on, at km 24 m 901.
    std::int32_t axisKm;
    std::int32_t axisM;
};

// Each stretch has to cover the switches of its station: the last one of the second station, at km
// 25 m 751, is still before the end at m 801.
const VStationSection STATION_SECTIONS[] = {
    {1, {9, 1, 11, 1}, 10, 1},
    {2, {24, 1, 25, 801}, 24, 901},
};

struct VRepair
{
    std::int32_t type;
    // Dates are bare year-month-day text. AddWay puts the quotes around them, unlike the dates
    // given to Period, which bring their own.
    const char* start;
    const char* end;
    VStretch stretch;
};

// enu_repair_type: 2 a capital repair on new materials, 7 a medium repair.
const VRepair REPAIRS[] = {
    {2, "2019-07-01", "2019-08-15", {1, 1, 8, 1000}},
    {7, "2023-06-01", "2023-06-20", {15, 1, 22, 1}},
};

// Gives the UTF-8 text alone; the quotes of the SQL literal come from the caller.
std::string Text(const wchar_t* text)
{
    return WStringToUtf8(text);
}

// Four values for the columns start_km, start_m, end_km, end_m, which a statement must name in
// this order: {15, 1, 22, 1} gives "15, 1, 22, 1".
std::string Stretch(const VStretch& s)
{
    return (boost::format("%1%, %2%, %3%, %4%") % s.startKm % s.startM % s.endKm % s.endM).str();
}

// The rows of the line and of its stations, once.
void AddLine(std::vector<std::string>& sql)
{
    // The rows go from the road downwards, because each names its parents in these tables by the
    // ids of rows entered before it.
    sql.push_back("INSERT INTO adm_road (id, code, name) VALUES (1, '28', 'Учебная железная дорога')");
    sql.push_back("INSERT INTO adm_nod (id, adm_road_id, code, name) VALUES (1, 1, '1', 'Сосновский узел')");
    sql.push_back("INSERT INTO adm_distantion (id, adm_road_id, adm_nod_id, enu_dist_name_id, code, name, fio) "
                  "VALUES (1, 1, 1, 1, '12', 'Сосновская', 'Николаев Н.Н.')");
    sql.push_back("INSERT INTO adm_pchu (id, adm_distantion_id, code, fio) VALUES (1, 1, '1', 'Захаров З.З.')");
    sql.push_back("INSERT INTO adm_pd (id, adm_pchu_id, code, fio) VALUES (1, 1, '11', 'Мельников М.М.')");
    sql.push_back("INSERT INTO adm_pd (id, adm_pchu_id, code, fio) VALUES (2, 1, '12', 'Фролов Ф.Ф.')");
    sql.push_back("INSERT INTO adm_pdb (id, adm_pd_id, code, fio) VALUES (1, 1, '21', 'Белов Б.Б.')");
    sql.push_back("INSERT INTO adm_pdb (id, adm_pd_id, code, fio) VALUES (2, 2, '22', 'Егоров Е.Е.')");
    sql.push_back("INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (1, '" +
                  Text(SAMPLE_DIRECTION_CODE) + "', '" + Text(SAMPLE_DIRECTION_NAME) + "', 0)");
    // Both are stations proper (enu_station_type 1) of the junction: the station-ways layout lists a
    // station by its type.
    sql.push_back("INSERT INTO adm_station (id, adm_road_id, adm_nod_id, code, name, enu_station_type_id) "
                  "VALUES (1, 1, 1, '" + std::to_string(SAMPLE_STATION_CODE) + "', '" + Text(SAMPLE_STATION_NAME) +
                  "', 1)");
    sql.push_back("INSERT INTO adm_station (id, adm_road_id, adm_nod_id, code, name, enu_station_type_id) "
                  "VALUES (2, 1, 1, '24102', 'Озёрная', 1)");

    // The park of Сосновка with its station ways "3" and "4", each with its start and end.
    sql.push_back("INSERT INTO stw_park (id, adm_station_id, enu_park_type_id, name, code) VALUES (1, 1, 1, '" +
                  Text(SAMPLE_PARK_NAME) + "', '1')");
    // Here way is the id of a station way, not of a main way: id 1 has the code "3" and id 2 the
    // code "4".
    for (std::int64_t way = 1; way <= 2; ++way)
    {
        sql.push_back((boost::format("INSERT INTO stw_way (id, stw_park_id, code) VALUES (%1%, 1, '%2%')") % way %
                       (way == 1 ? SAMPLE_STATION_WAY : "4"))
                          .str());
        // Kind 1 is the start of the way and 2 its end. Way 1 gets the points 1 and 2, way 2 the
        // points 3 and 4, and each function row takes the id of its point.
        for (std::int64_t kind = 1; kind <= 2; ++kind)
        {
            // Way 1 gets SAMPLE_STATION_WAY_START_POINT and SAMPLE_STATION_WAY_END_POINT.
            const std::int64_t point = 2 * (way - 1) + kind;
            sql.push_back((boost::format("INSERT INTO stw_point_to_object (id, stw_way_id, enu_point_object_type_id) "
                                         "VALUES (%1%, %2%, %3%)") %
                           point % way % kind)
                              .str());
            sql.push_back((boost::format("INSERT INTO stw_function_to_point (id, stw_point_to_object_id, "
                                         "enu_point_type_id) VALUES (%1%, %1%, %2%)") %
                           point % kind)
                              .str());
        }
    }
}

// A period row of a table for the way (period id = way id).
std::string Period(const std::string& table, std::int64_t way, const std::string& dates = ALWAYS)
{
    // The dates are pasted as they come, both quoted and parted by a comma. As the id is the
    // way's, a table can have one period per way; a second would repeat the id.
    return (boost::format("INSERT INTO %1%_period (id, adm_way_id, start_date, end_date) VALUES (%2%, %2%, %3%)") %
            table % way % dates)
        .str();
}

// Adds everything that belongs to one main way. The adm_way row comes first, and each table with
// periods gets its period row before its own rows, which name that period by the way's number.
void AddWay(std::vector<std::string>& sql, std::int64_t way)
{
    // Row ids of a way's rows: the way's hundreds.
    std::int64_t id = way * 100;
    // One counter runs through all tables of the way and steps before it gives an id: way 1 uses
    // 101 to 137, way 2 201 to 237. More than 100 rows for way 1 would run into the ids of way 2.
    const auto next = [&id] { return std::to_string(++id); };
    const std::string w = std::to_string(way);
    const std::string whole = Stretch({SAMPLE_FIRST_KM, 1, SAMPLE_LAST_KM, 1000});

    sql.push_back("INSERT INTO adm_way (id, adm_direction_id, code) VALUES (" + w + ", 1, '" + w + "')");

    sql.push_back(Period("tpl_dist_section", way));
    sql.push_back("INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, "
                  "start_m, end_km, end_m) VALUES (" + next() + ", " + w + ", 1, " + whole + ")");

    sql.push_back(Period("tpl_nst_km", way));
    // The end is the start plus the length: 1 + 1100 = 1101.
    sql.push_back("INSERT INTO tpl_nst_km (id, tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (" + next() +
                  ", " + w + ", 12, 1, 1101, 1100)");

    // Two track sections and their masters, parted at km 15.
    sql.push_back(Period("tpl_pd_section", way));
    sql.push_back(Period("tpl_pdb_section", way));
    const VStretch halves[] = {{SAMPLE_FIRST_KM, 1, 15, 1}, {15, 1, SAMPLE_LAST_KM, 1000}};
    // half + 1 is the id of the adm_pd and adm_pdb rows from AddLine: 1 up to km 15 m 1, 2 from
    // there on.
    for (int half = 0; half < 2; ++half)
    {
        sql.push_back("INSERT INTO tpl_pd_section (id, tpl_pd_section_period_id, adm_pd_id, start_km, start_m, "
                      "end_km, end_m) VALUES (" + next() + ", " + w + ", " + std::to_string(half + 1) + ", " +
                      Stretch(halves[half]) + ")");
        sql.push_back("INSERT INTO tpl_pdb_section (id, tpl_pdb_section_period_id, adm_pdb_id, start_km, start_m, "
                      "end_km, end_m) VALUES (" + next() + ", " + w + ", " + std::to_string(half + 1) + ", " +
                      Stretch(halves[half]) + ")");
    }

    sql.push_back(Period("tpl_station_section", way));
    // Six placeholders fill nine columns, since Stretch supplies four values for one of them. The
    // loops over SET_SPEEDS and REPAIRS work the same way.
    for (const VStationSection& station : STATION_SECTIONS)
        sql.push_back((boost::format("INSERT INTO tpl_station_section (id, tpl_station_section_period_id, "
                                     "adm_station_id, start_km, start_m, end_km, end_m, axis_km, axis_m) "
                                     "VALUES (%1%, %2%, %3%, %4%, %5%, %6%)") %
                       next() % w % station.stationId % Stretch(station.stretch) % station.axisKm % station.axisM)
                          .str());

    sql.push_back(Period("apr_speed", way));
    for (const VSetSpeed& speed : SET_SPEEDS)
        sql.push_back((boost::format("INSERT INTO apr_speed (id, apr_speed_period_id, start_km, start_m, end_km, "
                                     "end_m, speed1, speed2, speed3) VALUES (%1%, %2%, %3%, %4%, %5%, %6%)") %
                       next() % w % Stretch(speed.stretch) % speed.passenger % speed.freight % speed.empty)
                          .str());

    // The restriction for the track works on km 20, over both ride dates of the trips.
    sql.push_back(Period("apr_tempspeed", way, "'2026-10-01', '2026-12-31'"));
    // All three speeds are 60 over these 800 m, below the set 120, 80 and 90 of that stretch.
    sql.push_back("INSERT INTO apr_tempspeed (id, apr_tempspeed_period_id, enu_tempspeed_reason_id, start_km, "
                  "start_m, end_km, end_m, speed1, speed2, speed3) VALUES (" + next() + ", " + w +
                  ", 1, 20, 101, 20, 901, 60, 60, 60)");

    // On way 2 the trains run against the kilometres: its facing switches are those of way 1's
    // trailing ones.
    sql.push_back(Period("tpl_switch", way));
    // The switch at km 9 m 151 becomes number 1 with direction 1 on way 1, and number 11 with
    // direction -1 on way 2. Side, cross mark and place stay the same.
    for (const VSwitch& s : SWITCHES)
        sql.push_back((boost::format("INSERT INTO tpl_switch (id, tpl_switch_period_id, enu_side_id, "
                                     "enu_switch_dir_id, enu_cross_mark_id, km, m, num) "
                                     "VALUES (%1%, %2%, %3%, %4%, %5%, %6%, %7%, '%8%')") %
                       next() % w % s.side % (way == 1 ? s.direction : -s.direction) % s.crossMark % s.km % s.m %
                       (way == 1 ? std::string(s.number) : std::to_string(std::stoi(s.number) + 10)))
                          .str());

    sql.push_back(Period("apr_curve", way));
    for (const VSampleCurve& c : SampleCurves())
    {
        // Taken once and kept, because the curve and its circular body share this id and the
        // second row refers to the first by it.
        const std::string curve = next();
        // The end of the exit transition: for the curve of km 3, 200 + 80 + 400 + 80 = 760. It
        // must stay inside the km, as the same km is written for start and end.
        const std::int32_t end = c.m + static_cast<std::int32_t>(c.entry + c.body + c.exit);
        // The sign of the radius becomes the side here, and the row below stores the radius
        // without it: -900 gives side -1 and radius 900. The curve and level columns get equal
        // places, so both transitions coincide.
        sql.push_back((boost::format("INSERT INTO apr_curve (id, apr_curve_period_id, enu_side_id, angle, "
                                     "crv_start_km, crv_start_m, crv_end_km, crv_end_m, lvl_start_km, lvl_start_m, "
                                     "lvl_end_km, lvl_end_m) VALUES (%1%, %2%, %3%, 0, %4%, %5%, %4%, %6%, %4%, %5%, "
                                     "%4%, %6%)") %
                       curve % w % (c.radius > 0 ? 1 : -1) % c.km % c.m % end)
                          .str());
        // This row covers the body alone, so it starts after the entry transition: on km 3 at m
        // 200 + 80 = 280, with length 400.
        sql.push_back((boost::format("INSERT INTO apr_elcurve (id, apr_curve_id, radius, lvl, width, wear, "
                                     "crv_start_km, crv_start_m, crv_len, lvl_start_km, lvl_start_m, lvl_len) "
                                     "VALUES (%1%, %1%, %2%, %3%, %4%, 0, %5%, %6%, %7%, %5%, %6%, %7%)") %
                       curve % std::abs(c.radius) % c.level % c.width % c.km %
                       (c.m + static_cast<std::int32_t>(c.entry)) % c.body)
                          .str());
    }

    sql.push_back(Period("bld_bridge_section", way));
    sql.push_back("INSERT INTO bld_bridge_section (id, bld_bridge_section_period_id, name, start_km, start_m, end_km, "
                  "end_m) VALUES (" + next() + ", " + w + ", 'Мост через р. Сосновку', 7, 401, 7, 461)");

    // Р65 rails on ЖБР fastenings and concrete sleepers throughout.
    sql.push_back(Period("apr_rails_sections", way));
    sql.push_back("INSERT INTO apr_rails_sections (id, apr_rails_sections_period_id, enu_rails_type_id, start_km, "
                  "start_m, end_km, end_m) VALUES (" + next() + ", " + w + ", 1, " + whole + ")");
    sql.push_back(Period("apr_rails_brace", way));
    sql.push_back("INSERT INTO apr_rails_brace (id, apr_rails_brace_period_id, enu_brace_type_id, start_km, start_m, "
                  "end_km, end_m) VALUES (" + next() + ", " + w + ", 2, " + whole + ")");
    sql.push_back(Period("apr_crosstie", way));
    sql.push_back("INSERT INTO apr_crosstie (id, apr_crosstie_period_id, enu_crosstie_type_id, start_km, start_m, "
                  "end_km, end_m) VALUES (" + next() + ", " + w + ", 2, " + whole + ")");

    sql.push_back(Period("apr_wayclass", way));
    sql.push_back("INSERT INTO apr_wayclass (id, apr_wayclass_period_id, enu_wayclass_id, start_km, start_m, end_km, "
                  "end_m) VALUES (" + next() + ", " + w + ", 2, " + whole + ")");

    // Repairs carry their own dates and name the way directly, so they need no period row. Both
    // ways get the same ones.
    for (const VRepair& repair : REPAIRS)
        sql.push_back((boost::format("INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, "
                                     "end_date, start_km, start_m, end_km, end_m) "
                                     "VALUES (%1%, %2%, %3%, '%4%', '%5%', %6%)") %
                       next() % w % repair.type % repair.start % repair.end % Stretch(repair.stretch))
                          .str());
}

} // namespace

// The elevations depend on SET_SPEEDS. On km 14, 70 km/h over a radius of 350 m gives 1.08 m/s²,
// and 80 mm of elevation across about 1600 mm takes off 0.49, leaving 0.59. Check this again after
// changing a speed, radius or elevation.
const std::vector<VSampleCurve>& SampleCurves()
{
    // Elevations that keep the unbalanced acceleration within 0.7 m/s² at the set passenger speed.
    static const std::vector<VSampleCurve> curves = {
        {3, 200, 80, 400, 80, 800, 120},    {6, 150, 100, 500, 100, -900, 100},
        {14, 150, 60, 300, 60, 350, 80, 1530}, {18, 300, 100, 350, 100, -1200, 100},
        {21, 200, 80, 400, 80, 1000, 80},   {27, 100, 100, 600, 100, -1500, 50},
    };
    // The table is built at the first call and lives until the program ends, so callers may keep
    // the reference. A curve without a last value has the default gauge of 1520 mm.
    return curves;
}

// Each call builds the same list anew. With its fixed ids it suits a database that does not hold
// these rows yet.
std::vector<std::string> SampleWayStatements()
{
    std::vector<std::string> sql;
    // Must come first: the rows of a way refer to the direction, track distance, sections and
    // stations entered here.
    AddLine(sql);
    for (std::int64_t way = 1; way <= 2; ++way)
        AddWay(sql, way);
    return sql;
}
