#include "uilib/trees/selectionsql.h"

namespace
{

const std::wstring SECTION_COLUMNS =
    L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, "
    L"s.end_m as end_m, cast((select abscoord from get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, "
    L"current_date)) as integer) as start_abs, cast((select abscoord from get_abscoord_fast(s.ADM_WAY_ID, "
    L"s.end_km, s.end_m, current_date)) as integer) as end_abs";

const std::wstring DISTANCE_SECTION_COLUMNS =
    L"select dsp.ADM_WAY_ID as ADM_WAY_ID, ds.start_km as start_km, ds.start_m as start_m, ds.end_km as end_km, "
    L"ds.end_m as end_m, cast((select abscoord from get_abscoord_fast(dsp.ADM_WAY_ID, ds.start_km, ds.start_m, "
    L"current_date)) as integer) as start_abs, cast((select abscoord from get_abscoord_fast(dsp.ADM_WAY_ID, "
    L"ds.end_km, ds.end_m, current_date)) as integer) as end_abs";

const std::wstring ROAD_SECTION_COLUMNS =
    L"select w.id as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, "
    L"s.end_m as end_m, cast((select abscoord from get_abscoord_fast(w.id, s.start_km, s.start_m, "
    L"current_date)) as integer) as start_abs, cast((select abscoord from get_abscoord_fast(w.id, "
    L"s.end_km, s.end_m, current_date)) as integer) as end_abs";

const std::wstring TRIP_COLUMNS =
    L"t.filename, t.nvps, cast(t.date_trail as date), (select cast(km as varchar(8)) || ' км ' || "
    L"cast(m as varchar(8)) || ' м' from get_realcoord_fast(t.ADM_WAY_ID, t.start_abs, t.date_trail)), "
    L"(select cast(km as varchar(8)) || ' км ' || cast(m as varchar(8)) || ' м' from "
    L"get_realcoord_fast(t.ADM_WAY_ID, t.end_abs, t.date_trail))";

const std::wstring LATEST_PERIOD_DSP =
    L"dsp.end_date=(select max(tdp.end_date) from TPL_DIST_SECTION_PERIOD tdp inner join adm_way ad on "
    L"tdp.adm_way_id = ad.id and ad.id = w.id)";

const std::wstring LATEST_PERIOD_P =
    L"p.end_date=(select max(tdp.end_date) from TPL_DIST_SECTION_PERIOD tdp inner join adm_way ad on "
    L"tdp.adm_way_id = ad.id and ad.id = w.id)";

const std::wstring OVERLAP_S =
    L"not (t.start_abs > (select abscoord from get_abscoord_fast(w.id, s.end_km, s.end_m, t.date_trail)) or "
    L"t.end_abs < (select abscoord from get_abscoord_fast(w.id, s.start_km, s.start_m, t.date_trail)))";

const std::wstring OVERLAP_DS =
    L"not (t.start_abs > (select abscoord from get_abscoord_fast(w.id, ds.end_km, ds.end_m, t.date_trail)) or "
    L"t.end_abs < (select abscoord from get_abscoord_fast(w.id, ds.start_km, ds.start_m, t.date_trail)))";

const std::wstring DIRECTION_FROM =
    L" from GET_WAY_COORD_DP s inner join ADM_WAY w on s.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on "
    L"w.ADM_DIRECTION_ID=d.id";

const std::wstring DISTANCE_SECTION_TRIPS_FROM =
    DIRECTION_FROM +
    L" inner join TPL_DIST_SECTION_PERIOD dsp on dsp.ADM_WAY_ID=w.id inner join TPL_DIST_SECTION ds on "
    L"ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id";

const std::wstring TRIP_ORDER = L" order by t.date_trail descending";

} // namespace

const std::wstring WHOLE_DATABASE_WAYS_SQL =
    L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, "
    L"s.end_m as end_m, cast(sa.abscoord as integer) as start_abs,  cast(ea.abscoord as integer) as end_abs  "
    L"from GET_WAY_COORD_DATE_PERIOD s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d on "
    L"d.id=w.ADM_DIRECTION_ID left join get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, s.end_date) sa "
    L"on 1=1 left join get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, s.end_date) ea on 1=1 where "
    L"s.end_date = (select max(p.end_date) from TPL_DIST_SECTION_PERIOD p where p.adm_way_id=w.id) "
    L"order by d.code, w.code";

const std::wstring WHOLE_DATABASE_TRIPS_SQL = L"select " + TRIP_COLUMNS + L" from MSR_TRAIL t" + TRIP_ORDER;

const std::wstring DIRECTION_TYPE_WAYS_SQL =
    SECTION_COLUMNS +
    L" from GET_WAY_COORD_DP s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d on "
    L"d.id=w.ADM_DIRECTION_ID where %1% order by d.code, w.code";

const std::wstring DIRECTION_TYPE_TRIPS_SQL =
    L"select " + TRIP_COLUMNS +
    L" from MSR_TRAIL t inner join ADM_WAY on t.ADM_WAY_ID = ADM_WAY.ID inner join ADM_DIRECTION d on "
    L"ADM_WAY.ADM_DIRECTION_ID = d.id where %1%" +
    TRIP_ORDER;

const std::wstring DIRECTION_WAYS_SQL =
    SECTION_COLUMNS + DIRECTION_FROM + L" where d.code = %1% and %2% order by d.code, w.code";

const std::wstring DIRECTION_TRIPS_SQL = L"select distinct " + TRIP_COLUMNS + DIRECTION_FROM +
                                         L" inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = %1% and %2% and " +
                                         OVERLAP_S + TRIP_ORDER;

const std::wstring WAY_SECTION_WAYS_SQL =
    SECTION_COLUMNS + DIRECTION_FROM +
    L" where d.code = %1% and w.code = %2% and %3% and s.start_km = %4% and s.start_m = %5% "
    L"order by d.code, w.code, s.start_km, s.start_m";

const std::wstring WAY_SECTION_TRIPS_SQL =
    L"select distinct " + TRIP_COLUMNS + DIRECTION_FROM +
    L" inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = %1% and w.code = %2% and %3% and "
    L"s.start_km = %4% and s.start_m = %5% and " +
    OVERLAP_S + TRIP_ORDER;

const std::wstring DISTANCE_SECTION_WAYS_SQL =
    DISTANCE_SECTION_COLUMNS +
    L" from TPL_DIST_SECTION ds inner join TPL_DIST_SECTION_PERIOD dsp on ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id "
    L"inner join ADM_WAY w on w.id=dsp.ADM_WAY_ID inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id "
    L"where d.code = %1% and w.code = %2% and %3%" +
    LATEST_PERIOD_DSP +
    L" and ds.start_km = %4% and ds.start_m = %5% order by d.code, w.code, ds.start_km, ds.start_m";

const std::wstring DISTANCE_SECTION_TRIPS_SQL =
    L"select distinct " + TRIP_COLUMNS + DISTANCE_SECTION_TRIPS_FROM +
    L" inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = %1% and w.code = %2% and %3%"
    L"ds.start_km = %4% and ds.start_m = %5% and " +
    OVERLAP_DS + TRIP_ORDER;

const std::wstring ROAD_WAYS_SQL =
    ROAD_SECTION_COLUMNS +
    L" from TPL_DIST_SECTION s inner join TPL_DIST_SECTION_PERIOD dsp on TPL_DIST_SECTION_PERIOD_ID=dsp.id "
    L"inner join ADM_WAY w on ADM_WAY_ID=w.id inner join ADM_DIRECTION on ADM_DIRECTION_ID=ADM_DIRECTION.id "
    L"inner join ADM_DISTANTION on ADM_DISTANTION_ID=adm_distantion.id inner join ADM_ROAD on "
    L"ADM_ROAD_ID=adm_road.id where adm_road.code = %1% and " +
    LATEST_PERIOD_DSP + L" order by adm_distantion.code";

const std::wstring ROAD_TRIPS_SQL =
    L"select distinct " + TRIP_COLUMNS +
    L" from MSR_TRAIL t inner join ADM_WAY w on t.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on "
    L"w.ADM_DIRECTION_ID=d.id inner join get_way_road_coord_dp s on s.ADM_WAY_ID=w.id inner join ADM_ROAD r on "
    L"r.id=s.ADM_ROAD_ID where r.code = %1% and " +
    OVERLAP_S + TRIP_ORDER;

const std::wstring DISTANCE_WAYS_SQL =
    ROAD_SECTION_COLUMNS +
    L" from TPL_DIST_SECTION s inner join TPL_DIST_SECTION_PERIOD p on p.id=s.TPL_DIST_SECTION_PERIOD_ID "
    L"inner join ADM_WAY w on w.id=p.ADM_WAY_ID inner join ADM_DISTANTION d on d.id=s.ADM_DISTANTION_ID "
    L"inner join ADM_DIRECTION dir on dir.id=w.ADM_DIRECTION_ID where d.ADM_ROAD_ID=(select id from ADM_ROAD "
    L"where code = %1%) and d.code = %2% and " +
    LATEST_PERIOD_P + L" order by dir.code, w.code";

const std::wstring DISTANCE_TRIPS_SQL =
    L"select distinct " + TRIP_COLUMNS +
    L" from MSR_TRAIL t inner join ADM_WAY w on w.id=t.ADM_WAY_ID inner join TPL_DIST_SECTION_PERIOD p on "
    L"p.ADM_WAY_ID=w.id inner join TPL_DIST_SECTION s on s.TPL_DIST_SECTION_PERIOD_ID=p.id inner join "
    L"ADM_DISTANTION d on d.id=s.ADM_DISTANTION_ID inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID where "
    L"r.code = %1% and d.code = %2% and " +
    OVERLAP_S + TRIP_ORDER;

const std::wstring ROUTE_ENTRY_WAYS_SQL =
    L"select ADM_DIRECTION.code as direction_code, ADM_WAY.code as way_code, ADM_WAY.id as ADM_WAY_ID, "
    L"%3% as start_km, %4% as start_m, %5% as end_km, %6% as end_m, cast ((select abscoord from "
    L"get_abscoord_fast(ADM_WAY.id, %3%, %4%, current_date)) as integer) as start_abs, cast ((select abscoord "
    L"from get_abscoord_fast(ADM_WAY.id, %5%, %6%, current_date)) as integer) as end_abs from ADM_WAY inner "
    L"join ADM_DIRECTION on ADM_WAY.ADM_DIRECTION_ID=ADM_DIRECTION.id where ADM_WAY.code = %2% and "
    L"ADM_DIRECTION.code = %1% ";

const std::wstring ROUTE_ENTRY_TRIPS_CONDITION =
    L"d.code = %1% and w.code = %2% and not (t.start_abs > (select abscoord from get_abscoord_fast(w.id, %5%, "
    L"%6%, t.date_trail)) or t.end_abs < (select abscoord from get_abscoord_fast(w.id, %3%, %4%, "
    L"t.date_trail))) ";

const std::wstring ROUTE_SECTION_WAYS_SQL =
    L"select ADM_WAY.id as ADM_WAY_ID, %3% as start_km, %4% as start_m, %5% as end_km, %6% end_m, "
    L"cast((select abscoord from get_abscoord_fast(ADM_WAY.id, %3%, %4%, current_date)) as integer) as "
    L"start_abs, cast((select abscoord from get_abscoord_fast(ADM_WAY.id, %5%, %6%, current_date)) as integer) "
    L"as end_abs from ADM_WAY where code = %2% and ADM_DIRECTION_ID=(select id from ADM_DIRECTION where "
    L"code = %1%)";

const std::wstring ROUTE_WAYS_UNION = L"union ";
const std::wstring ROUTE_WAYS_ORDER = L" order by 1, 2, 4, 5";

const std::wstring ROUTE_TRIPS_SQL =
    L"select distinct " + TRIP_COLUMNS +
    L" from MSR_TRAIL t inner join ADM_WAY w on w.id=t.ADM_WAY_ID inner join ADM_DIRECTION d on "
    L"d.id=w.ADM_DIRECTION_ID where ";
const std::wstring ROUTE_TRIPS_OR = L"or ";

const std::wstring EMPTY_ROUTE_WAYS_SQL =
    L"select ADM_DIRECTION.code as direction_code, ADM_WAY.code as way_code, ADM_WAY.id as ADM_WAY_ID, "
    L"0 as start_km, 0 as start_m, 0 as end_km, 0 as end_m, 0 as start_abs, 0 as end_abs  from ADM_WAY "
    L"inner join ADM_DIRECTION on ADM_WAY.ADM_DIRECTION_ID=ADM_DIRECTION.id where 1<0 ";

const std::wstring EMPTY_ROUTE_TRIPS_SQL =
    L"select distinct " + TRIP_COLUMNS +
    L" from MSR_TRAIL t  inner join ADM_WAY w on w.id=t.ADM_WAY_ID inner join ADM_DIRECTION d on "
    L"d.id=w.ADM_DIRECTION_ID where 1<0";
