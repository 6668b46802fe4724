// The grids below the curve periods and the zero-line periods, in the order their handlers load them.

#include "keeper/editors/curvetemplates.h"

const std::vector<VGridTemplates>& CurveGridTemplates()
{
    static const std::vector<VGridTemplates> table = {
    {
        L"Кривые ТОРВ-6",
        1,
        L"select s.name as \"Ориентация\", c.CRV_START_KM as \"Начало (км)\", c.CRV_START_M as \"Начало (м)\", c.CRV_END_KM as \"Конец (км)\", c.CRV_END_M as \"Конец (м)\", c.LVL_START_KM as \"Начало возв. (км)\", c.LVL_START_M as \"Начало возв. (м)\", c.LVL_END_KM as \"Конец возв. (км)\", c.LVL_END_M as \"Конец возв. (м)\", c.id as \"$ID\" from APR_CURVE c left join ENU_SIDE s on s.id=c.ENU_SIDE_ID where c.APR_CURVE_PERIOD_ID='$KEY_#0' order by c.CRV_START_KM, c.CRV_START_M",
        L"insert into APR_CURVE (APR_CURVE_PERIOD_ID, ENU_SIDE_ID, ANGLE, CRV_START_KM, CRV_START_M, CRV_END_KM, CRV_END_M, LVL_START_KM, LVL_START_M, LVL_END_KM, LVL_END_M) values ('$KEY_#0', (select id from ENU_SIDE where name='$NEW_#0'), 0, '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6', '$NEW_#7', '$NEW_#8')",
        L"update APR_CURVE set ENU_SIDE_ID=(select id from ENU_SIDE where name='$NEW_#0'), CRV_START_KM='$NEW_#1', CRV_START_M='$NEW_#2', CRV_END_KM='$NEW_#3', CRV_END_M='$NEW_#4', LVL_START_KM='$NEW_#5', LVL_START_M='$NEW_#6', LVL_END_KM='$NEW_#7', LVL_END_M='$NEW_#8' where id='$OLD_#9'",
        L"delete from APR_CURVE where id='$OLD_#9'",
        {{0, L"select name from ENU_SIDE"}},
    },
    {
        L"Кривые ТОРВ-6",
        2,
        L"select cast(e.radius as numeric(6,0)) as \"Радиус (м)\", cast(e.lvl as numeric(3,0)) as \"Уровень\", cast(e.wear as numeric(3,1)) as \"Износ\", cast(e.width as numeric(4,0)) as \"Ширина колеи\", e.crv_start_km as \"Начало (км)\", e.crv_start_m as \"Начало (м)\", e.crv_len as \"Длина (м)\", e.lvl_start_km as \"Начало возв. (км)\", e.lvl_start_m as \"Начало возв. (м)\", e.lvl_len as \"Длина возв. (м)\", e.id as \"$ID\" from apr_elcurve e where e.apr_curve_id='$KEY_#0' order by e.crv_start_km, e.crv_start_m",
        L"insert into apr_elcurve (apr_curve_id, radius, lvl, wear, width, crv_start_km, crv_start_m, crv_len, lvl_start_km, lvl_start_m, lvl_len) values ('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6', '$NEW_#7', '$NEW_#8', '$NEW_#9')",
        L"update apr_elcurve set radius='$NEW_#0', lvl='$NEW_#1', wear='$NEW_#2', width='$NEW_#3', crv_start_km='$NEW_#4', crv_start_m='$NEW_#5', crv_len='$NEW_#6', lvl_start_km='$NEW_#7', lvl_start_m='$NEW_#8', lvl_len='$NEW_#9' where id='$OLD_#10'",
        L"delete from apr_elcurve where id='$OLD_#10'",
        {{3, L"select norma from ENU_NORMA_WIDTH"}},
    },
    {
        L"Кривые ОИ",
        1,
        L"select s.name as \"Отвод\", p.CRV_START_KM as \"Начало (км)\", p.CRV_START_M as \"Начало (м)\", p.CRV_END_KM as \"Конец (км)\", p.CRV_END_M as \"Конец (м)\", p.CRV_LEN_1 as \"Дл. 1-й пер.\", p.CRV_LEN_2 as \"Дл. 2-й пер.\", cast(p.RADIUS as numeric(6,0)) as \"Радиус\", cast(p.WEAR as numeric(3,1)) as \"Износ\", cast(p.WIDTH as numeric(4,0)) as \"Ширина колеи\", p.id as \"$ID\" from APR_ZLINE_PLAN p left join ENU_SIDE s on s.id=p.ENU_SIDE_ID where p.APR_ZLINE_PERIOD_ID='$KEY_#0' order by p.CRV_START_KM, p.CRV_START_M",
        L"insert into APR_ZLINE_PLAN (APR_ZLINE_PERIOD_ID, ENU_SIDE_ID, CRV_START_KM, CRV_START_M, CRV_END_KM, CRV_END_M, CRV_LEN_1, CRV_LEN_2, RADIUS, WEAR, WIDTH) values ('$KEY_#0', (select id from ENU_SIDE where name='$NEW_#0'), '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6', '$NEW_#7', '$NEW_#8', '$NEW_#9')",
        L"update APR_ZLINE_PLAN set ENU_SIDE_ID=(select id from ENU_SIDE where name='$NEW_#0'), CRV_START_KM='$NEW_#1', CRV_START_M='$NEW_#2', CRV_END_KM='$NEW_#3', CRV_END_M='$NEW_#4', CRV_LEN_1='$NEW_#5', CRV_LEN_2='$NEW_#6', RADIUS='$NEW_#7', WEAR='$NEW_#8', WIDTH='$NEW_#9' where id='$OLD_#10'",
        L"delete from APR_ZLINE_PLAN where id='$OLD_#10'",
        {{0, L"select name from ENU_SIDE"}},
    },
    {
        L"Кривые ОИ",
        2,
        L"select l.LVL_START_KM as \"Начало (км)\", l.LVL_START_M as \"Начало (м)\", l.LVL_END_KM as \"Конец (км)\", l.LVL_END_M as \"Конец (м)\", l.LVL_LEN_1 as \"Дл. 1-й пер.\", l.LVL_LEN_2 as \"Дл. 2-й пер.\", cast(l.LVL as numeric(3,0)) as \"Уровень\", l.id as \"$ID\" from APR_ZLINE_LEVEL l where l.APR_ZLINE_PERIOD_ID='$KEY_#0' order by l.LVL_START_KM, l.LVL_START_M",
        L"insert into APR_ZLINE_LEVEL (APR_ZLINE_PERIOD_ID, LVL_START_KM, LVL_START_M, LVL_END_KM, LVL_END_M, LVL_LEN_1, LVL_LEN_2, LVL) values ('$KEY_#0', '$NEW_#0', '$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6')",
        L"update APR_ZLINE_LEVEL set LVL_START_KM='$NEW_#0', LVL_START_M='$NEW_#1', LVL_END_KM='$NEW_#2', LVL_END_M='$NEW_#3', LVL_LEN_1='$NEW_#4', LVL_LEN_2='$NEW_#5', LVL='$NEW_#6' where id='$OLD_#7'",
        L"delete from APR_ZLINE_LEVEL where id='$OLD_#7'",
        {},
    },
    };
    return table;
}
