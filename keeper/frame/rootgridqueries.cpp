/*
 * Builds the two grids' SQL templates once, on the first call, and returns the same constant
 * vector from then on, so references into it stay valid.
 */
#include "keeper/frame/rootgridqueries.h"

const std::vector<VGridTemplates>& RootGridQueries()
{
    // The number after # is the select's column, counted from 0: in "Направления" #2 is the type's
    // name, which the subselect turns back into its id. The where clauses use $OLD_#0 because an
    // edit may change the code itself.
    static const std::vector<VGridTemplates> queries = {
        {L"Дороги", 0, L"select code as \"Код\", name as \"Название\" from ADM_ROAD order by code;",
         L"insert into ADM_ROAD (code, name) values ('$NEW_#0', '$NEW_#1')",
         L"update ADM_ROAD set code='$NEW_#0', name='$NEW_#1' where code='$OLD_#0'",
         L"delete from ADM_ROAD where code='$OLD_#0'"},
        {L"Направления", 0,
         L"select d.code as \"Код\", d.name as \"Название\", e.name as \"Тип\" from ADM_DIRECTION d inner join "
         L"ENU_DIR_TYPE e on e.id = d.enu_dir_type_id order by d.code",
         L"insert into ADM_DIRECTION (code, name, ENU_DIR_TYPE_ID) values ('$NEW_#0', '$NEW_#1', (select id from "
         L"ENU_DIR_TYPE where name='$NEW_#2'))",
         L"update ADM_DIRECTION set code='$NEW_#0', name='$NEW_#1', ENU_DIR_TYPE_ID=(select id from ENU_DIR_TYPE "
         L"where name='$NEW_#2') where code='$OLD_#0'",
         L"delete from ADM_DIRECTION where code='$OLD_#0'"},
    };
    return queries;
}
