/*
 * Turns each insulated joint of the package into one row of kilometre, metre, object type and
 * rowstamp. InsulatedJointStep describes file, table and columns to the frame and names
 * InsulatedJointRow as the rule; the rule goes back to the same description for the rowstamp.
 */
#include "keeper/vekton/insulatedjointstep.h"

#include "keeper/vekton/vektonreadings.h"

#include <utility>

const VVektonStep& InsulatedJointStep()
{
    static const VVektonStep step = []
    {
        VVektonStep s;
        s.entity = VVektonEntity::INS_JOINTS;
        s.name = "ImportInsJoints";
        s.file = L"ISO";
        s.rowElement = L"iso";
        s.entityName = "iso";
        s.title = L"Изостыки";
        s.noun = L"изостыков";
        s.table = "APR_INSULATED_JOINT";
        s.idField = L"ISOID";
        s.journalPosition = true;
        s.columns = {"km", "m", "enu_point_object_type_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период изостыков пути %1% направления %2%";
        s.lookupFailureEnd = L". Изостыки этого пути не загружены.";
        s.rule = InsulatedJointRow;
        return s;
    }();
    return step;
}

VVektonRowResult InsulatedJointRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row;
    const std::wstring kmText = fields.text(L"KM");
    row.km = ReadVektonInt32(kmText);
    if (!row.km)
        return VektonRefused(std::move(row), L"Ошибочный километр: ", kmText, wayKey);
    const std::wstring mText = fields.text(L"M");
    row.m = ReadVektonInt32(mText);
    if (!row.m)
        return VektonRefused(std::move(row), L"Ошибочный метр: ", mText, wayKey);
    // Filled only once both numbers are read, since each optional is dereferenced here. The order
    // is that of the step's columns, and the rowstamp goes last, with any finding of its own added
    // to the row's.
    row.values = {VIBField::FromLong(*row.km), VIBField::FromLong(*row.m),
                  VIBField::FromLong(INSULATED_JOINT_OBJECT_TYPE)};
    row.values.push_back(VektonRowstamp(InsulatedJointStep(), fields, row.findings));
    return row;
}
