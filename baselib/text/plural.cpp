/*
 * Chooses a noun form by the number's last digits and joins number and noun into a phrase.
 */
#include "baselib/text/plural.h"

// The result refers into forms, so it must not outlive them.
const std::wstring& NounForNumber(std::int64_t number, const VNounForms& forms)
{
    // Negated in unsigned arithmetic, so that the lowest number has its value too.
    const std::uint64_t value =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    const std::uint64_t lastTwo = value % 100;
    const std::uint64_t last = value % 10;
    // Must come before the last-digit tests: 112 ends in 2 but takes many.
    if (lastTwo >= 11 && lastTwo <= 14)
        return forms.many;
    if (last == 1)
        return forms.one;
    if (last >= 2 && last <= 4)
        return forms.few;
    return forms.many;
}

std::wstring CountText(std::int64_t number, const VNounForms& forms)
{
    return std::to_wstring(number) + L" " + NounForNumber(number, forms);
}
