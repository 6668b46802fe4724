#include "keeper/editors/admintemplates.h"

// Pane keys: the road or direction code under a root, else the parent row's id. Page keys: the
// period's id, its start date, the way's id.

namespace
{

// The unit subselects of the section pages, by the labels of a new row.
#define ROAD_LABEL(alias) "(" alias ".code || ' - ' || " alias ".name)"

#define DISTANCE_BY_LABELS                                                                                    \
    L"(select d.id from ADM_DISTANTION d inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID where "                  \
    ROAD_LABEL("r") "='$NEW_#0' and " ROAD_LABEL("d") "='$NEW_#1')"

#define PCHU_BY_LABELS                                                                                        \
    L"(select u.id from ADM_PCHU u inner join ADM_DISTANTION d on d.id=u.ADM_DISTANTION_ID "                   \
    "inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID where " ROAD_LABEL("r") "='$NEW_#0' and " ROAD_LABEL("d")    \
    "='$NEW_#1' and ('ПЧУ-' || u.code)='$NEW_#2')"

#define PD_BY_LABELS                                                                                          \
    L"(select u.id from ADM_PD u inner join ADM_PCHU c on c.id=u.ADM_PCHU_ID "                                 \
    "inner join ADM_DISTANTION d on d.id=c.ADM_DISTANTION_ID inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID "    \
    "where " ROAD_LABEL("r") "='$NEW_#0' and " ROAD_LABEL("d") "='$NEW_#1' and "                              \
    "('ПЧУ-' || c.code || '/ПД-' || u.code)='$NEW_#2')"

#define PDB_BY_LABELS                                                                                         \
    L"(select u.id from ADM_PDB u inner join ADM_PD p on p.id=u.ADM_PD_ID inner join ADM_PCHU c on "           \
    "c.id=p.ADM_PCHU_ID inner join ADM_DISTANTION d on d.id=c.ADM_DISTANTION_ID inner join ADM_ROAD r on "    \
    "r.id=d.ADM_ROAD_ID where " ROAD_LABEL("r") "='$NEW_#0' and " ROAD_LABEL("d") "='$NEW_#1' and "           \
    "('ПЧУ-' || c.code || '/ПД-' || p.code || '/ПДБ-' || u.code)='$NEW_#2')"

#define STATION_BY_LABELS                                                                                     \
    L"(select st.id from ADM_STATION st inner join ADM_NOD n on n.id=st.ADM_NOD_ID inner join ADM_ROAD r on "  \
    "r.id=n.ADM_ROAD_ID where " ROAD_LABEL("st") "='$NEW_#2' and " ROAD_LABEL("n") "='$NEW_#1' and "          \
    ROAD_LABEL("r") "='$NEW_#0')"

const wchar_t ROAD_CHOICE[] = L"select code || ' - ' || name from ADM_ROAD order by name";
const wchar_t DISTANCE_CHOICE[] =
    L"select code || ' - ' || name from ADM_DISTANTION where ADM_ROAD_ID=(select id from ADM_ROAD where "
    "(code || ' - ' || name)='%0') order by name";
const wchar_t SWITCH_TYPE_CHOICE[] = L"select stype from ENU_POINT_OBJECT_TYPE where number in "
                                     "(9,10,11,12,13,14,15,100)";

} // namespace

const std::vector<VGridTemplates>& AdminGridTemplates()
{
    static const std::vector<VGridTemplates> table = {
        {L"НОД", 0,
         L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_NOD "
         "where ADM_ROAD_ID=(select id from ADM_ROAD where code='$KEY_#0') order by code",
         L"insert into ADM_NOD (ADM_ROAD_ID, code, name) values ((select id from ADM_ROAD where code='$KEY_#0'), "
         "'$NEW_#0', '$NEW_#1')",
         L"update ADM_NOD set code='$NEW_#0', name='$NEW_#1' where id='$OLD_#2'",
         L"delete from ADM_NOD where id='$OLD_#2'",
         {}},
        {L"Станции", 0,
         L"select s.code as \"Код\", s.name as \"Название\", t.stype as \"Тип\", (select n.name from ADM_NOD n "
         "where n.id=s.adm_nod_id and n.ADM_ROAD_ID=s.ADM_ROAD_ID) as \"НОД\", s.id as \"$ID\" from ADM_STATION s "
         "inner join ENU_STATION_TYPE t on t.id=s.ENU_STATION_TYPE_ID "
         "where s.ADM_ROAD_ID=(select id from ADM_ROAD where code='$KEY_#0') order by s.name",
         L"insert into ADM_STATION (ADM_ROAD_ID, adm_nod_id, code, name, ENU_STATION_TYPE_ID) values "
         "((select id from ADM_ROAD where code='$KEY_#0'), (select n.id from ADM_NOD n where n.name='$NEW_#3' and "
         "n.ADM_ROAD_ID=(select id from ADM_ROAD where code='$KEY_#0')), '$NEW_#0', '$NEW_#1', "
         "(select id from ENU_STATION_TYPE where stype='$NEW_#2'))",
         L"update ADM_STATION set code='$NEW_#0', name='$NEW_#1', "
         "ENU_STATION_TYPE_ID=(select id from ENU_STATION_TYPE where stype='$NEW_#2'), "
         "adm_nod_id=(select n.id from ADM_NOD n where n.name='$NEW_#3' and n.ADM_ROAD_ID=ADM_STATION.ADM_ROAD_ID) "
         "where id='$OLD_#4'",
         L"delete from ADM_STATION where id='$OLD_#4'",
         {{2, L"select stype from ENU_STATION_TYPE"},
          {3, L"select name from ADM_NOD where adm_road_id=(select id from adm_road where code='$KEY_#0')"}}},
        {L"Дистанции", 0,
         L"select d.code as \"Код\", d.name as \"Название\", t.name as \"Тип\", d.id as \"$ID\" from ADM_DISTANTION d "
         "left join ENU_DIST_NAME t on t.id=d.enu_dist_name_id where d.ADM_NOD_ID='$KEY_#0' and "
         "d.ADM_ROAD_ID=(select n.ADM_ROAD_ID from ADM_NOD n where n.id='$KEY_#0') order by d.code",
         L"insert into ADM_DISTANTION (ADM_ROAD_ID, ADM_NOD_ID, code, name, enu_dist_name_id) values "
         "((select n.ADM_ROAD_ID from ADM_NOD n where n.id='$KEY_#0'), '$KEY_#0', '$NEW_#0', '$NEW_#1', "
         "(select id from ENU_DIST_NAME where name='$NEW_#2'))",
         L"update ADM_DISTANTION set code='$NEW_#0', name='$NEW_#1', "
         "enu_dist_name_id=(select id from ENU_DIST_NAME where name='$NEW_#2') where id='$OLD_#3'",
         L"delete from ADM_DISTANTION where id='$OLD_#3'",
         {{2, L"select name from ENU_DIST_NAME"}}},
        {L"ПЧУ", 0,
         L"select code as \"Код\", fio as \"Руководитель\", id as \"$ID\" from ADM_PCHU "
         "where ADM_DISTANTION_ID='$KEY_#0' order by code",
         L"insert into ADM_PCHU (ADM_DISTANTION_ID, code, fio) values ('$KEY_#0', '$NEW_#0', '$NEW_#1')",
         L"update ADM_PCHU set code='$NEW_#0', fio='$NEW_#1' where id='$OLD_#2'",
         L"delete from ADM_PCHU where id='$OLD_#2'",
         {}},
        {L"ПД", 0,
         L"select code as \"Код\", fio as \"Руководитель\", id as \"$ID\" from ADM_PD "
         "where ADM_PCHU_ID='$KEY_#0' order by code",
         L"insert into ADM_PD (ADM_PCHU_ID, code, fio) values ('$KEY_#0', '$NEW_#0', '$NEW_#1')",
         L"update ADM_PD set code='$NEW_#0', fio='$NEW_#1' where id='$OLD_#2'",
         L"delete from ADM_PD where id='$OLD_#2'",
         {}},
        {L"ПДБ", 0,
         L"select code as \"Код\", fio as \"Руководитель\", id as \"$ID\" from ADM_PDB "
         "where ADM_PD_ID='$KEY_#0' order by code",
         L"insert into ADM_PDB (ADM_PD_ID, code, fio) values ('$KEY_#0', '$NEW_#0', '$NEW_#1')",
         L"update ADM_PDB set code='$NEW_#0', fio='$NEW_#1' where id='$OLD_#2'",
         L"delete from ADM_PDB where id='$OLD_#2'",
         {}},
        {L"Главные пути", 0,
         L"select code as \"Код\", id as \"$ID\" from ADM_WAY "
         "where ADM_DIRECTION_ID=(select id from ADM_DIRECTION where code='$KEY_#0') order by code",
         L"insert into ADM_WAY (ADM_DIRECTION_ID, code) values "
         "((select id from ADM_DIRECTION where code='$KEY_#0'), '$NEW_#0')",
         L"update ADM_WAY set code='$NEW_#0' where id='$OLD_#1'",
         L"delete from ADM_WAY where id='$OLD_#1'",
         {}},

        {L"Участки дистанций", 1,
         L"select " ROAD_LABEL("r") " as \"Дорога\", " ROAD_LABEL("d") " as \"Дистанция\", "
         "s.start_km as \"Начало (км)\", s.start_m as \"Начало (м)\", s.end_km as \"Конец (км)\", "
         "s.end_m as \"Конец (м)\", s.id as \"$ID\" from TPL_DIST_SECTION s "
         "inner join ADM_DISTANTION d on d.id=s.ADM_DISTANTION_ID inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID "
         "where s.TPL_DIST_SECTION_PERIOD_ID='$KEY_#0' order by s.start_km, s.start_m",
         L"insert into TPL_DIST_SECTION (TPL_DIST_SECTION_PERIOD_ID, ADM_DISTANTION_ID, start_km, start_m, end_km, "
         "end_m) values ('$KEY_#0', " DISTANCE_BY_LABELS ", '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5')",
         L"update TPL_DIST_SECTION set ADM_DISTANTION_ID=" DISTANCE_BY_LABELS ", start_km='$NEW_#2', "
         "start_m='$NEW_#3', end_km='$NEW_#4', end_m='$NEW_#5' where id='$OLD_#6' and "
         "TPL_DIST_SECTION_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_DIST_SECTION where id='$OLD_#6' and TPL_DIST_SECTION_PERIOD_ID='$KEY_#0'",
         {{0, ROAD_CHOICE}, {1, DISTANCE_CHOICE}}},
        {L"Участки ПЧУ", 1,
         L"select " ROAD_LABEL("r") " as \"Дорога\", " ROAD_LABEL("d") " as \"Дистанция\", "
         "('ПЧУ-' || u.code) as \"Подразделение\", s.start_km as \"Начало(км)\", s.start_m as \"Начало(м)\", "
         "s.end_km as \"Конец(км)\", s.end_m as \"Конец(м)\", s.id as \"$ID\" from TPL_PCHU_SECTION s "
         "inner join ADM_PCHU u on u.id=s.ADM_PCHU_ID inner join ADM_DISTANTION d on d.id=u.ADM_DISTANTION_ID "
         "inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID where s.TPL_PCHU_SECTION_PERIOD_ID='$KEY_#0' "
         "order by s.start_km, s.start_m",
         L"insert into TPL_PCHU_SECTION (TPL_PCHU_SECTION_PERIOD_ID, ADM_PCHU_ID, start_km, start_m, end_km, end_m) "
         "values ('$KEY_#0', " PCHU_BY_LABELS ", '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6')",
         L"update TPL_PCHU_SECTION set ADM_PCHU_ID=" PCHU_BY_LABELS ", start_km='$NEW_#3', start_m='$NEW_#4', "
         "end_km='$NEW_#5', end_m='$NEW_#6' where id='$OLD_#7' and TPL_PCHU_SECTION_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_PCHU_SECTION where id='$OLD_#7' and TPL_PCHU_SECTION_PERIOD_ID='$KEY_#0'",
         {{0, ROAD_CHOICE},
          {1, DISTANCE_CHOICE},
          {2, L"select 'ПЧУ-' || u.code from ADM_PCHU u inner join ADM_DISTANTION d on u.adm_distantion_id=d.id "
              "inner join adm_road r on d.adm_road_id=r.id where (r.code || ' - ' || r.name)='%0' and "
              "(d.code || ' - ' || d.name)='%1'"}}},
        {L"Участки ПД", 1,
         L"select " ROAD_LABEL("r") " as \"Дорога\", " ROAD_LABEL("d") " as \"Дистанция\", "
         "('ПЧУ-' || c.code || '/ПД-' || u.code) as \"Подразделение\", s.start_km as \"Начало (км)\", "
         "s.start_m as \"Начало (м)\", s.end_km as \"Конец (км)\", s.end_m as \"Конец (м)\", s.id as \"$ID\" "
         "from TPL_PD_SECTION s inner join ADM_PD u on u.id=s.ADM_PD_ID inner join ADM_PCHU c on c.id=u.ADM_PCHU_ID "
         "inner join ADM_DISTANTION d on d.id=c.ADM_DISTANTION_ID inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID "
         "where s.TPL_PD_SECTION_PERIOD_ID='$KEY_#0' order by s.start_km, s.start_m",
         L"insert into TPL_PD_SECTION (TPL_PD_SECTION_PERIOD_ID, ADM_PD_ID, start_km, start_m, end_km, end_m) "
         "values ('$KEY_#0', " PD_BY_LABELS ", '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6')",
         L"update TPL_PD_SECTION set ADM_PD_ID=" PD_BY_LABELS ", start_km='$NEW_#3', start_m='$NEW_#4', "
         "end_km='$NEW_#5', end_m='$NEW_#6' where id='$OLD_#7' and TPL_PD_SECTION_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_PD_SECTION where id='$OLD_#7' and TPL_PD_SECTION_PERIOD_ID='$KEY_#0'",
         {{0, ROAD_CHOICE},
          {1, DISTANCE_CHOICE},
          {2, L"select 'ПЧУ-' || c.code || '/ПД-' || u.code from ADM_PD u inner join ADM_PCHU c on "
              "u.adm_pchu_id=c.id inner join ADM_DISTANTION d on c.adm_distantion_id=d.id inner join adm_road r on "
              "d.adm_road_id=r.id where (r.code || ' - ' || r.name)='%0' and (d.code || ' - ' || d.name)='%1'"}}},
        {L"Участки ПДБ", 1,
         L"select " ROAD_LABEL("r") " as \"Дорога\", " ROAD_LABEL("d") " as \"Дистанция\", "
         "('ПЧУ-' || c.code || '/ПД-' || p.code || '/ПДБ-' || u.code) as \"Подразделение\", "
         "s.start_km as \"Начало (км)\", s.start_m as \"Начало (м)\", s.end_km as \"Конец (км)\", "
         "s.end_m as \"Конец (м)\", s.id as \"$ID\" from TPL_PDB_SECTION s inner join ADM_PDB u on "
         "u.id=s.ADM_PDB_ID inner join ADM_PD p on p.id=u.ADM_PD_ID inner join ADM_PCHU c on c.id=p.ADM_PCHU_ID "
         "inner join ADM_DISTANTION d on d.id=c.ADM_DISTANTION_ID inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID "
         "where s.TPL_PDB_SECTION_PERIOD_ID='$KEY_#0' order by s.start_km, s.start_m",
         L"insert into TPL_PDB_SECTION (TPL_PDB_SECTION_PERIOD_ID, ADM_PDB_ID, start_km, start_m, end_km, end_m) "
         "values ('$KEY_#0', " PDB_BY_LABELS ", '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6')",
         L"update TPL_PDB_SECTION set ADM_PDB_ID=" PDB_BY_LABELS ", start_km='$NEW_#3', start_m='$NEW_#4', "
         "end_km='$NEW_#5', end_m='$NEW_#6' where id='$OLD_#7' and TPL_PDB_SECTION_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_PDB_SECTION where id='$OLD_#7' and TPL_PDB_SECTION_PERIOD_ID='$KEY_#0'",
         {{0, ROAD_CHOICE},
          {1, DISTANCE_CHOICE},
          {2, L"select 'ПЧУ-' || c.code || '/ПД-' || p.code || '/ПДБ-' || u.code from ADM_PDB u inner join ADM_PD p "
              "on u.adm_pd_id=p.id inner join ADM_PCHU c on p.adm_pchu_id=c.id inner join ADM_DISTANTION d on "
              "c.adm_distantion_id=d.id inner join adm_road r on d.adm_road_id=r.id where "
              "(r.code || ' - ' || r.name)='%0' and (d.code || ' - ' || d.name)='%1'"}}},
        {L"Участки станций", 1,
         L"select " ROAD_LABEL("r") " as \"Дорога\", " ROAD_LABEL("n") " as \"Отделение\", " ROAD_LABEL("st")
         " as \"Станция\", s.start_km as \"Начало (км)\", s.start_m as \"Начало (м)\", s.end_km as \"Конец (км)\", "
         "s.end_m as \"Конец (м)\", s.axis_km as \"Ось (км)\", s.axis_m as \"Ось (м)\", t.stype as \"Отображать "
         "как\", sd.name as \"Сторона\", s.id as \"$ID\" from TPL_STATION_SECTION s inner join ADM_STATION st on "
         "st.id=s.ADM_STATION_ID inner join ADM_NOD n on n.id=st.ADM_NOD_ID inner join ADM_ROAD r on "
         "r.id=n.ADM_ROAD_ID inner join ENU_POINT_OBJECT_TYPE t on t.id=s.enu_point_object_type_id inner join "
         "ENU_SIDE sd on sd.id=s.enu_side_id where s.TPL_STATION_SECTION_PERIOD_ID='$KEY_#0' "
         "order by s.start_km, s.start_m",
         L"insert into TPL_STATION_SECTION (TPL_STATION_SECTION_PERIOD_ID, ADM_STATION_ID, start_km, start_m, "
         "end_km, end_m, axis_km, axis_m, enu_point_object_type_id, enu_side_id) values ('$KEY_#0', "
         STATION_BY_LABELS ", '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6', '$NEW_#7', '$NEW_#8', "
         "(select id from ENU_POINT_OBJECT_TYPE where stype='$NEW_#9'), (select id from ENU_SIDE where "
         "name='$NEW_#10'))",
         L"update TPL_STATION_SECTION set ADM_STATION_ID=" STATION_BY_LABELS ", start_km='$NEW_#3', "
         "start_m='$NEW_#4', end_km='$NEW_#5', end_m='$NEW_#6', axis_km='$NEW_#7', axis_m='$NEW_#8', "
         "enu_point_object_type_id=(select id from ENU_POINT_OBJECT_TYPE where stype='$NEW_#9'), "
         "enu_side_id=(select id from ENU_SIDE where name='$NEW_#10') where id='$OLD_#11' and "
         "TPL_STATION_SECTION_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_STATION_SECTION where id='$OLD_#11' and TPL_STATION_SECTION_PERIOD_ID='$KEY_#0'",
         {{0, ROAD_CHOICE},
          {1, L"select code || ' - ' || name from ADM_NOD where ADM_ROAD_ID=(select id from ADM_ROAD where "
              "(code || ' - ' || name)='%0') order by name"},
          {2, L"select code || ' - ' || name from ADM_STATION where ADM_NOD_ID=(select id from ADM_NOD where "
              "(code || ' - ' || name)='%1' and ADM_ROAD_ID=(select id from ADM_ROAD where "
              "(code || ' - ' || name)='%0')) order by name"},
          {9, L"select stype from ENU_POINT_OBJECT_TYPE where number in (1,2,3,4,5,6,7,8,100)"},
          {10, L"select name from ENU_SIDE"}}},
        {L"Нестандартные километры", 1,
         L"select km as \"Километр\", start_m as \"Начальный метр\", end_m as \"Конечный метр\", len as "
         "\"Длина (м)\", id as \"$ID\" from TPL_NST_KM where TPL_NST_KM_PERIOD_ID='$KEY_#0' order by km",
         L"insert into TPL_NST_KM (TPL_NST_KM_PERIOD_ID, km, start_m, end_m, len) values ('$KEY_#0', '$NEW_#0', "
         "'$NEW_#1', '$NEW_#2', '$NEW_#3')",
         L"update TPL_NST_KM set km='$NEW_#0', start_m='$NEW_#1', end_m='$NEW_#2', len='$NEW_#3' "
         "where id='$OLD_#4' and TPL_NST_KM_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_NST_KM where id='$OLD_#4' and TPL_NST_KM_PERIOD_ID='$KEY_#0'",
         {}},
        {L"Стрелки", 1,
         L"select s.km as \"Км\", s.m as \"М\", c.mark as \"Марка крестовины\", sd.name as \"Сторона\", "
         "w.name as \"Направление\", s.num as \"Номер\", t.stype as \"Отображать как\", s.id as \"$ID\" "
         "from TPL_SWITCH s inner join ENU_CROSS_MARK c on c.id=s.ENU_CROSS_MARK_ID inner join ENU_SIDE sd on "
         "sd.id=s.ENU_SIDE_ID inner join ENU_SWITCH_DIR w on w.id=s.ENU_SWITCH_DIR_ID inner join "
         "ENU_POINT_OBJECT_TYPE t on t.id=s.ENU_POINT_OBJECT_TYPE_ID where s.TPL_SWITCH_PERIOD_ID='$KEY_#0' and "
         "(s.ENU_CROSS_MARK_ID < 10 or s.ENU_CROSS_MARK_ID > 12) order by s.km, s.m",
         L"insert into TPL_SWITCH (TPL_SWITCH_PERIOD_ID, km, m, ENU_CROSS_MARK_ID, ENU_SIDE_ID, ENU_SWITCH_DIR_ID, "
         "num, ENU_POINT_OBJECT_TYPE_ID) values ('$KEY_#0', '$NEW_#0', '$NEW_#1', (select id from ENU_CROSS_MARK "
         "where mark='$NEW_#2'), (select id from ENU_SIDE where name='$NEW_#3'), (select id from ENU_SWITCH_DIR "
         "where name='$NEW_#4'), '$NEW_#5', (select id from ENU_POINT_OBJECT_TYPE where stype='$NEW_#6'))",
         L"update TPL_SWITCH set km='$NEW_#0', m='$NEW_#1', ENU_CROSS_MARK_ID=(select id from ENU_CROSS_MARK where "
         "mark='$NEW_#2'), ENU_SIDE_ID=(select id from ENU_SIDE where name='$NEW_#3'), ENU_SWITCH_DIR_ID=(select "
         "id from ENU_SWITCH_DIR where name='$NEW_#4'), num='$NEW_#5', ENU_POINT_OBJECT_TYPE_ID=(select id from "
         "ENU_POINT_OBJECT_TYPE where stype='$NEW_#6') where id='$OLD_#7' and TPL_SWITCH_PERIOD_ID='$KEY_#0'",
         L"delete from TPL_SWITCH where id='$OLD_#7' and TPL_SWITCH_PERIOD_ID='$KEY_#0'",
         {{2, L"select mark from ENU_CROSS_MARK where ID < 10 or ID > 12 order by ID"},
          {3, L"select name from ENU_SIDE"},
          {4, L"select name from ENU_SWITCH_DIR"},
          {6, SWITCH_TYPE_CHOICE}}},
        {L"Глухие пересечения", 1,
         L"select s.km as \"Км\", s.m as \"М\", c.mark as \"Марка крестовины\", s.num as \"Номер\", "
         "t.stype as \"Отображать как\", s.id as \"$ID\" from TPL_SWITCH s inner join ENU_CROSS_MARK c on "
         "c.id=s.ENU_CROSS_MARK_ID inner join ENU_POINT_OBJECT_TYPE t on t.id=s.ENU_POINT_OBJECT_TYPE_ID "
         "where s.TPL_SWITCH_PERIOD_ID='$KEY_#0' and s.ENU_CROSS_MARK_ID >= 10 and s.ENU_CROSS_MARK_ID <= 12 "
         "order by s.km, s.m",
         L"insert into TPL_SWITCH (TPL_SWITCH_PERIOD_ID, km, m, ENU_CROSS_MARK_ID, ENU_SIDE_ID, ENU_SWITCH_DIR_ID, "
         "num, ENU_POINT_OBJECT_TYPE_ID) values ('$KEY_#0', '$NEW_#0', '$NEW_#1', (select id from ENU_CROSS_MARK "
         "where mark='$NEW_#2'), 0, 0, '$NEW_#3', (select id from ENU_POINT_OBJECT_TYPE where stype='$NEW_#4'))",
         L"update TPL_SWITCH set km='$NEW_#0', m='$NEW_#1', ENU_CROSS_MARK_ID=(select id from ENU_CROSS_MARK where "
         "mark='$NEW_#2'), num='$NEW_#3', ENU_POINT_OBJECT_TYPE_ID=(select id from ENU_POINT_OBJECT_TYPE where "
         "stype='$NEW_#4') where id='$OLD_#5' and TPL_SWITCH_PERIOD_ID='$KEY_#0' and ENU_CROSS_MARK_ID >= 10 and "
         "ENU_CROSS_MARK_ID <= 12",
         L"delete from TPL_SWITCH where id='$OLD_#5' and TPL_SWITCH_PERIOD_ID='$KEY_#0' and ENU_CROSS_MARK_ID >= 10 "
         "and ENU_CROSS_MARK_ID <= 12",
         {{2, L"select mark from ENU_CROSS_MARK where ID >= 10 and ID <= 12 order by ID"},
          {4, L"select stype from ENU_POINT_OBJECT_TYPE where number in (9,10,11,12,13,14,15,100) order by ID desc"}}},
    };
    return table;
}
