/*
 * Imports way categories and way classes, which differ only in their names: two step records and
 * two thin row rules over one shared helper. KindRow reads the stretch, then one whole number,
 * then the rowstamp, in the order of the columns both records list. Each rule passes its own step,
 * field and message prefix.
 */
#include "keeper/vekton/waycategorystep.h"

#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"

#include <utility>

namespace
{

// The row of a step whose one value after the stretch is the whole number of the field.
VVektonRowResult KindRow(const VVektonStep& step, const wchar_t* field, const wchar_t* prefix,
                         const VVektonRowFields& fields, const std::wstring& wayKey)
{
    // A value of 3 on the stretch 12, 300, 13, 50 gives the values 12, 300, 13, 50, 3 and then the
    // rowstamp.
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    const std::wstring text = fields.text(field);
    const std::optional<std::int32_t> value = ReadVektonInt32(text);
    if (!value)
    {
        row.refused = true;
        // The four bounds are already stored at this point; clearing them keeps a refused row from
        // carrying part of its values.
        row.values.clear();
        row.findings.push_back(VektonFinding('E', -7, prefix + text + L" Направление-путь: " + wayKey, true));
        return row;
    }
    row.values.push_back(VIBField::FromLong(*value));
    row.values.push_back(VektonRowstamp(step, fields, row.findings));
    return row;
}

} // namespace

const VVektonStep& WayCategoryStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::WAY_CAT;
        s.name = "ImportWayCat";
        s.file = L"CAT";
        s.rowElement = L"cat";
        s.entityName = "cat";
        s.title = L"Категория пути";
        s.noun = L"категорий пути";
        s.table = "APR_WAYCAT";
        s.idField = L"CATID";
        s.journalPosition = true;
        // The last two columns take what KindRow adds after the stretch, so a further column needs
        // a matching push there.
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_waycat_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период категорий пути %1% направления %2%";
        s.lookupFailureEnd = L". Категории этого пути не загружены.";
        s.rule = WayCategoryRow;
        return s;
    }();
    return step;
}

const VVektonStep& WayClassStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::WAY_CLASS;
        s.name = "ImportWayClass";
        // The file, row element and id field go by FRAGS, while the value itself comes from the
        // CLASS field in WayClassRow.
        s.file = L"FRAGS";
        s.rowElement = L"frags";
        s.entityName = "class";
        s.title = L"Класс пути";
        s.noun = L"классов путей";
        s.table = "APR_WAYCLASS";
        s.idField = L"FRAGSID";
        s.journalPosition = true;
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_wayclass_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период классов пути %1% направления %2%";
        s.lookupFailureEnd = L". Классы этого пути не загружены.";
        s.rule = WayClassRow;
        return s;
    }();
    return step;
}

VVektonRowResult WayCategoryRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    return KindRow(WayCategoryStep(), L"CAT", L"Ошибочная категория пути: ", fields, wayKey);
}

VVektonRowResult WayClassRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    return KindRow(WayClassStep(), L"CLASS", L"Ошибочный класс пути: ", fields, wayKey);
}
