/*
 * Turns a row of ISSOEXT into the values for the table of its kind, or into a refusal worded for
 * that kind. StructureStep is the description the frame works from: it ties groups of TYPE codes
 * to a table, a column list and one of the three row rules. Each rule starts with
 * StructureStretch, returns at once if that refused, and otherwise appends its fixed values and
 * the rowstamp. The values carry no column names, so a rule and its column list must keep the same
 * order.
 */
#include "keeper/vekton/structurestep.h"

#include "keeper/vekton/vektonsteps.h"

#include <utility>

namespace
{

enum class VStructureKind
{
    BRIDGE,
    TUNNEL,
    CROSSING
};

// The row's stretch; a bad bound refuses it with the text of the kind: a bridge or a crossing names
// the way and says what is not loaded, a tunnel only the bound (its log line the way too).
VVektonRowResult StructureStretch(VStructureKind kind, const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (!row.refused)
        return row;
    // The stretch's refusal is the bound's label and text before the way of the common form.
    std::wstring bound = row.findings.back().text;
    // This must match the ending of the stretch's text letter for letter, or the place added below
    // would name the way a second time. With the key 7, a text ending in " Направление-путь: 7"
    // loses just that ending; any other text stays whole.
    const std::wstring commonWay = L" Направление-путь: " + wayKey;
    if (bound.ends_with(commonWay))
        bound.resize(bound.size() - commonWay.size());
    const std::wstring place = L". Путь " + fields.text(L"PUT_NOM") + L", направление " + fields.text(L"UP_NOM");
    VVektonFinding finding;
    // The cases cover every kind; a kind added to the enum without a case here would put an empty
    // finding in place of the bound's.
    switch (kind)
    {
    case VStructureKind::BRIDGE:
        finding = VektonFinding('E', -7, bound + place + L". Данный мост не загружен.", false);
        break;
    case VStructureKind::CROSSING:
        finding = VektonFinding('E', -7, bound + place + L". Данный переезд не загружен.", false);
        break;
    case VStructureKind::TUNNEL:
        finding = VektonFinding('E', -7, bound, false);
        finding.logText = bound + place + L".";
        break;
    }
    row.findings.back() = std::move(finding);
    return row;
}

// The braces fill VVektonStepKind by position. The plural goes inside the period failure: мостов
// gives "Не удалось определить период мостов пути %1% направления %2%", with the placeholders left
// in for later.
VVektonStepKind Kind(std::vector<std::wstring> codes, const char* table, std::vector<std::string> columns,
                     const wchar_t* plural, const wchar_t* nominative, VVektonRowRule rule)
{
    return {std::move(codes),
            table,
            std::move(columns),
            std::wstring(L"Не удалось определить период ") + plural + L" пути %1% направления %2%",
            std::wstring(L". ") + nominative + L" этого пути не загружены.",
            std::move(rule)};
}

} // namespace

const VVektonStep& StructureStep()
{
    // Built at the first call and shared afterwards. The lambda may store the row rules but must
    // not call them: they call StructureStep themselves and would enter its unfinished
    // initialization.
    static const VVektonStep step = []
    {
        VVektonStep s;
        s.entity = VVektonEntity::ISSO;
        s.name = "ImportISSO";
        s.file = L"ISSOEXT";
        s.rowElement = L"issoext";
        s.entityName = "isso";
        s.title = L"Искусственные сооружения";
        s.noun = L"искусственных сооружений";
        s.fullImportText = L"Режим полного импорта БПД";
        s.updateText = L"Режим обновления БПД";
        s.rowstampLabel = L"ISSO";
        s.idField = L"ISSOEXTID";
        s.journalPosition = true;
        s.bareRowFailures = true;
        s.kindField = L"TYPE";
        const std::vector<std::string> stretch = {"start_km", "start_m", "end_km", "end_m", "name"};
        std::vector<std::string> bridge = stretch;
        bridge.insert(bridge.end(), {"enu_bridge_type_id", "enu_point_object_type_id", "rowstamp"});
        std::vector<std::string> tunnel = stretch;
        tunnel.insert(tunnel.end(), {"enu_point_object_type_id", "rowstamp"});
        std::vector<std::string> crossing = stretch;
        crossing.insert(crossing.end(), {"enu_side_id", "enu_point_object_type_id", "rowstamp"});
        // No code stands in two kinds. The five bridge codes share BridgeRow, which writes one
        // type id for them all.
        s.kinds = {Kind({L"0", L"1", L"2", L"4", L"6"}, "BLD_BRIDGE_SECTION", bridge, L"мостов", L"Мосты", BridgeRow),
                   Kind({L"3"}, "BLD_TUNNEL_SECTION", tunnel, L"туннелей", L"Туннели", TunnelRow),
                   Kind({L"5"}, "APR_CROSSINGS", crossing, L"переездов", L"Переезды", CrossingRow)};
        return s;
    }();
    return step;
}

VVektonRowResult BridgeRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = StructureStretch(VStructureKind::BRIDGE, fields, wayKey);
    if (row.refused)
        return row;
    // After the four bounds: NULL for name, 1 for enu_bridge_type_id, 100 for
    // enu_point_object_type_id.
    row.values.insert(row.values.end(), {VIBField::Null(SQL_TEXT), VIBField::FromLong(BRIDGE_TYPE),
                                         VIBField::FromLong(STRUCTURE_OBJECT_TYPE)});
    row.values.push_back(VektonRowstamp(StructureStep(), fields, row.findings));
    return row;
}

VVektonRowResult TunnelRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = StructureStretch(VStructureKind::TUNNEL, fields, wayKey);
    if (row.refused)
        return row;
    // The tunnel's column list has no bridge type, so two values follow the bounds here.
    row.values.insert(row.values.end(), {VIBField::Null(SQL_TEXT), VIBField::FromLong(STRUCTURE_OBJECT_TYPE)});
    row.values.push_back(VektonRowstamp(StructureStep(), fields, row.findings));
    return row;
}

VVektonRowResult CrossingRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = StructureStretch(VStructureKind::CROSSING, fields, wayKey);
    if (row.refused)
        return row;
    // The name is an empty text and not NULL, then come side 0 and object type 41.
    row.values.insert(row.values.end(), {VIBField::FromText(L""), VIBField::FromLong(CROSSING_SIDE),
                                         VIBField::FromLong(CROSSING_OBJECT_TYPE)});
    row.values.push_back(VektonRowstamp(StructureStep(), fields, row.findings));
    return row;
}
