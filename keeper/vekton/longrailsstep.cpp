/*
 * Stores each long rail stretch of the package as two rows, one for each rail. LongRailsStep
 * describes the file, the kind of row to keep and the table; its rule LongRailRow reads the
 * stretch once and builds both value lists from it, in the order of the step's columns.
 */
#include "keeper/vekton/longrailsstep.h"

#include "keeper/vekton/vektonsteps.h"

const VVektonStep& LongRailsStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::LONG_RAILS;
        s.name = "ImportLongRails";
        s.file = L"NAKL";
        s.rowElement = L"nakl";
        s.entityName = "nakl_lr";
        s.title = L"Бесстыковой путь";
        s.noun = L"бесстыковых путей";
        s.table = "APR_LONG_RAILS";
        s.rowstampLabel = L"NAKL_LR";
        s.idField = L"NAKLID";
        s.journalPosition = true;
        s.keepField = L"TYPE";
        s.keepValue = L"2";
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_side_id", "num", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период бесстыкового пути %1% направления %2%";
        s.lookupFailureEnd = L"Бесстыковой путь не загружен.";
        s.rule = LongRailRow;
        return s;
    }();
    return step;
}

VVektonRowResult LongRailRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    const std::vector<VIBField> stretch = row.values;
    // Read once for both rows, so a finding about the rowstamp is reported once and not for each
    // rail. The stretch is copied beforehand because row.values is overwritten with the first
    // rail's list while the second still has to be built.
    const VIBField rowstamp = VektonRowstamp(LongRailsStep(), fields, row.findings);
    const auto side = [&](std::int32_t id) {
        std::vector<VIBField> values = stretch;
        values.push_back(VIBField::FromLong(id));
        values.push_back(VIBField::FromText(L" "));
        values.push_back(rowstamp);
        return values;
    };
    row.values = side(1);
    row.moreValues = {side(-1)};
    return row;
}
