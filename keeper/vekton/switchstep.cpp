/*
 * Maps a row of STR to the ids and numbers of a TPL_SWITCH record. SwitchStep describes the file,
 * table and columns to the frame and names SwitchRow as its rule. SwitchRow reads the fields one
 * after another, passing the first unreadable number to Refused, and derives the object type from
 * the side and the lie together. The values are put in place after the last check, in the order of
 * the step's columns.
 */
#include "keeper/vekton/switchstep.h"

#include "keeper/vekton/vektonreadings.h"

#include <optional>
#include <utility>

namespace
{

using namespace VSwitchIds;

// "… Путь <way>, направление <direction>.": how the log names the row's way.
std::wstring OnTheWay(const VVektonRowFields& fields)
{
    // The leading full stop closes the text before it, so callers append this to a sentence that
    // has none of its own.
    return L". Путь " + fields.text(L"PUT_NOM") + L", направление " + fields.text(L"UP_NOM") + L".";
}

// The row refused by a field that is no whole number: the journal keeps the text alone, the log
// line names the way; what was found before (the lie's warning) is still told.
VVektonRowResult Refused(VVektonRowResult row, const VVektonRowFields& fields, const std::wstring& prefix,
                         const std::wstring& field)
{
    // The row comes in by value with its earlier findings, and the refusal is added behind them.
    row.refused = true;
    row.values.clear();
    const std::wstring text = prefix + fields.text(field);
    VVektonFinding finding = VektonFinding('E', -7, text, true);
    finding.logText = text + OnTheWay(fields);
    row.findings.push_back(std::move(finding));
    return row;
}

// Any code other than 2 and 3 is accepted as no side: 2 gives -1, 3 gives 1, and 0 or 7 gives 0.
std::int32_t SideOf(std::int32_t otb)
{
    return otb == 2 ? SIDE_LEFT : otb == 3 ? SIDE_RIGHT : SIDE_NONE;
}

// The object type of a switch of the lie on the side.
std::int32_t ObjectTypeOf(std::int32_t lie, std::int32_t side)
{
    // A trailing switch to the left is 12 and a facing one to the right 13. With no lie the side
    // no longer matters and the result is 100.
    if (lie == LIE_TRAILING)
        return side == SIDE_LEFT ? LEFT_TRAILING : side == SIDE_RIGHT ? RIGHT_TRAILING : STRAIGHT_TRAILING;
    if (lie == LIE_FACING)
        return side == SIDE_LEFT ? LEFT_FACING : side == SIDE_RIGHT ? RIGHT_FACING : STRAIGHT_FACING;
    return UNKNOWN_OBJECT;
}

} // namespace

const VVektonStep& SwitchStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::SWITCHES;
        s.name = "ImportSwitches";
        s.file = L"STR";
        s.rowElement = L"str";
        s.entityName = "str";
        s.title = L"Стрелки";
        s.noun = L"стрелок";
        s.table = "TPL_SWITCH";
        s.idField = L"STRID";
        s.journalPosition = true;
        // SwitchRow lists its values in this order; a change here needs the same change there.
        s.columns = {"enu_side_id", "enu_switch_dir_id", "km", "m", "num", "enu_point_object_type_id",
                     "enu_cross_mark_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период стрелок пути %1% направления %2%";
        s.lookupFailureEnd = L". Стрелки этого пути не загружены.";
        s.bareRowFailures = true;
        s.bareFailuresKeepRowstamp = true;
        s.rule = SwitchRow;
        return s;
    }();
    return step;
}

VVektonRowResult SwitchRow(const VVektonRowFields& fields, const std::wstring&)
{
    VVektonRowResult row;
    const std::optional<std::int32_t> otb = ReadVektonInt32(fields.text(L"OTB"));
    if (!otb)
        return Refused(std::move(row), fields, L"Ошибочный признак отвода: ", L"OTB");
    const std::int32_t side = SideOf(*otb);
    const std::optional<std::int32_t> posh = ReadVektonInt32(fields.text(L"POSH"));
    if (!posh)
        return Refused(std::move(row), fields, L"Ошибочное положение: ", L"POSH");
    // POSH 1 becomes -1 and 2 becomes 1. Any other whole number becomes 0, which draws the warning
    // below but lets the row go on.
    const std::int32_t lie = *posh == 1 ? LIE_TRAILING : *posh == 2 ? LIE_FACING : LIE_NONE;
    if (lie == LIE_NONE)
    {
        VVektonFinding finding = VektonFinding('W', -18, L"Положение стрелки не определено.", true);
        finding.logText = L"Положение стрелки не определено" + OnTheWay(fields);
        finding.logLevel = LOG_LEVEL_WARN;
        row.findings.push_back(std::move(finding));
    }
    const std::optional<std::int32_t> mark = ReadVektonInt32(fields.text(L"TYPE"));
    if (!mark)
        return Refused(std::move(row), fields, L"Ошибочный тип: ", L"TYPE");
    // Kept in the row as soon as it is read, so a refusal over M still returns the kilometre.
    row.km = ReadVektonInt32(fields.text(L"KM"));
    if (!row.km)
        return Refused(std::move(row), fields, L"Ошибочный километр: ", L"KM");
    row.m = ReadVektonInt32(fields.text(L"M"));
    if (!row.m)
        return Refused(std::move(row), fields, L"Ошибочный метр: ", L"M");
    // The column keeps 16 characters; an absent number is stored as the text "NULL".
    const std::optional<VIBField> number = VektonTextValue(L"NOM", fields.text(L"NOM"), 16, row);
    // VektonTextValue has already written its finding into the row, so nothing is added here.
    if (!number)
        return row;
    // Seven values for the first seven columns. OTB 2, POSH 1 and TYPE 5 give side -1, lie -1,
    // object type 12 and mark 5.
    row.values = {VIBField::FromLong(side),  VIBField::FromLong(lie), VIBField::FromLong(*row.km),
                  VIBField::FromLong(*row.m), *number,                 VIBField::FromLong(ObjectTypeOf(lie, side)),
                  VIBField::FromLong(*mark)};
    // Must follow the assignment above, which replaces the whole list.
    row.values.push_back(VektonRowstamp(SwitchStep(), fields, row.findings));
    return row;
}
