#include "uilib/trees/treequeries.h"

const std::string MAIN_DIRECTIONS_SQL =
    "select distinct d.code, d.name, d.enu_dir_type_id from GET_WAY_ROAD_COORD_DP c inner join ADM_WAY w on "
    "c.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id inner join ADM_ROAD r on "
    "c.ADM_ROAD_ID = r.id where (d.enu_dir_type_id = 0 or d.enu_dir_type_id < 0)";
const std::string STATION_DIRECTIONS_SQL =
    "select distinct d.code, d.name, d.enu_dir_type_id from GET_WAY_ROAD_COORD_DP c inner join ADM_WAY w on "
    "c.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id inner join ADM_ROAD r on "
    "c.ADM_ROAD_ID = r.id where d.enu_dir_type_id > 0";
const std::string ROAD_NAME_CONDITION = " and r.name = ?";
// Whether one trip exists, not how many: the count would read every trip of the way.
const std::string WITH_TRIPS_CONDITION = " and exists (select 1 from MSR_TRAIL where ADM_WAY_ID=w.id)";

const std::string WAY_SECTIONS_SQL =
    "select w.code as wCode, c.start_km as st_km, c.start_m as st_m, c.end_km as end_km, c.end_m as end_m, "
    "c.start_date as start_date, c.end_date as end_date from GET_WAY_COORD_DP c inner join ADM_WAY w on "
    "c.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id where d.code = ? order by w.code, "
    "c.start_km, c.start_m";
const std::string ROAD_WAY_SECTIONS_SQL =
    "select w.code as wCode, c.start_km as st_km, c.start_m as st_m, c.end_km as end_km, c.end_m as end_m, "
    "c.start_date as start_date, c.end_date as end_date from GET_WAY_ROAD_COORD_DP c inner join ADM_WAY w on "
    "c.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id inner join ADM_ROAD r on "
    "c.ADM_ROAD_ID=r.id where d.code = ? and r.name = ? order by w.code, c.start_km, c.start_m";

const std::string DISTANCE_SECTIONS_SQL =
    "select d.code, d.name, ds.start_km, ds.start_m, ds.end_km, ds.end_m, (select name from enu_dist_name where "
    "enu_dist_name.id=d.enu_dist_name_id) from TPL_DIST_SECTION ds, TPL_DIST_SECTION_PERIOD dsp, ADM_ROAD r, "
    "ADM_DISTANTION d, ADM_WAY w, ADM_DIRECTION dir where ds.ADM_DISTANTION_ID=d.id and "
    "ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id and dsp.start_date >= ? and dsp.end_date <= ? and d.ADM_ROAD_ID=r.id and "
    "dsp.ADM_WAY_ID=w.id and w.ADM_DIRECTION_ID=dir.id and dir.code = ? and w.code = ? and (ds.start_km > ? or "
    "ds.start_km = ? and not ds.start_m < ?) and (ds.end_km < ? or ds.end_km = ? and not ds.end_m > ?)";
const std::string DISTANCE_SECTIONS_ORDER = " order by ds.start_km, ds.start_m";

const std::string STATIONS_SQL =
    "select distinct s.code, s.name from ADM_STATION s inner join ADM_ROAD r on r.id=s.ADM_ROAD_ID";
const std::string STATIONS_OF_ROAD = " where r.name = ?";
const std::string STATIONS_OF_ROAD_WITH_PARKS =
    " where r.name = ? and exists (select id from STW_PARK p where p.ADM_STATION_ID=s.id)";
const std::string STATIONS_WITH_PARKS = " where exists (select id from STW_PARK p where p.ADM_STATION_ID=s.id)";
const std::string STATIONS_ORDER = " order by s.name";
const std::string PARKS_SQL = "select p.name as pName from STW_PARK p inner join ADM_STATION s on "
                              "s.id=p.ADM_STATION_ID where s.code = ? order by p.name";
const std::string STATION_WAYS_SQL =
    "select sw.code from STW_WAY sw inner join STW_PARK p on p.id=sw.STW_PARK_ID inner join ADM_STATION s on "
    "s.id=p.ADM_STATION_ID where p.name = ? and s.code = ?";

const std::string ROADS_SQL = "select distinct r.code, r.name from ADM_ROAD r";
const std::string DISTANTIONS_SQL =
    "select ADM_DISTANTION.code, ADM_DISTANTION.name, ENU_DIST_NAME.name from ADM_DISTANTION inner join "
    "ENU_DIST_NAME on ADM_DISTANTION.ENU_DIST_NAME_ID=ENU_DIST_NAME.ID where ADM_ROAD_ID=(select id from ADM_ROAD "
    "where code = ?) order by code";
const std::string DISTANTION_SECTIONS_SQL =
    "select dir.code as dirCode, w.code as wCode, ds.start_km, ds.start_m, ds.end_km, ds.end_m from "
    "TPL_DIST_SECTION ds, TPL_DIST_SECTION_PERIOD dsp, ADM_ROAD r, ADM_DISTANTION d, ADM_WAY w, ADM_DIRECTION dir "
    "where ds.ADM_DISTANTION_ID=d.id and ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id and d.ADM_ROAD_ID=r.id and "
    "dsp.end_date=(select max(tdp.end_date) from TPL_DIST_SECTION_PERIOD tdp inner join adm_way ad on "
    "tdp.adm_way_id = ad.id and ad.id = w.id) and w.id=dsp.ADM_WAY_ID and w.ADM_DIRECTION_ID=dir.id and r.code = ? "
    "and d.code = ? order by dir.Code, w.Code";
