/*
 * Turns one row of the speed table into several results: refusals of single speeds, one row of
 * ordinary speeds and one row for each usable train kind speed. MapSpeeds builds them as a list
 * and returns the first with the rest attached to it. RmnkSpeedStep describes the two target
 * tables as kinds of one step, and the rule marks which kind a result belongs to. Both kinds share
 * the section's kilometres and metres but stand under different periods.
 */
#include "keeper/rmnk/speedstep.h"

#include "keeper/rmnk/rmnksteps.h"

#include <ibase.h>

#include <array>
#include <iterator>
#include <utility>

namespace
{

// A high-speed train kind: its attribute, its name in the messages and the pseudo-table of its
// periods (APR_SPEED_TR_PERIOD rows of its ENU_TYPE_TRAIN_ID), in the order they are read.
struct VTrainKindSpeed
{
    const char* attribute;
    const wchar_t* name;
    const char* periods;
};

const std::array<VTrainKindSpeed, 5> TRAIN_KINDS = {{
    {"vtarv", L"Тарвел", "___SPEED_TARVEL___"},
    {"vmirn", L"Мирена", "___SPEED_MIRENA___"},
    {"vvelton", L"Вельтон", "___SPEED_VELTON___"},
    {"vnorida", L"Норида", "___SPEED_NORIDA___"},
    {"vnorida_nk", L"Норида с наклоном кузова", "___SPEED_NORIDA_NK___"},
}};

// The kinds of the step's target rows.
enum VSpeedKind : std::size_t
{
    ORDINARY,
    TRAIN_KIND
};

// The ordinary speeds follow the section among the fields of the APR_SPEED kind.
constexpr std::size_t FIRST_SPEED = 4;

// A bad section bound refuses the whole package row, train kinds included, while a bad speed costs
// only itself.
VRmnkRowResult MapSpeeds(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    // The outer step has no fields or target of its own, so the row is started and read by the
    // ordinary kind.
    const VRmnkStep& ordinary = step.kinds.at(ORDINARY).step;
    VRmnkRowResult result;
    if (!StartRmnkRow(ordinary, settings, fields, result))
        return result;
    const std::wstring wayText = L" Направление-путь: " + result.direction + L" - " + result.way;
    const auto refused = [&](const std::wstring& prefix, const std::wstring& text) {
        return RmnkJournalled(result, 'E', -7, prefix + text + wayText, true, true);
    };
    for (std::size_t place = 0; place < FIRST_SPEED; ++place)
    {
        const VRmnkField& field = ordinary.fields.at(place);
        const std::wstring text = fields(field.name);
        const std::optional<std::int32_t> number = ParseRmnkNumber(text);
        if (!number)
            return refused(field.prefix, text);
        result.values.push_back(VIBField::FromLong(*number));
    }
    // Skips the first value, the period of the ordinary speeds, and keeps the four section values
    // that the train kind rows repeat under their own periods.
    const std::vector<VIBField> section(result.values.begin() + 1, result.values.end());

    // A speed that is no number leaves its column empty and the row goes on.
    std::vector<VRmnkRowResult> pieces;
    for (std::size_t place = FIRST_SPEED; place < ordinary.fields.size(); ++place)
    {
        const VRmnkField& field = ordinary.fields[place];
        const std::wstring text = fields(field.name);
        const std::optional<std::int32_t> speed = ParseRmnkNumber(text);
        // A value is pushed even for a bad speed, otherwise the later speeds would slide into the
        // wrong columns. Speeds "60", "" and "abc" give 60, NULL, NULL and one journal entry, for
        // "abc" only.
        result.values.push_back(speed ? VIBField::FromLong(*speed) : VIBField::Null(SQL_LONG));
        if (!speed && !text.empty())
            pieces.push_back(refused(field.prefix, text));
    }
    result.action = VRmnkRowResult::VAction::INSERTED;
    result.kind = ORDINARY;
    pieces.push_back(result);

    std::uint32_t met = 0;
    for (const VTrainKindSpeed& kind : TRAIN_KINDS)
    {
        const std::wstring text = fields(kind.attribute);
        // Compared as text: an empty attribute or exactly "0" means no speed for this kind, and it
        // is not counted.
        if (text.empty() || text == L"0")
            continue;
        // Counted before the period and the number are checked, so a speed that yields no row
        // still enters the total.
        ++met;
        const std::optional<std::int64_t> period =
            settings.period ? settings.period(result.direction, result.way, kind.periods) : std::nullopt;
        if (!period)
            continue;
        const std::optional<std::int32_t> speed = ParseRmnkNumber(text);
        if (!speed)
        {
            pieces.push_back(refused(L"Ошибочная скорость (" + std::wstring(kind.name) + L"): ", text));
            continue;
        }
        // The copy keeps the direction and way; its values are replaced by six: the period, the
        // four section values and the speed.
        VRmnkRowResult row = result;
        row.kind = TRAIN_KIND;
        row.values = {VIBField::FromInt64(*period)};
        row.values.insert(row.values.end(), section.begin(), section.end());
        row.values.push_back(VIBField::FromLong(*speed));
        pieces.push_back(std::move(row));
    }
    // The list is never empty, since the ordinary row is added even when its three speeds are
    // NULL. The first piece may be a refusal, and it still carries the count for the whole package
    // row.
    VRmnkRowResult first = std::move(pieces.front());
    first.more.assign(std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
    first.counted = met;
    return first;
}

} // namespace

VRmnkStep RmnkSpeedStep()
{
    VRmnkStep ordinary;
    ordinary.name = "RMNK_ImportSpeeds";
    ordinary.target = "APR_SPEED";
    ordinary.wayField = "put_nom";
    ordinary.period = true;
    ordinary.fields = RmnkSectionFields({{"vpass", "speed1", VRmnkFieldKind::NUMBER, L"Ошибочная скорость (пасс): "},
                                         {"vgr", "speed2", VRmnkFieldKind::NUMBER, L"Ошибочная скорость (груз): "},
                                         {"vpor", "speed3", VRmnkFieldKind::NUMBER, L"Ошибочная скорость (прж): "}});
    ordinary.kmColumn = "start_km";
    ordinary.mColumn = "start_m";

    // Copied after the ordinary kind is complete, to inherit its way field, period flag and
    // position columns. Its speed has no source attribute because the rule appends the value.
    VRmnkStep trainKind = ordinary;
    trainKind.target = "APR_SPEED_TR";
    trainKind.fields = RmnkSectionFields({{"", "speed", VRmnkFieldKind::NUMBER, L""}});

    VRmnkStep step;
    step.name = "RMNK_ImportSpeeds";
    step.file = L"VUS.00.xml";
    step.missingText = L"Файл VUS.xml не существует.";
    step.table = L"vus";
    step.wayField = "put_nom";
    // In the order of VSpeedKind; the rule chooses.
    step.kinds = {{{}, ordinary}, {{}, trainKind}};
    step.rule = &MapSpeeds;
    step.summary = L"скоростей: %1% из %2%";
    return step;
}

VRmnkStepResult RMNK_ImportSpeeds(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportSpeeds"));
}
