/*
 * Holds the SQL templates whose placeholders the providers replace as plain text before running
 * them. The column order is a contract: the providers read cells by fixed index, so a column moved
 * here must be moved in their constants too, and the literal zeros keep the later columns in
 * place. All the statements sort by abscoord, which gives the providers their order by X.
 */
#include "grlib/providers/stationqueries.h"

// The 14 and 15 are compared with the type's id, whereas column 1 returns its number, the value by
// which the provider recognises user marks.
const wchar_t* const STATION_OPERATOR_MARKS_QUERY =
    L"select m.id, t.number, abscoord as X, 0 as Y, (select small from enu_opmark_type where"
    L" id=m.ENU_OPMARK_TYPE_ID) from STW_OPMARK m inner join enu_opmark_type t on"
    L" t.ID=m.ENU_OPMARK_TYPE_ID where STW_TRAIL_ID=%TRAIL_ID% and t.ID not in(14,15) order by abscoord";

// The path from mark to object runs through the link table and the point, all by inner joins, so a
// mark with no object attached yields no row. A mark linked to two such posts yields two rows at
// the same coordinate.
const wchar_t* const STATION_WAY_KM_QUERY =
    L"SELECT b.ABSCOORD, b.height, 0, 0, d.NAME, e.number, c.ENU_SIDE_ID FROM STW_OPMARK_TO_POINT a inner"
    L" join STW_OPMARK b on b.ID=a.STW_OPMARK_ID inner join STW_POINT_TO_OBJECT c on"
    L" c.ID=a.STW_POINT_TO_OBJECT_ID inner join STW_OBJECT d on d.ID=c.STW_OBJECT_ID inner join"
    L" ENU_POINT_OBJECT_TYPE e on e.ID=c.ENU_POINT_OBJECT_TYPE_ID where b.STW_TRAIL_ID=(%TRAIL_ID%) and"
    L" e.number=101 order by b.abscoord";

// The inner select reuses the aliases a, b and c, which hide the outer ones; it is not tied to the
// outer row, so the trail id has to be filled in at both places. It must yield at most one axis
// mark. With the axis at 1300 an object at 1250.4 gets -49.6, negative for a smaller coordinate.
// With no axis mark the difference is null and coalesce turns it into an empty text. The longest
// six-digit value, "-9999.99", just fills VARCHAR(8).
const wchar_t* const STATION_AXIS_DISTANCES_QUERY =
    L"SELECT b.ABSCOORD as x, 0 as y, CAST(coalesce( cast(b.ABSCOORD - (SELECT b.ABSCOORD FROM"
    L" STW_OPMARK_TO_POINT a inner join STW_OPMARK b on b.ID=a.STW_OPMARK_ID inner join"
    L" STW_POINT_TO_OBJECT c on c.ID=a.STW_POINT_TO_OBJECT_ID inner join STW_FUNCTION_TO_POINT f on"
    L" f.STW_POINT_TO_OBJECT_ID=c.ID inner join STW_WAY g on g.ID=c.STW_WAY_ID where"
    L" b.STW_TRAIL_ID=%TRAIL_ID%  and ENU_POINT_TYPE_ID=6) as numeric(%PRECISION%)), '') AS VARCHAR(8)) as"
    L" label FROM STW_OPMARK_TO_POINT a inner join STW_OPMARK b on b.ID=a.STW_OPMARK_ID inner join"
    L" STW_POINT_TO_OBJECT c on c.ID=a.STW_POINT_TO_OBJECT_ID inner join STW_OBJECT d on"
    L" d.ID=c.STW_OBJECT_ID inner join ENU_POINT_OBJECT_TYPE e on e.ID=c.ENU_POINT_OBJECT_TYPE_ID where"
    L" b.STW_TRAIL_ID=%TRAIL_ID% order by b.abscoord";

// Object types 33 to 36 are labelled with the short text of their type instead of the object's own
// name. The picket function is called with the coordinate of the row's mark; the left join on 1=1
// keeps an object for which it returns nothing, with null picket and metres.
const wchar_t* const STATION_ALL_OBJECTS_QUERY =
    L"SELECT b.ABSCOORD, b.height, 0, 0, case when (e.number in (33,34,35,36)) then e.stype else d.name"
    L" end, e.number, c.ENU_SIDE_ID, grc_p.pk, grc_p.m FROM STW_OPMARK_TO_POINT a inner join STW_OPMARK b"
    L" on b.ID=a.STW_OPMARK_ID inner join STW_POINT_TO_OBJECT c on c.ID=a.STW_POINT_TO_OBJECT_ID inner"
    L" join STW_OBJECT d on d.ID=c.STW_OBJECT_ID inner join ENU_POINT_OBJECT_TYPE e on"
    L" e.ID=c.ENU_POINT_OBJECT_TYPE_ID inner join stw_way sw on c.stw_way_id = sw.id left join"
    L" get_realpiket_piketazh(b.stw_trail_id, b.abscoord) grc_p on 1=1 where b.STW_TRAIL_ID=(%TRAIL_ID%)"
    L" and c.ENU_SIDE_ID in (%SIDE_ID%)order by b.abscoord";

// The range test is written twice, joined by OR, because the coordinate may grow or fall from the
// start point (type 1) to the end point (type 2). With start 900 and end 100, an object at 400
// fails the first half and passes the second. A missing point is replaced by the object's own
// coordinate, which makes its comparison true; with either point missing the two halves together
// let every coordinate through.
const wchar_t* const STATION_BOUNDED_OBJECTS_QUERY =
    L"SELECT b.ABSCOORD, b.height, coalesce(d.len,0), 0, case when (e.number in (33,34,35,36)) then"
    L" e.stype else d.name end, e.number, c.ENU_SIDE_ID, grc_p.pk, grc_p.m FROM STW_OPMARK_TO_POINT a"
    L" inner join STW_OPMARK b on b.ID=a.STW_OPMARK_ID inner join STW_POINT_TO_OBJECT c on"
    L" c.ID=a.STW_POINT_TO_OBJECT_ID inner join STW_OBJECT d on d.ID=c.STW_OBJECT_ID inner join"
    L" ENU_POINT_OBJECT_TYPE e on e.ID=c.ENU_POINT_OBJECT_TYPE_ID inner join stw_way sw on c.stw_way_id ="
    L" sw.id left join get_realpiket_piketazh(b.stw_trail_id, b.abscoord) grc_p on 1=1 where"
    L" b.STW_TRAIL_ID=(%TRAIL_ID%) and c.ENU_SIDE_ID in (%SIDE_ID%) and NOT (e.number=100 OR e.number=101"
    L" OR e.number=102) and (b.abscoord >= coalesce((SELECT b1.ABSCOORD  FROM STW_OPMARK_TO_POINT a1 "
    L" inner join STW_OPMARK b1 on b1.ID=a1.STW_OPMARK_ID  inner join STW_POINT_TO_OBJECT c1 on"
    L" c1.ID=a1.STW_POINT_TO_OBJECT_ID  inner join STW_FUNCTION_TO_POINT f1 on"
    L" f1.STW_POINT_TO_OBJECT_ID=c1.ID   where b1.STW_TRAIL_ID=b.STW_TRAIL_ID and f1.ENU_POINT_TYPE_ID ="
    L" 1), b.abscoord)  and b.abscoord <= coalesce((SELECT b1.ABSCOORD  FROM STW_OPMARK_TO_POINT a1  inner"
    L" join STW_OPMARK b1 on b1.ID=a1.STW_OPMARK_ID  inner join STW_POINT_TO_OBJECT c1 on"
    L" c1.ID=a1.STW_POINT_TO_OBJECT_ID  inner join STW_FUNCTION_TO_POINT f1 on"
    L" f1.STW_POINT_TO_OBJECT_ID=c1.ID   where b1.STW_TRAIL_ID=b.STW_TRAIL_ID and f1.ENU_POINT_TYPE_ID ="
    L" 2), b.abscoord) or b.abscoord <= coalesce((SELECT b1.ABSCOORD  FROM STW_OPMARK_TO_POINT a1  inner"
    L" join STW_OPMARK b1 on b1.ID=a1.STW_OPMARK_ID  inner join STW_POINT_TO_OBJECT c1 on"
    L" c1.ID=a1.STW_POINT_TO_OBJECT_ID  inner join STW_FUNCTION_TO_POINT f1 on"
    L" f1.STW_POINT_TO_OBJECT_ID=c1.ID   where b1.STW_TRAIL_ID=b.STW_TRAIL_ID and f1.ENU_POINT_TYPE_ID ="
    L" 1), b.abscoord)  and b.abscoord >= coalesce((SELECT b1.ABSCOORD  FROM STW_OPMARK_TO_POINT a1  inner"
    L" join STW_OPMARK b1 on b1.ID=a1.STW_OPMARK_ID  inner join STW_POINT_TO_OBJECT c1 on"
    L" c1.ID=a1.STW_POINT_TO_OBJECT_ID  inner join STW_FUNCTION_TO_POINT f1 on"
    L" f1.STW_POINT_TO_OBJECT_ID=c1.ID   where b1.STW_TRAIL_ID=b.STW_TRAIL_ID and f1.ENU_POINT_TYPE_ID ="
    L" 2), b.abscoord)) order by b.abscoord";
