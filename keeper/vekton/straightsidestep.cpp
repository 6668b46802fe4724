/*
 * Describes the left-rail step to the common frame and supplies its row rule, which extends the
 * common stretch row with the side and the rowstamp.
 */
#include "keeper/vekton/straightsidestep.h"

#include "keeper/vekton/vektonsteps.h"

namespace
{

// ENU_SIDE: the left rail.
constexpr std::int32_t LEFT_SIDE = -1;

} // namespace

const VVektonStep& StraightSideStep()
{
    // Built once, on the first call. The rule is only stored here, not run, so its own call to
    // StraightSideStep finds the step complete.
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::LSIDE;
        s.name = "ImportLSide";
        s.file = L"LRR";
        s.rowElement = L"lrr";
        s.entityName = "lrr";
        s.title = L"Левая рихтовочная нить";
        s.noun = L"участков с левой рихтовочной нитью";
        s.table = "APR_STRAIGHT_SIDE";
        s.idField = L"LRRID";
        s.journalPosition = true;
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_side_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период левой рихтовочной нити пути %1% направления %2%";
        // The log line's closing sentence follows the direction code directly.
        s.lookupFailureEnd = L"Левая рихтовочная нить этого пути не загружена.";
        s.rule = StraightSideRow;
        return s;
    }();
    return step;
}

VVektonRowResult StraightSideRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    // A refused row goes back at once, with its findings and without the last two values.
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    // The order follows the end of s.columns: enu_side_id, then rowstamp.
    row.values.push_back(VIBField::FromLong(LEFT_SIDE));
    row.values.push_back(VektonRowstamp(StraightSideStep(), fields, row.findings));
    return row;
}
