/*
 * Holds the SQL with which six station grids read, add, change and delete their rows, kept as
 * data: an entry has its select, insert, update and delete and the queries that fill its choice
 * columns. The statements of an entry are tied together by column numbers: '$NEW_#n' and '$OLD_#n'
 * count the columns of its own select from 0, while '$KEY_#0' stands for the id of the parent row.
 * Type, side and function columns show names where the tables store ids, so the select joins the
 * name in and the insert and update look the id up again.
 */
#include "keeper/editors/stationtemplates.h"

// The grids of the tracks inside stations. Each child names its parent by the parent row's id
// ('$KEY_#0'), never by codes or names another road or park may share. Rows come in the order
// they were stored, so that a reload keeps the cursor on the same row.

const std::vector<VGridTemplates>& StationGridTemplates()
{
    // A change to the column order of a select must be carried into the other statements and the
    // choice list of its entry. In the parks the name is column 0, the type 1 and the id 2, so the
    // insert takes '$NEW_#0' and '$NEW_#1', the update and delete find the row by '$OLD_#2', and
    // the choice query carries the number 1. The objects have a length at 2, so their id is
    // '$OLD_#3'; the bindings have six columns before the id, so theirs is '$OLD_#6'. A column
    // added before the id shifts that number in both the update and the delete.
    static const std::vector<VGridTemplates> templates = {
        {L"Парки", 0,
         L"select p.name as \"Имя\", t.ptype as \"Тип\", p.id as \"$ID\" from STW_PARK p "
         L"inner join ENU_PARK_TYPE t on t.id = p.ENU_PARK_TYPE_ID where p.ADM_STATION_ID = '$KEY_#0' order by p.id",
         L"insert into STW_PARK (ENU_PARK_TYPE_ID, ADM_STATION_ID, name) values "
         L"((select id from ENU_PARK_TYPE where ptype = '$NEW_#1'), '$KEY_#0', '$NEW_#0')",
         L"update STW_PARK set ENU_PARK_TYPE_ID = (select id from ENU_PARK_TYPE where ptype = '$NEW_#1'), "
         L"name = '$NEW_#0' where id = '$OLD_#2'",
         L"delete from STW_PARK where id = '$OLD_#2'",
         {{1, L"select ptype from ENU_PARK_TYPE"}}},

        {L"Станционные пути", 0,
         L"select w.code as \"Код\", t.wtype as \"Тип\", w.id as \"$ID\" from STW_WAY w "
         L"inner join ENU_WAY_TYPE t on t.id = w.ENU_WAY_TYPE_ID where w.STW_PARK_ID = '$KEY_#0' order by w.id",
         L"insert into STW_WAY (code, ENU_WAY_TYPE_ID, STW_PARK_ID) values "
         L"('$NEW_#0', (select id from ENU_WAY_TYPE where wtype = '$NEW_#1'), '$KEY_#0')",
         L"update STW_WAY set code = '$NEW_#0', ENU_WAY_TYPE_ID = (select id from ENU_WAY_TYPE where wtype = '$NEW_#1') "
         L"where id = '$OLD_#2'",
         L"delete from STW_WAY where id = '$OLD_#2'",
         {{1, L"select wtype from ENU_WAY_TYPE"}}},

        // An object without a type is still listed, so that its type can be given.
        {L"Объекты ст. путей", 0,
         L"select o.name as \"Имя\", t.stype as \"Тип\", o.len as \"Длина\", o.id as \"$ID\" from STW_OBJECT o "
         L"left join ENU_OBJECT_TYPE t on t.id = o.ENU_OBJECT_TYPE_ID where o.STW_PARK_ID = '$KEY_#0' order by o.id",
         L"insert into STW_OBJECT (name, ENU_OBJECT_TYPE_ID, STW_PARK_ID, len) values "
         L"('$NEW_#0', (select id from ENU_OBJECT_TYPE where stype = '$NEW_#1'), '$KEY_#0', '$NEW_#2')",
         L"update STW_OBJECT set name = '$NEW_#0', ENU_OBJECT_TYPE_ID = (select id from ENU_OBJECT_TYPE where stype = "
         L"'$NEW_#1'), len = '$NEW_#2' where id = '$OLD_#3'",
         L"delete from STW_OBJECT where id = '$OLD_#3'",
         {{1, L"select stype from ENU_OBJECT_TYPE"}}},

        // The object is named by its label (name, a blank, its type) among the objects of the
        // way's own park.
        {L"Привязки объектов ст. путей", 0,
         L"select b.km as \"Км\", b.m as \"М\", o.name || ' ' || ot.stype as \"Объект\", pt.stype as \"Отображать как\", "
         L"s.name as \"Сторона\", b.height_apr as \"Высота апр. (см)\", b.id as \"$ID\" from STW_POINT_TO_OBJECT b "
         L"inner join STW_WAY w on w.id = b.STW_WAY_ID "
         L"inner join STW_OBJECT o on o.id = b.STW_OBJECT_ID and o.STW_PARK_ID = w.STW_PARK_ID "
         L"inner join ENU_OBJECT_TYPE ot on ot.id = o.ENU_OBJECT_TYPE_ID "
         L"inner join ENU_POINT_OBJECT_TYPE pt on pt.id = b.ENU_POINT_OBJECT_TYPE_ID "
         L"inner join ENU_SIDE s on s.id = b.ENU_SIDE_ID where b.STW_WAY_ID = '$KEY_#0' order by b.id",
         L"insert into STW_POINT_TO_OBJECT (km, m, STW_WAY_ID, STW_OBJECT_ID, ENU_POINT_OBJECT_TYPE_ID, ENU_SIDE_ID, "
         L"height_apr) values ('$NEW_#0', '$NEW_#1', '$KEY_#0', (select so.id from STW_OBJECT so "
         L"inner join ENU_OBJECT_TYPE ot on ot.id = so.ENU_OBJECT_TYPE_ID where so.STW_PARK_ID = "
         L"(select STW_PARK_ID from STW_WAY where id = '$KEY_#0') and so.name || ' ' || ot.stype = '$NEW_#2'), "
         L"(select id from ENU_POINT_OBJECT_TYPE where stype = '$NEW_#3'), (select id from ENU_SIDE where name = "
         L"'$NEW_#4'), '$NEW_#5')",
         L"update STW_POINT_TO_OBJECT set km = '$NEW_#0', m = '$NEW_#1', STW_OBJECT_ID = (select so.id from STW_OBJECT so "
         L"inner join ENU_OBJECT_TYPE ot on ot.id = so.ENU_OBJECT_TYPE_ID where so.STW_PARK_ID = "
         L"(select STW_PARK_ID from STW_WAY where id = '$KEY_#0') and so.name || ' ' || ot.stype = '$NEW_#2'), "
         L"ENU_POINT_OBJECT_TYPE_ID = (select id from ENU_POINT_OBJECT_TYPE where stype = '$NEW_#3'), "
         L"ENU_SIDE_ID = (select id from ENU_SIDE where name = '$NEW_#4'), height_apr = '$NEW_#5' where id = '$OLD_#6'",
         L"delete from STW_POINT_TO_OBJECT where id = '$OLD_#6'",
         {{2, L"select so.name || ' ' || ot.stype from STW_OBJECT so, ENU_OBJECT_TYPE ot where ot.id = "
              L"so.ENU_OBJECT_TYPE_ID and so.STW_PARK_ID = (select STW_PARK_ID from STW_WAY where id = '$KEY_#0') "
              L"order by 1"},
          {3, L"select stype from ENU_POINT_OBJECT_TYPE order by number"},
          {4, L"select name from ENU_SIDE"}}},

        {L"Нестандартные пикеты", 0,
         L"select km as \"Километр\", piket as \"Пикет\", len as \"Длина\", id as \"$ID\" from STW_NST_PICKET "
         L"where STW_WAY_ID = '$KEY_#0' order by id",
         L"insert into STW_NST_PICKET (STW_WAY_ID, KM, PIKET, LEN) values ('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2')",
         L"update STW_NST_PICKET set KM = '$NEW_#0', PIKET = '$NEW_#1', LEN = '$NEW_#2' where id = '$OLD_#3'",
         L"delete from STW_NST_PICKET where id = '$OLD_#3'",
         {}},

        {L"Функции привязки", 0,
         L"select t.name as \"Функция привязки\", f.id as \"$ID\" from STW_FUNCTION_TO_POINT f "
         L"inner join ENU_POINT_TYPE t on t.id = f.ENU_POINT_TYPE_ID where f.STW_POINT_TO_OBJECT_ID = '$KEY_#0' "
         L"order by f.id",
         L"insert into STW_FUNCTION_TO_POINT (STW_POINT_TO_OBJECT_ID, ENU_POINT_TYPE_ID) values "
         L"('$KEY_#0', (select id from ENU_POINT_TYPE where name = '$NEW_#0'))",
         L"update STW_FUNCTION_TO_POINT set ENU_POINT_TYPE_ID = (select id from ENU_POINT_TYPE where name = '$NEW_#0') "
         L"where id = '$OLD_#1'",
         L"delete from STW_FUNCTION_TO_POINT where id = '$OLD_#1'",
         {{0, L"select name from ENU_POINT_TYPE"}}},
    };
    // The bindings resolve an object's label within one park. With way 7 in park 3, the choice
    // list offers objects of park 3, an object '12' of type 'A' reads '12 A', and the insert and
    // update find its id by building the same text again, so the label must be put together alike
    // in all four queries. It also has to be unique in the park: a subselect that finds two rows
    // makes the statement fail, and one that finds none gives null. An object without a type is
    // neither offered nor listed there, because these queries join the type.
    return templates;
}
