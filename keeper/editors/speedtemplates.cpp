/*
 * Supplies the SQL for the grids below a speed period, a speed variant, a repair project or a
 * project's train row. Every entry names its grid by caption and index and carries the select,
 * insert, update and delete texts, followed by the choice queries of the columns picked from a
 * list. The selection handlers find an entry through ChildTemplates and pass its texts with the
 * keys to SetQueries. Marker numbers are zero-based positions in the select list, so the four
 * statements of an entry and its choice columns depend on one another and have to be edited
 * together.
 */
#include "keeper/editors/speedtemplates.h"

// The speed pages and the details of a repair project. Each grid names its period, variant,
// project or train row by that row's id ('$KEY_#0'); a row of its own by its hidden id.

// The four coordinates of a section, shown and set; the columns belong to the grid's own table.
#define V_COORDINATES                                                                                                \
    L"start_km as \"Начало (км)\", start_m as \"Начало (м)\", end_km as \"Конец (км)\", end_m as \"Конец (м)\""
// The numbers 0 to 3 hold only where V_COORDINATES comes first in the select, so that the starting
// kilometre is column 0 and the final metre column 3; the entry's own columns then begin at 4. A
// section from 12 km 300 m to 14 km 50 m gives the markers 12, 300, 14 and 50. The names carry no
// table alias, so in a select with a join no other joined table may have a column called start_km,
// start_m, end_km or end_m, or the name becomes ambiguous. Both macros are literals that merge
// with their neighbours, hence the leading comma in the text that follows them.
#define V_SET_COORDINATES L"start_km = '$NEW_#0', start_m = '$NEW_#1', end_km = '$NEW_#2', end_m = '$NEW_#3'"

// Columns must be counted again whenever a select changes. In the APR_SPEED entry the coordinates
// take 0 to 3, the speeds 4 to 6 and the id 7, so update and delete look for '$OLD_#7'; a new
// column before the id would move it to 8 in both. '$KEY_#0' appears in select and insert but in
// no update, so editing a row leaves it with its parent. The handlers may pass more keys than
// that, such as the start date and the way's id, and these templates make no use of them.
const std::vector<VGridTemplates>& SpeedGridTemplates()
{
    // Enumerated columns show a text and store an id, which a subselect finds from the text. An
    // unknown or empty text finds no row and yields null, and a text held by two rows makes the
    // subselect fail, so the texts have to be unique. Left joins and subselects in a select list
    // keep a row whose reference is null; the inner joins for train types and grades list only
    // rows with a match. A choice column has the number of its marker: the reason is column 7 in
    // {7, ...} and in '$NEW_#7'. Captions and indexes must equal those in the handlers, or binding
    // throws.
    static const std::vector<VGridTemplates> templates = {
        {L"Скорости по приказу", 1,
         L"select " V_COORDINATES L", speed1 as \"Пасс\", speed2 as \"Груз\", speed3 as \"Прж\", id as \"$ID\" "
         L"from APR_SPEED where APR_SPEED_PERIOD_ID = '$KEY_#0' order by start_km, start_m, id",
         L"insert into APR_SPEED (APR_SPEED_PERIOD_ID, start_km, start_m, end_km, end_m, speed1, speed2, speed3) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6')",
         L"update APR_SPEED set " V_SET_COORDINATES L", speed1 = '$NEW_#4', speed2 = '$NEW_#5', speed3 = '$NEW_#6' "
         L"where id = '$OLD_#7'",
         L"delete from APR_SPEED where id = '$OLD_#7'",
         {}},

        // A restriction without a reason is listed with an empty reason.
        {L"Временные ограничения", 1,
         L"select " V_COORDINATES L", t.speed1 as \"Пасс\", t.speed2 as \"Груз\", t.speed3 as \"Прж\", "
         L"r.name as \"Причина\", t.id as \"$ID\" from APR_TEMPSPEED t "
         L"left join ENU_TEMPSPEED_REASON r on r.id = t.ENU_TEMPSPEED_REASON_ID "
         L"where t.APR_TEMPSPEED_PERIOD_ID = '$KEY_#0' order by t.start_km, t.start_m, t.id",
         L"insert into APR_TEMPSPEED (APR_TEMPSPEED_PERIOD_ID, start_km, start_m, end_km, end_m, speed1, speed2, speed3, "
         L"ENU_TEMPSPEED_REASON_ID) values ('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', "
         L"'$NEW_#5', '$NEW_#6', (select id from ENU_TEMPSPEED_REASON where name = '$NEW_#7'))",
         L"update APR_TEMPSPEED set " V_SET_COORDINATES L", speed1 = '$NEW_#4', speed2 = '$NEW_#5', speed3 = '$NEW_#6', "
         L"ENU_TEMPSPEED_REASON_ID = (select id from ENU_TEMPSPEED_REASON where name = '$NEW_#7') where id = '$OLD_#8'",
         L"delete from APR_TEMPSPEED where id = '$OLD_#8'",
         {{7, L"select name from enu_tempspeed_reason"}}},

        {L"Скорости по приказу (скоростные поезда)", 1,
         L"select " V_COORDINATES L", speed as \"Скорость (км/ч)\", id as \"$ID\" from APR_SPEED_TR "
         L"where APR_SPEED_TR_PERIOD_ID = '$KEY_#0' order by start_km, start_m, id",
         L"insert into APR_SPEED_TR (APR_SPEED_TR_PERIOD_ID, start_km, start_m, end_km, end_m, speed) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4')",
         L"update APR_SPEED_TR set " V_SET_COORDINATES L", speed = '$NEW_#4' where id = '$OLD_#5'",
         L"delete from APR_SPEED_TR where id = '$OLD_#5'",
         {}},

        {L"Планируемые скорости", 1,
         L"select " V_COORDINATES L", speed1 as \"Пасс\", speed2 as \"Груз\", id as \"$ID\" from SPEED_SPEEDS "
         L"where SPEED_PROJECT_ID = '$KEY_#0' order by start_km, start_m, id",
         L"insert into SPEED_SPEEDS (SPEED_PROJECT_ID, start_km, start_m, end_km, end_m, speed1, speed2) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5')",
         L"update SPEED_SPEEDS set " V_SET_COORDINATES L", speed1 = '$NEW_#4', speed2 = '$NEW_#5' where id = '$OLD_#6'",
         L"delete from SPEED_SPEEDS where id = '$OLD_#6'",
         {}},

        // "Ремонты": the grids after the projects, in the order of the notebook's tabs.
        {L"Ремонты", 1,
         L"select " V_COORDINATES L", speed1 as \"Ск. пасс.\", speed2 as \"Ск. груз.\", id as \"$ID\" "
         L"from REPAIR_SPEEDS where REPAIR_PROJECT_ID = '$KEY_#0' order by start_km, start_m, id",
         L"insert into REPAIR_SPEEDS (REPAIR_PROJECT_ID, start_km, start_m, end_km, end_m, speed1, speed2) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5')",
         L"update REPAIR_SPEEDS set " V_SET_COORDINATES L", speed1 = '$NEW_#4', speed2 = '$NEW_#5' where id = '$OLD_#6'",
         L"delete from REPAIR_SPEEDS where id = '$OLD_#6'",
         {}},

        {L"Ремонты", 2,
         L"select t.name as \"Тип поезда\", r.id as \"$ID\" from REPAIR_TRAIN r "
         L"inner join ENU_TYPE_TRAIN t on t.id = r.ENU_TYPE_TRAIN_ID where r.REPAIR_PROJECT_ID = '$KEY_#0' "
         L"order by r.ENU_TYPE_TRAIN_ID, r.id",
         L"insert into REPAIR_TRAIN (REPAIR_PROJECT_ID, ENU_TYPE_TRAIN_ID) values "
         L"('$KEY_#0', (select id from ENU_TYPE_TRAIN where name = '$NEW_#0'))",
         L"update REPAIR_TRAIN set ENU_TYPE_TRAIN_ID = (select id from ENU_TYPE_TRAIN where name = '$NEW_#0') "
         L"where id = '$OLD_#1'",
         L"delete from REPAIR_TRAIN where id = '$OLD_#1'",
         {{0, L"select name from enu_type_train where id not in (1,2,3)"}}},

        // The speeds of the train row chosen on the left.
        {L"Ремонты", 3,
         L"select " V_COORDINATES L", speed as \"Скорость\", id as \"$ID\" from REPAIR_SPEED_TR "
         L"where REPAIR_TRAIN_ID = '$KEY_#0' order by start_km, start_m, id",
         L"insert into REPAIR_SPEED_TR (REPAIR_TRAIN_ID, start_km, start_m, end_km, end_m, speed) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4')",
         L"update REPAIR_SPEED_TR set " V_SET_COORDINATES L", speed = '$NEW_#4' where id = '$OLD_#5'",
         L"delete from REPAIR_SPEED_TR where id = '$OLD_#5'",
         {}},

        {L"Ремонты", 4,
         L"select o.km as \"Км\", o.ove2 as \"2-й степени\", o.ove3 as \"3-й степени\", o.ove4 as \"4-й степени\", "
         L"g.cmark as \"Оценка\", o.id as \"$ID\" from REPAIR_OVERSTEPS o inner join ENU_GRADE g on g.id = "
         L"o.ENU_GRADE_ID where o.REPAIR_PROJECT_ID = '$KEY_#0' order by o.km",
         L"insert into REPAIR_OVERSTEPS (REPAIR_PROJECT_ID, km, ove2, ove3, ove4, ENU_GRADE_ID) values ('$KEY_#0', "
         L"'$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', (select id from ENU_GRADE where cmark = '$NEW_#4'))",
         L"update REPAIR_OVERSTEPS set km = '$NEW_#0', ove2 = '$NEW_#1', ove3 = '$NEW_#2', ove4 = '$NEW_#3', "
         L"ENU_GRADE_ID = (select id from ENU_GRADE where cmark = '$NEW_#4') where id = '$OLD_#5'",
         L"delete from REPAIR_OVERSTEPS where id = '$OLD_#5'",
         {{4, L"select cmark from enu_grade"}}},

        // A curve without a gauge norm or a side is listed with the cell empty.
        {L"Ремонты", 5,
         L"select " V_COORDINATES L", c.prradius as \"Радиус (м)\", c.prlevel as \"Возвышение (мм)\", "
         L"(select norma from ENU_NORMA_WIDTH where id = c.ENU_NORMA_WIDTH_ID) as \"Норма ШК (мм)\", "
         L"c.prlength1 as \"1-я переходная (м)\", c.prlength2 as \"2-я переходная (м)\", "
         L"(select name from ENU_SIDE where id = c.ENU_SIDE_ID) as \"Ориентация\", c.num_curve as \"Номер кривой\", "
         L"c.col_radius as \"Число радиусов\", c.id as \"$ID\" from REPAIR_CURVES c "
         L"where c.REPAIR_PROJECT_ID = '$KEY_#0' order by c.start_km, c.start_m, c.id",
         L"insert into REPAIR_CURVES (REPAIR_PROJECT_ID, start_km, start_m, end_km, end_m, prradius, prlevel, "
         L"ENU_NORMA_WIDTH_ID, prlength1, prlength2, ENU_SIDE_ID, num_curve, col_radius) values ('$KEY_#0', '$NEW_#0', "
         L"'$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', (select id from ENU_NORMA_WIDTH where norma = "
         L"'$NEW_#6'), '$NEW_#7', '$NEW_#8', (select id from ENU_SIDE where name = '$NEW_#9'), '$NEW_#10', '$NEW_#11')",
         L"update REPAIR_CURVES set " V_SET_COORDINATES L", prradius = '$NEW_#4', prlevel = '$NEW_#5', "
         L"ENU_NORMA_WIDTH_ID = (select id from ENU_NORMA_WIDTH where norma = '$NEW_#6'), prlength1 = '$NEW_#7', "
         L"prlength2 = '$NEW_#8', ENU_SIDE_ID = (select id from ENU_SIDE where name = '$NEW_#9'), "
         L"num_curve = '$NEW_#10', col_radius = '$NEW_#11' where id = '$OLD_#12'",
         L"delete from REPAIR_CURVES where id = '$OLD_#12'",
         {{6, L"select norma from ENU_NORMA_WIDTH"}, {9, L"select name from ENU_SIDE"}}},

        {L"Ремонты", 6,
         L"select " V_COORDINATES L", l.side as \"Нить\", n.id as \"$ID\" from REPAIR_NORMA_LEVEL n "
         L"left join ENU_NORMA_LEVEL l on l.id = n.ENU_NORMA_LEVEL_ID where n.REPAIR_PROJECT_ID = '$KEY_#0' "
         L"order by n.start_km, n.start_m, n.id",
         L"insert into REPAIR_NORMA_LEVEL (REPAIR_PROJECT_ID, start_km, start_m, end_km, end_m, ENU_NORMA_LEVEL_ID) "
         L"values ('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', (select id from ENU_NORMA_LEVEL where side = "
         L"'$NEW_#4'))",
         L"update REPAIR_NORMA_LEVEL set " V_SET_COORDINATES L", ENU_NORMA_LEVEL_ID = (select id from ENU_NORMA_LEVEL "
         L"where side = '$NEW_#4') where id = '$OLD_#5'",
         L"delete from REPAIR_NORMA_LEVEL where id = '$OLD_#5'",
         {{4, L"select side from ENU_NORMA_LEVEL order by id"}}},

        {L"Ремонты", 7,
         L"select km as \"Координата (км)\", m as \"Координата (м)\", cast(profile as numeric(6,0)) as \"Профиль (см)\", "
         L"id as \"$ID\" from REPAIR_PROFMARKS where REPAIR_PROJECT_ID = '$KEY_#0' order by km, m",
         L"insert into REPAIR_PROFMARKS (REPAIR_PROJECT_ID, km, m, profile) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2')",
         L"update REPAIR_PROFMARKS set km = '$NEW_#0', m = '$NEW_#1', profile = '$NEW_#2' where id = '$OLD_#3'",
         L"delete from REPAIR_PROFMARKS where id = '$OLD_#3'",
         {}},

        {L"Ремонты", 8,
         L"select km as \"Координата (км)\", m as \"Координата (м)\", cast(profile as numeric(6,0)) as \"Профиль (см)\", "
         L"id as \"$ID\" from REPAIR_OPMARKS where REPAIR_PROJECT_ID = '$KEY_#0' order by km, m",
         L"insert into REPAIR_OPMARKS (REPAIR_PROJECT_ID, km, m, profile) values "
         L"('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2')",
         L"update REPAIR_OPMARKS set km = '$NEW_#0', m = '$NEW_#1', profile = '$NEW_#2' where id = '$OLD_#3'",
         L"delete from REPAIR_OPMARKS where id = '$OLD_#3'",
         {}},
    };
    // The caller gets a reference to the one static vector, built on the first call.
    // BindSelectionHandlers stores its address in every callback and searches it again on each
    // selection that loads children, so the object has to live as long as those bindings; a
    // temporary copy passed there would leave them with a dangling pointer. For "Ремонты" the
    // vector holds indexes 1 to 8: a selected project loads all of them but 3, which waits for a
    // train row in grid 2. Index 0, the project list itself, hangs on the way and takes its
    // templates from PeriodGridTemplates.
    return templates;
}

#undef V_COORDINATES
#undef V_SET_COORDINATES
