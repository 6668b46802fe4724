#include "t6flib/coords/speedcategories.h"

namespace {

// In "/Bельтон(" the letter after the slash is the Latin B, and "/cр." begins with the
// Latin c: the texts stand as existing reports and exports show them.
const VSpeedCategoryText categoryTexts[SPEED_CATEGORY_COUNT] = {
    {L"пасс", 1u << 0, L"", L""},
    {L"груз", 1u << 1, L"", L""},
    {L"прж", 1u << 2, L"", L""},
    {L"ср взв", 1u << 3, L"/cр.", L"/Средн.("},
    {L"тарвел", 1u << 4, L"трвл", L"/Тарвел("},
    {L"вельтон", 1u << 5, L"влт", L"/Bельтон("},
    {L"мирена", 1u << 6, L"мрн", L"/Мирена("},
    {L"норида", 1u << 7, L"нрд", L"/Норида("},
    {L"норида с нк", 1u << 8, L"нрд(нк)", L"/Норида с наклоном кузова("},
    {L"о.эксп.", 1u << 9, L"о.э.", L"/Орвенский эскпресс("},
    {L"тальго", 1u << 13, L"тлг", L"/Тальго("},
    {L"груз. до 120", 1u << 10, L"/гр120(", L"/Груз. до 120("},
    {L"груз. до 140", 1u << 11, L"/гр140(", L"/Груз. до 140("},
    {L"эксперимент", 1u << 12, L"эксп.", L"/Эксперимент("},
};

} // namespace

const VSpeedCategoryText* FindSpeedCategoryText(VSpeedCategory category)
{
    return category < SPEED_CATEGORY_COUNT ? &categoryTexts[category] : nullptr;
}
