#include "keeper/rmnk/switchstep.h"

#include "keeper/rmnk/rmnksteps.h"

#include <array>
#include <cstdint>
#include <utility>

namespace
{

// The places of the switch's values after its period, in the order of the step's fields.
enum VSwitchValue : std::size_t
{
    PERIOD,
    SIDE,
    DIRECTION,
    KM,
    M,
    NUM,
    POINT_TYPE,
    CROSS_MARK
};

std::int32_t SideOf(std::int32_t branch)
{
    return branch == 2 ? -1 : branch == 3 ? 1 : 0;
}

// The switch direction and the point object type of a position on a side; a position other than
// 1 and 2 is not known.
std::pair<std::int32_t, std::int32_t> PositionOf(std::int32_t position, std::int32_t side)
{
    // By side -1, 1, 0.
    static const std::array<std::int32_t, 3> POSITION_1 = {12, 14, 10};
    static const std::array<std::int32_t, 3> POSITION_2 = {11, 13, 9};
    const std::size_t column = side == -1 ? 0 : side == 1 ? 1 : 2;
    if (position == 1)
        return {-1, POSITION_1[column]};
    if (position == 2)
        return {1, POSITION_2[column]};
    return {0, 100};
}

const VRmnkField& FieldOf(const VRmnkStep& step, VSwitchValue place)
{
    return step.fields.at(place - 1);
}

VRmnkRowResult MapSwitch(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    VRmnkRowResult result;
    if (!StartRmnkRow(step, settings, fields, result))
        return result;
    const std::wstring place = L". Путь " + result.way + L", направление " + result.direction + L".";

    // Read in the package's order; the values are put in the columns' order below.
    VRmnkRowResult read = result;
    read.values.clear();
    for (const VSwitchValue value : {SIDE, DIRECTION, CROSS_MARK, KM, M})
    {
        if (!MapRmnkField(step, FieldOf(step, value), fields, read))
            return read;
        if (value == DIRECTION && read.values.back().GetInt64() != 1 && read.values.back().GetInt64() != 2)
            read.warnings.push_back({{'W', -18, L"Положение стрелки не определено.", result.direction, result.way},
                                     L"Положение стрелки не определено" + place});
    }
    // A switch without a number (the attribute missing reads "NULL", as the package writes no value) is
    // kept, numbered with the empty text.
    if (fields(FieldOf(step, NUM).name) == L"NULL")
    {
        read.warnings.push_back({{'W', -22, L"Номер стрелки не существует.", result.direction, result.way},
                                 L"Номер стрелки не существует" + place});
        read.values.push_back(VIBField::FromText(L""));
    }
    else if (!MapRmnkField(step, FieldOf(step, NUM), fields, read))
        return read;

    // Read: branch, position, crossing mark, km, m, number.
    const std::int32_t side = SideOf(static_cast<std::int32_t>(read.values[0].GetInt64()));
    const auto [direction, pointType] = PositionOf(static_cast<std::int32_t>(read.values[1].GetInt64()), side);
    result.values.push_back(VIBField::FromLong(side));
    result.values.push_back(VIBField::FromLong(direction));
    result.values.push_back(read.values[3]);
    result.values.push_back(read.values[4]);
    result.values.push_back(read.values[5]);
    result.values.push_back(VIBField::FromLong(pointType));
    result.values.push_back(read.values[2]);
    result.warnings = read.warnings;
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

} // namespace

std::vector<VRmnkStep> RmnkSwitchSteps()
{
    VRmnkStep step;
    step.name = "RMNK_ImportSwitches";
    step.file = L"STR.00.xml";
    step.table = L"str";
    step.target = "TPL_SWITCH";
    step.wayField = "put_nom";
    step.period = true;
    // In the order of VSwitchValue; the position gives two columns.
    step.fields = {
        {"otb", "enu_side_id", VRmnkFieldKind::NUMBER, L"Ошибочный признак отвода: "},
        {"posh", "enu_switch_dir_id", VRmnkFieldKind::NUMBER, L"Ошибочное положение: "},
        {"km", "km", VRmnkFieldKind::NUMBER, L"Ошибочный километр: "},
        {"m", "m", VRmnkFieldKind::NUMBER, L"Ошибочный метр: "},
        // Longer numbers would be cut by the column.
        {"nom", "num", VRmnkFieldKind::TEXT, L"", 16},
        {"posh", "enu_point_object_type_id", VRmnkFieldKind::NUMBER, L"Ошибочное положение: "},
        {"type", "enu_cross_mark_id", VRmnkFieldKind::NUMBER, L"Ошибочный тип: "},
    };
    // The log names the way; the journal keeps the field alone.
    step.failedEnd = L".";
    step.journalsFieldAlone = true;
    step.rule = &MapSwitch;
    step.summary = L"стрелок: %1% из %2%";
    return {step};
}

VRmnkStepResult RMNK_ImportSwitches(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportSwitches"));
}
