/*
 * Ties each joint property to its choice list and answers two questions about the lists: which
 * value a property starts with, and which text belongs to a code.
 */
#include "baselib/tables/inspectionchoices.h"

// Rows hold only the addresses of the lists, so this table can be built before the lists are
// filled. Three properties share DEFECT_PRESENCE_CHOICES, and a change to that list reaches all of
// them.
const std::vector<VChoiceProperty> JOINT_CHOICE_PROPERTIES = {
    {L"ballast_splash", L"Выплеск балласта", &SPLASH_CHOICES, true},
    {L"brace_type", L"Тип скрепления", &FASTENING_CHOICES, false},
    {L"broken_bootstraps", L"Дефектные рельсовые накладки", &JOINT_BAR_DEFECT_CHOICES, true},
    {L"crosstie_type", L"Тип шпал", &SLEEPER_CHOICES, false},
    {L"snow_joint", L"Не вскрытый от снега стык", &DEFECT_PRESENCE_CHOICES, true},
    {L"deformed_head", L"Смятие головки рельса", &DEFECT_PRESENCE_CHOICES, true},
    {L"diff_elasticity", L"Разноупругость основания", &DEFECT_PRESENCE_CHOICES, true},
    {L"gap_type", L"Тип стыка", &JOINT_KIND_CHOICES, false},
    {L"insuff_excess_ballast", L"Недостаточное/избыточное к-во балласта", &BALLAST_CHOICES, true},
    {L"lost_bolts", L"Отсутствие стыковых болтов", &BOLT_CHOICES, true},
    {L"overlay_type", L"Тип накладки", &JOINT_BAR_KIND_CHOICES, false},
    {L"rotated_joints", L"Наличие развернутых шпал в стыке", &TURNED_SLEEPER_CHOICES, true},
};

std::int32_t GetInitialChoiceValue(const VChoiceProperty& property)
{
    // A property without a usable list also starts on CHOICE_NONE; the null test has to precede
    // empty().
    if (!property.startsOnFirst || property.choices == nullptr || property.choices->empty())
        return CHOICE_NONE;
    return property.choices->front().code;
}

const std::wstring* FindChoiceText(const VChoiceList& choices, std::int32_t code)
{
    for (const VChoice& choice : choices)
    {
        // The first match wins if a code is repeated. The result points into the list, so it is
        // valid only while the list is unchanged.
        if (choice.code == code)
            return &choice.text;
    }
    return nullptr;
}
